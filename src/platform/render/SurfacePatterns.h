#pragma once
// The pictures of the surface patterns (MeshRenderer::pattern), made the same on every
// run: square RGBA pixels, rows from the top, that tile seamlessly. They are light
// (each channel about 0.7 to 1) so the mesh's colour tints them; SurfacePattern::None
// is plain white.
#include <cstdint>
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace hg {

std::vector<uint8_t> SurfacePatternPixels(SurfacePattern pattern, int size);

}  // namespace hg

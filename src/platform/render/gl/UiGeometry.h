#pragma once
// UiGeometry: the 2D triangles of one frame's screen layer (canvases, the GUI
// pass, test ads, the frame-time overlay) in frame pixels from the top-left corner,
// grouped into batches that share a picture, a shading mode and a clip rectangle.
// Built on the CPU each frame; the backend uploads and draws it, and draws it again
// at any scale for a supersized screenshot.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"

namespace hg::gl {

struct UiVertex {
    Vec2 position{0};  // frame pixels
    Vec2 uv{0};
    Vec4 color{1};
};

enum class UiShading { Picture, Text };

struct UiBatch {
    unsigned texture = 0;
    UiShading shading = UiShading::Picture;
    bool clipped = false;
    ScreenRect clip;  // frame pixels
    uint32_t first = 0, count = 0;  // vertices, three per triangle
};

using Corners = std::array<Vec2, 4>;  // top-left, top-right, bottom-right, bottom-left

class UiGeometry {
public:
    void Clear();
    // The whole picture over the corners; `uvTop`/`uvBottom` pick rows (a render
    // target's rows run bottom-up, so it is drawn with them swapped).
    void AddQuad(const Corners& corners, Vec4 color, unsigned texture, float uvTop = 0, float uvBottom = 1);
    // An image with its fill (type, method, origin, direction, amount).
    void AddImage(const Corners& corners, Vec4 color, unsigned texture, const UIImage& image);
    // Laid-out glyphs (box pixels from the top-left corner of `corners`).
    void AddText(const Corners& corners, const std::vector<GlyphQuad>& glyphs, Vec4 color, unsigned atlas);
    // The clip rectangle for what is added next; ClearClip ends it.
    void SetClip(ScreenRect clip);
    void ClearClip();

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<UiBatch>& Batches() const { return batches; }

private:
    void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, unsigned texture, UiShading shading);
    void AddRadial(const Corners& corners, Vec4 color, unsigned texture, const UIImage& image);

    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
    bool clipped = false;
    ScreenRect clip;
};

// The point at (u, v) of the quad, u along the top edge and v down the left one (0..1).
Vec2 QuadPoint(const Corners& corners, float u, float v);

}  // namespace hg::gl

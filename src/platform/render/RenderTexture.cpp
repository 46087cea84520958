/*
 * Gives a render texture's size with each side clamped, so a width of 0 reads as 1 while the field
 * itself stays unchanged.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>

namespace hg {

Vec2 RenderTexture::Size() const {
    return Vec2(static_cast<float>(std::clamp(width, 1, kLargestSide)),
                static_cast<float>(std::clamp(height, 1, kLargestSide)));
}

void RenderTexture::Describe(TypeInfo<RenderTexture>& t) {
    t.base<Component>().field("width", &RenderTexture::width).field("height", &RenderTexture::height);
}
HG_REGISTER_TYPE(RenderTexture)

}  // namespace hg

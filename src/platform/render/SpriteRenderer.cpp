#include "platform/render/SpriteRenderer.h"

namespace hg {

void SpriteRenderer::Describe(TypeInfo<SpriteRenderer>& t) {
    t.base<Renderer>().field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color);
}
HG_REGISTER_TYPE(SpriteRenderer)

}  // namespace hg

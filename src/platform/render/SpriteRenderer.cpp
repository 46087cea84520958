/*
 * Hands the draw list one sprite per draw, placed at the object's world position and sized by the
 * x and y of its world scale; the z scale plays no part.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"

namespace hg {

void SpriteRenderer::Draw(DrawList& list, const DrawView& view) const {
    const Transform& t = GetTransform();
    const Vec3 scale = t.LossyScale();
    list.AddSprite(view, t.Position(), Vec2(scale.x, scale.y), color, DrawTexture::Of(sprite));
}

void SpriteRenderer::Describe(TypeInfo<SpriteRenderer>& t) {
    t.base<Renderer>().field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color);
}
HG_REGISTER_TYPE(SpriteRenderer)

}  // namespace hg

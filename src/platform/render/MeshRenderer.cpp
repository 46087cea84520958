/*
 * Turns the component's fields into one mesh item, with the object's world transform as it stands
 * at the time of the call.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"

namespace hg {

void MeshRenderer::Draw(DrawList& list, const DrawView&) const {
    const DrawTexture surface = pattern == SurfacePattern::None ? DrawTexture::Of(texture) : DrawTexture::Of(pattern);
    // Model and picture paths go in by address, so they must be the members themselves: pointers
    // to local copies would dangle after this returns.
    list.AddMesh({mesh, model.empty() ? nullptr : &model, surface, material == MaterialKind::Lit,
                  GetTransform().LocalToWorld(), color});
}

void MeshRenderer::Describe(TypeInfo<MeshRenderer>& t) {
    t.base<Renderer>()
        .field("mesh", &MeshRenderer::mesh)
        .field("model", &MeshRenderer::model)
        .field("color", &MeshRenderer::color)
        .field("material", &MeshRenderer::material)
        .field("texture", &MeshRenderer::texture)
        .field("pattern", &MeshRenderer::pattern);
}
HG_REGISTER_TYPE(MeshRenderer)

}  // namespace hg

#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"

namespace hg {

void MeshRenderer::Draw(DrawList& list, const DrawView&) const {
    list.AddMesh({mesh, model.empty() ? nullptr : &model, DrawTexture::Of(texture), material == MaterialKind::Lit,
                  GetTransform().LocalToWorld(), color});
}

void MeshRenderer::Describe(TypeInfo<MeshRenderer>& t) {
    t.base<Renderer>()
        .field("mesh", &MeshRenderer::mesh)
        .field("model", &MeshRenderer::model)
        .field("color", &MeshRenderer::color)
        .field("material", &MeshRenderer::material)
        .field("texture", &MeshRenderer::texture);
}
HG_REGISTER_TYPE(MeshRenderer)

}  // namespace hg

#include "platform/render/MeshRenderer.h"

namespace hg {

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

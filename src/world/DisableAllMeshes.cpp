/*
 * Gathers the renderers below its object and switches each one off, keeping references to them.
 */
#include "world/DisableAllMeshes.h"

#include "platform/render/Renderer.h"

namespace hg {

void DisableAllMeshes::OnFirstFrame() {
    // Emptied first so that earlier entries do not mix with those gathered now.
    renderers.clear();
    for (Renderer* renderer : Owner().GetAllInChildren<Renderer>(true)) {
        renderers.push_back(*renderer);
        renderer->SetEnabled(false);
    }
}

void DisableAllMeshes::Describe(TypeInfo<DisableAllMeshes>& t) {
    t.base<Behaviour>().field("renderers", &DisableAllMeshes::renderers);
}
HG_REGISTER_TYPE(DisableAllMeshes)

}  // namespace hg

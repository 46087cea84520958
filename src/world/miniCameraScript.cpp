/*
 * Keeps its own transform from the first frame and copies the target's position into it after each
 * frame's updates, when the target has moved.
 */
#include "world/miniCameraScript.h"

namespace hg {

void miniCameraScript::OnFirstFrame() { _transform = Ref<Transform>(&GetTransform()); }

void miniCameraScript::OnAfterFrame() {
    // Without a target the camera stays put.
    if (!MiniMapTarget || !_transform) return;
    _transform->SetPosition(MiniMapTarget->Position());
}

void miniCameraScript::Describe(TypeInfo<miniCameraScript>& t) {
    t.base<Behaviour>()
        .field("MiniMapTarget", &miniCameraScript::MiniMapTarget)
        .field("_transform", &miniCameraScript::_transform);
}
HG_REGISTER_TYPE(miniCameraScript)

}  // namespace hg

#pragma once
// miniCameraScript: keeps the minimap camera on its target. After every frame update
// the camera object stands at the target's position; its height and looking-down angle
// come from how the camera hangs under this object.
#include "platform/core/Core.h"

namespace hg {

class miniCameraScript : public Behaviour {
public:
    Ref<Transform> MiniMapTarget;  // the player, or the driven car or raft
    Ref<Transform> _transform;     // its own, before the first frame

    void OnFirstFrame() override;
    void OnAfterFrame() override;

    static void Describe(TypeInfo<miniCameraScript>& t);
};

}  // namespace hg

#pragma once
// SmoothFollow: a camera that trails its target, `distance` behind it along the target's
// heading and `height` above it, easing its heading and its height toward the target's
// with exponential damping in game time, and always looking at the target.
#include "platform/core/Core.h"

namespace hg {

class SmoothFollow final : public Behaviour {
public:
    Ref<Transform> target;      // empty: the camera stays where it is
    float distance = 10;        // scene units, level with the target
    float height = 5;           // scene units above the target
    float heightDamping = 2;    // per second
    float rotationDamping = 3;  // per second

    void OnAfterFrame() override;

    static void Describe(TypeInfo<SmoothFollow>& t);
};

}  // namespace hg

#pragma once
// VehicleCamera: the chase camera of a driven car. It keeps behind the target along the
// target's heading, `distance` back and `height` up, and looks at a point above it; the
// heading and the place follow with exponential smoothing in game time, so the camera
// swings round after the car turns and stands still while the game is frozen. A new
// target is taken at once (a cut, not a glide).
#include "platform/core/Core.h"

namespace hg {

class VehicleCamera final : public Behaviour {
public:
    Ref<Transform> target;     // empty: the camera stays where it is
    float distance = 7;        // scene units behind the target
    float height = 3;          // scene units above the target
    float lookHeight = 1;      // the point looked at, above the target's origin
    float followSpeed = 6;     // per second; larger is stiffer
    float turnSpeed = 3;       // per second, for the heading

    void OnAfterFrame() override;

    static void Describe(TypeInfo<VehicleCamera>& t);

private:
    void Place(float blend);
    ObjectId followed;  // the target the camera last stood behind
    float heading = 0;  // degrees
};

}  // namespace hg

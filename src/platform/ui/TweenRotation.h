#pragma once
// TweenRotation: turns its object's local rotation from Euler angles `from` to `to`
// (degrees, blended angle by angle, so a turn of more than 180 degrees goes the long way).
#include "platform/ui/Tween.h"

namespace hg {

class SceneObject;

class TweenRotation final : public Tween {
public:
    TweenRotation() : Tween(Property::Rotation) {}

    // Turns `target` from its local Euler angles now to `to` over `seconds` of game
    // time, with its TweenRotation (added when it has none).
    static TweenRotation& Begin(SceneObject& target, float seconds, Vec3 to);

    static void Describe(TypeInfo<TweenRotation>& t);
};

}  // namespace hg

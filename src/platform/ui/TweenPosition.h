#pragma once
// TweenPosition: moves its object's local position (a UI element's anchored position
// in x, y) from `from` to `to`.
#include "platform/ui/Tween.h"

namespace hg {

class SceneObject;

class TweenPosition final : public Tween {
public:
    TweenPosition() : Tween(Property::Position) {}

    // Moves `target` from where it is now to `to` over `seconds` of game time, with its
    // TweenPosition (added when it has none).
    static TweenPosition& Begin(SceneObject& target, float seconds, Vec3 to);

    static void Describe(TypeInfo<TweenPosition>& t);
};

}  // namespace hg

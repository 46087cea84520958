#pragma once
// TweenScale: changes its object's local scale from `from` to `to`.
#include "platform/ui/Tween.h"

namespace hg {

class SceneObject;

class TweenScale final : public Tween {
public:
    // From and to scale 1 until set.
    TweenScale() : Tween(Property::Scale) { from = to = Vec3(1); }

    // Scales `target` from its scale now to `to` over `seconds` of game time, with its
    // TweenScale (added when it has none).
    static TweenScale& Begin(SceneObject& target, float seconds, Vec3 to);

    static void Describe(TypeInfo<TweenScale>& t);
};

}  // namespace hg

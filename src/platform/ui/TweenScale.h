#pragma once
// TweenScale: changes its object's local scale from `from` to `to`.
#include "platform/ui/Tween.h"

namespace hg {

class SceneObject;

class TweenScale final : public Tween {
public:
    Vec3 from{1};
    Vec3 to{1};

    // Scales `target` from its scale now to `to` over `seconds` of game time, with its
    // TweenScale (added when it has none).
    static TweenScale& Begin(SceneObject& target, float seconds, Vec3 to);

    static void Describe(TypeInfo<TweenScale>& t);

protected:
    void Apply(Transform& pose, float t) override;
};

}  // namespace hg

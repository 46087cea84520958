/*
 * Starts a rotation tween on an object in one call, and registers the type.
 */
#include "platform/ui/TweenRotation.h"

#include "platform/core/SceneObject.h"

namespace hg {

TweenRotation& TweenRotation::Begin(SceneObject& target, float seconds, Vec3 to) {
    TweenRotation* tween = target.Get<TweenRotation>();
    if (!tween) tween = &target.Add<TweenRotation>();
    // A start read as 350 with `to` 10 turns back through 340 degrees.
    tween->from = target.GetTransform().LocalEulerAngles();
    tween->to = to;
    tween->duration = seconds;
    tween->Restart();
    return *tween;
}

void TweenRotation::Describe(TypeInfo<TweenRotation>& t) {
    t.base<Tween>().field("from", &TweenRotation::from).field("to", &TweenRotation::to);
}
HG_REGISTER_TYPE(TweenRotation)

}  // namespace hg

/*
 * Starts a scale tween on an object in one call, and registers the type.
 */
#include "platform/ui/TweenScale.h"

#include "platform/core/SceneObject.h"

namespace hg {

TweenScale& TweenScale::Begin(SceneObject& target, float seconds, Vec3 to) {
    TweenScale* tween = target.Get<TweenScale>();
    if (!tween) tween = &target.Add<TweenScale>();
    // Fields are set before Restart, because a tween reads them as it starts.
    tween->from = target.GetTransform().LocalScale();
    tween->to = to;
    tween->duration = seconds;
    tween->Restart();
    return *tween;
}

void TweenScale::Describe(TypeInfo<TweenScale>& t) {
    t.base<Tween>().field("from", &TweenScale::from).field("to", &TweenScale::to);
}
HG_REGISTER_TYPE(TweenScale)

}  // namespace hg

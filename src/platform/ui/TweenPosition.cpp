/*
 * Starts a position tween on an object in one call, and registers the type.
 */
#include "platform/ui/TweenPosition.h"

#include "platform/core/SceneObject.h"

namespace hg {

TweenPosition& TweenPosition::Begin(SceneObject& target, float seconds, Vec3 to) {
    TweenPosition* tween = target.Get<TweenPosition>();
    if (!tween) tween = &target.Add<TweenPosition>();
    // Read afresh each time, so beginning again in mid-move starts from the place now shown.
    tween->from = target.GetTransform().LocalPosition();
    tween->to = to;
    tween->duration = seconds;
    tween->Restart();
    return *tween;
}

void TweenPosition::Describe(TypeInfo<TweenPosition>& t) {
    t.base<Tween>().field("from", &TweenPosition::from).field("to", &TweenPosition::to);
}
HG_REGISTER_TYPE(TweenPosition)

}  // namespace hg

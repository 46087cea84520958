/*
 * Sets one named bool parameter to true on its object's animator at the first frame; without an
 * animator nothing happens.
 */
#include "screens/StartAnimation.h"

#include "platform/animation/Animator.h"

namespace hg {

void StartAnimation::OnFirstFrame() {
    if (StartAnim.empty()) return;
    if (auto* animator = Owner().Get<Animator>()) animator->SetBool(StartAnim, true);
}

void StartAnimation::Describe(TypeInfo<StartAnimation>& t) {
    t.base<Behaviour>().field("StartAnim", &StartAnimation::StartAnim);
}
HG_REGISTER_TYPE(StartAnimation)

}  // namespace hg

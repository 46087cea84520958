/*
 * Schedules PlayAnim on each item's own component, so delays of 0, 0.1 and 0.2 start three items
 * 0.1 s apart. PlayAnim toggles, so a second pass over the same items reverses the first.
 */
#include "screens/PlayUIAnim.h"

#include "platform/ui/TweenPanel.h"

namespace hg {

void PlayUIAnim::PlayAnim() {
    if (auto* panel = Owner().Get<TweenPanel>()) panel->Toggle();
}

void PlayUIAnim::PlayEachAfterItsDelay(const std::vector<Ref<SceneObject>>& items) {
    for (const auto& item : items) {
        if (!item) continue;
        if (auto* anim = item->Get<PlayUIAnim>()) anim->CallLater("PlayAnim", anim->delay);
    }
}

void PlayUIAnim::Describe(TypeInfo<PlayUIAnim>& t) {
    t.base<Behaviour>().field("delay", &PlayUIAnim::delay).method("PlayAnim", &PlayUIAnim::PlayAnim);
}
HG_REGISTER_TYPE(PlayUIAnim)

}  // namespace hg

/*
 * Plays the logo's slide on enable; on disable it moves the logo away and rewinds the tween, so
 * the next enable plays from the beginning. A missing logo or tween is skipped.
 */
#include "screens/LoadingManager.h"

#include "platform/ui/TweenPosition.h"

namespace hg {

void LoadingManager::OnEnable() {
    if (!logo) return;
    if (auto* slide = logo->Get<TweenPosition>()) slide->PlayForward();
}

void LoadingManager::OnDisable() {
    if (!logo) return;
    logo->GetTransform().SetLocalPosition(Vec3(0, 1000, 0));
    if (auto* slide = logo->Get<TweenPosition>()) slide->ResetToBeginning();
}

void LoadingManager::Describe(TypeInfo<LoadingManager>& t) {
    t.base<Behaviour>().field("logo", &LoadingManager::logo);
}
HG_REGISTER_TYPE(LoadingManager)

}  // namespace hg

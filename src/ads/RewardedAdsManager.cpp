/*
 * Keeps the latest placement name in a shared static and runs a timed notice panel; neither
 * depends on the other.
 */
#include "ads/RewardedAdsManager.h"

#include "level/PrefsNameContainer.h"

namespace hg {

void RewardedAdsManager::CallRewarded(std::string placement) { PrefsNameContainer::REWARD_NAME = placement; }

Routine RewardedAdsManager::PromptE() {
    if (videoNotAvailablePanel) videoNotAvailablePanel->SetActive(true);
    co_await Wait::Seconds(1.5f);
    // Tested again because the panel may have gone during the wait.
    if (videoNotAvailablePanel) videoNotAvailablePanel->SetActive(false);
}

void RewardedAdsManager::Describe(TypeInfo<RewardedAdsManager>& t) {
    t.base<Behaviour>()
        .field("videoNotAvailablePanel", &RewardedAdsManager::videoNotAvailablePanel)
        .method("CallRewarded", &RewardedAdsManager::CallRewarded)
        .routine("PromptE", &RewardedAdsManager::PromptE);
}

HG_REGISTER_TYPE(RewardedAdsManager)

}  // namespace hg

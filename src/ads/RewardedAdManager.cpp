/*
 * Links a rewarded video to a cash payment. ShowRewardedAd notes the reward and the asking
 * manager, RewardedVideoWatched raises the shared flag and starts GiveReward on that manager, and
 * the payment clears both flag and reward type.
 */
#include "ads/RewardedAdManager.h"

#include "ads/AdsWrapper.h"
#include "level/GameManager.h"

namespace hg {

void RewardedAdManager::OnFirstFrame() { gm = GameManager::GM; }

void RewardedAdManager::ShowRewardedAd(int type) {
    rewardType = static_cast<RewardType>(type);
    // An in-level button has no other way to the façade, which lives in the start scene.
    requester = Ref<RewardedAdManager>(*this);
    if (AdsWrapper::instance) AdsWrapper::instance->ShowRewardedAd();
}

Routine RewardedAdManager::GiveReward() {
    co_await Wait::Seconds(1);
    // Tested after the wait, so a second run started within the same second finds the flag
    // cleared: 50 is paid once, not 100.
    if (!isAdAvailable || rewardType != RewardType::isMoney || !gm) co_return;
    gm->AddCash(50);
    rewardType = RewardType::none;
    isAdAvailable = false;
}

void RewardedAdManager::RewardedVideoWatched() {
    isAdAvailable = true;
    if (requester) requester->StartRoutine("GiveReward");
}

void RewardedAdManager::Describe(TypeInfo<RewardedAdManager>& t) {
    t.base<Behaviour>()
        .field("rewardType", &RewardedAdManager::rewardType)
        .field("gm", &RewardedAdManager::gm)
        .method("ShowRewardedAd", &RewardedAdManager::ShowRewardedAd)
        .routine("GiveReward", &RewardedAdManager::GiveReward)
        .staticField("isAdAvailable", &RewardedAdManager::isAdAvailable);
}

HG_REGISTER_TYPE(RewardedAdManager)

}  // namespace hg

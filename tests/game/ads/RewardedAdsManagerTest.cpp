/*
 * Checks that the manager stores the requested placement in a shared name and that its notice
 * switches itself off after a wait in game time.
 */
#include <gtest/gtest.h>

#include "AdsGameScene.h"
#include "ads/RewardedAdsManager.h"
#include "level/PrefsNameContainer.h"

namespace hg::test {
namespace {

TEST(RewardedAdsManager, RemembersThePlacementAskedFor) {
    AdsGameScene g;
    auto& manager = g.s.Add<RewardedAdsManager>();
    manager.CallRewarded("DoubleCash");
    EXPECT_EQ(PrefsNameContainer::REWARD_NAME, "DoubleCash");
    // The name is static, so it is emptied for the tests that follow.
    PrefsNameContainer::REWARD_NAME.clear();
}

TEST(RewardedAdsManager, TheNotAvailableNoticeShowsForOneAndAHalfSecondsOfGameTime) {
    AdsGameScene g;
    auto& manager = g.s.Add<RewardedAdsManager>();
    SceneObject& notice = g.s.Object("VideoNotAvailable");
    notice.SetActive(false);
    manager.videoNotAvailablePanel = notice;
    manager.StartRoutine("PromptE");
    EXPECT_TRUE(notice.ActiveSelf());
    Time::SetTimeScale(0);
    // Twice the notice's duration, but none of it counts at time scale 0. Afterwards 1.4 s is
    // still short of 1.5 s and 1.6 s is past it.
    g.s.Simulate(3);
    EXPECT_TRUE(notice.ActiveSelf()) << "game time stands still while frozen";
    Time::SetTimeScale(1);
    g.s.Simulate(1.4);
    EXPECT_TRUE(notice.ActiveSelf());
    g.s.Simulate(0.2);
    EXPECT_FALSE(notice.ActiveSelf());
}

}  // namespace
}  // namespace hg::test

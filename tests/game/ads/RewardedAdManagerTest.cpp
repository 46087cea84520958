/*
 * Follows a rewarded video from the request to the payment into the level's cash. Showing records
 * the reward type, watching to the end marks a reward as due, and a routine pays it after a second
 * of game time and clears both. The façade must be running with a video loaded before a request
 * can succeed.
 */
#include <gtest/gtest.h>

#include "AdsGameScene.h"
#include "ads/AdsWrapper.h"
#include "ads/RewardedAdManager.h"
#include "level/GameManager.h"

namespace hg::test {
namespace {

// A level with its manager and reward button, and the façade kept from the start scene.
struct RewardLevel : AdsGameScene {
    AdsWrapper& wrapper = s.Add<AdsWrapper>();
    GameManager& gm = s.Add<GameManager>();
    RewardedAdManager& reward = s.Add<RewardedAdManager>();

    RewardLevel() {
        // This flag is static and outlives the scene, so it is reset before and after each one.
        RewardedAdManager::isAdAvailable = false;
        TestAdNetworks::SetFill(AdNetwork::First, AdKind::Rewarded, true);
        s.Simulate(1.2);  // the façade starts and a video loads
    }
    ~RewardLevel() { RewardedAdManager::isAdAvailable = false; }
};

// A skipped video marks nothing as due, and an item video is marked but not paid by this routine,
// so both keep their reward type.
TEST(RewardedAdManager, AMoneyVideoWatchedToTheEndPaysFiftyASecondAfterItCloses) {
    struct Case {
        RewardType type;
        AdShowOutcome outcome;
        float cashGained;
        RewardType typeAfter;
        bool stillDue;
    };
    const Case cases[] = {
        {RewardType::isMoney, AdShowOutcome::Watched, 50, RewardType::none, false},
        {RewardType::isMoney, AdShowOutcome::Skipped, 0, RewardType::isMoney, false},
        {RewardType::isItem, AdShowOutcome::Watched, 0, RewardType::isItem, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + static_cast<int>(c.outcome));
        RewardLevel l;
        TestAdNetworks::SetShowOutcome(AdNetwork::First, AdKind::Rewarded, c.outcome);
        const float before = l.gm.cashEarned;
        l.reward.ShowRewardedAd(static_cast<int>(c.type));
        EXPECT_EQ(l.reward.rewardType, c.type);
        l.s.Simulate(2.1);  // the video closes
        EXPECT_FLOAT_EQ(l.gm.cashEarned, before) << "not before a second of game time";
        // Brings the total to 3.2 s, past the 2 s video and the 1 s wait.
        l.s.Simulate(1.1);
        EXPECT_FLOAT_EQ(l.gm.cashEarned - before, c.cashGained);
        EXPECT_EQ(l.reward.rewardType, c.typeAfter);
        EXPECT_EQ(RewardedAdManager::isAdAvailable, c.stillDue);
    }
}

TEST(RewardedAdManager, GiveRewardWithoutAWatchedVideoPaysNothingAndKeepsTheRequest) {
    RewardLevel l;
    l.reward.rewardType = RewardType::isMoney;
    const float before = l.gm.cashEarned;
    // Starts the paying routine by name without any video, so the due flag is still false when the
    // wait ends.
    l.reward.StartRoutine("GiveReward");
    l.s.Simulate(1.5);
    EXPECT_FLOAT_EQ(l.gm.cashEarned, before);
    EXPECT_EQ(l.reward.rewardType, RewardType::isMoney);
}

}  // namespace
}  // namespace hg::test

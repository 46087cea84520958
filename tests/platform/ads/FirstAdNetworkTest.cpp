/*
 * Checks how the first ad network starts, loads, shows and withdraws ads, with frames and seconds
 * stepped by hand. Each test builds a FirstNetwork, which writes the standard configuration,
 * starts an engine on it and takes the shared network. After Initialize and a frame, loading runs
 * by itself, and Simulate moves time to just before or just past a configured duration. Results
 * are read from the network and from TestAdNetworks, which holds the fills, outcomes, banners,
 * requests and the full-screen ad.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "platform/ads/FirstAdNetwork.h"
#include "platform/core/Core.h"

namespace hg::test {
namespace {

// Member order matters: s is built from the options of content, so it must be declared after it,
// and it is then destroyed before it.
struct FirstNetwork {
    AdsContent content;
    SceneTestContext s{content.Options()};
    FirstAdNetwork& network = FirstAdNetwork::Shared();

    // Runs one frame because the network becomes initialized later in the frame, not inside the
    // call.
    void Initialize(bool consent = true) {
        network.Initialize(consent, nullptr);
        s.Frames(1);
    }
};

TEST(FirstAdNetwork, InitializationAnswersLaterInTheFrameNotInsideTheCall) {
    FirstNetwork f;
    int calls = 0;
    f.network.Initialize(true, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(f.network.IsInitialized());
    f.s.Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(f.network.IsInitialized());
    // Initializing a network that is already up does not run the new callback, so the count stays
    // at 1.
    f.network.Initialize(true, [&] { ++calls; });
    f.s.Frames(1);
    EXPECT_EQ(calls, 1);
}

TEST(FirstAdNetwork, LoadsEachKindInItsConfiguredRealTime) {
    FirstNetwork f;
    Time::SetTimeScale(0);  // loading is the network's business, not the game clock's
    f.Initialize();
    // The interstitial needs 0.5 s and the video 1 s: 0.45 s is too short for either, 0.55 s is
    // enough for the interstitial only, and 1.05 s is enough for both.
    f.s.Simulate(0.45);
    EXPECT_FALSE(f.network.IsInterstitialAvailable());
    f.s.Simulate(0.1);
    EXPECT_TRUE(f.network.IsInterstitialAvailable());
    EXPECT_FALSE(f.network.IsRewardedAvailable());
    f.s.Simulate(0.5);
    EXPECT_TRUE(f.network.IsRewardedAvailable());
}

TEST(FirstAdNetwork, NothingLoadsBeforeInitialization) {
    FirstNetwork f;
    f.s.Simulate(3);
    EXPECT_FALSE(f.network.IsInterstitialAvailable());
    // Showing a banner before initialization leaves its slot hidden and records no request.
    f.network.ShowBanner(AdSize::Banner(), AdPosition::Top);
    EXPECT_FALSE(f.network.Banners()[0].visible);
    EXPECT_TRUE(TestAdNetworks::Requests().empty());
}

TEST(FirstAdNetwork, BannerSlotsShowAndHideIndependently) {
    FirstNetwork f;
    f.Initialize();
    f.network.ShowBanner(AdSize::Banner(), AdPosition::Top);
    f.network.ShowLargeBanner(AdSize::MediumRectangle(), AdPosition::TopRight);
    f.network.HideBanner();
    // Index 0 is the ordinary banner slot and index 1 the large one. The variable is a copy, so it
    // has to be read again after the slot is moved.
    auto banners = TestAdNetworks::Banners();
    EXPECT_FALSE(banners[0].visible);
    EXPECT_TRUE(banners[1].visible);
    EXPECT_EQ(banners[1].slot, BannerSlot::Large);
    EXPECT_EQ(banners[1].size, AdSize::MediumRectangle());
    EXPECT_EQ(banners[1].position, AdPosition::TopRight);

    f.network.ShowLargeBanner(AdSize::Banner(), AdPosition::Top);  // moves the slot that is up
    banners = TestAdNetworks::Banners();
    EXPECT_EQ(banners[1].size, AdSize::Banner());
    EXPECT_EQ(banners[1].position, AdPosition::Top);
    f.network.HideLargeBanner();
    EXPECT_FALSE(TestAdNetworks::Banners()[1].visible);
}

TEST(FirstAdNetwork, AShownAdCoversTheScreenForItsRealSecondsWhileTheGameIsFrozen) {
    FirstNetwork f;
    f.Initialize();
    f.s.Simulate(0.6);
    // Set before the show, in place of the configured 2 s. The ad is still up at 1.45 s and gone
    // at 1.55 s; the further 0.6 s covers the 0.5 s an interstitial takes to load.
    TestAdNetworks::SetCloseSeconds(1.5f);
    Time::SetTimeScale(0);
    f.network.ShowInterstitial();
    EXPECT_FALSE(f.network.IsInterstitialAvailable());
    ASSERT_TRUE(TestAdNetworks::FullScreenAd().has_value());
    EXPECT_EQ(TestAdNetworks::FullScreenAd()->network, AdNetwork::First);
    EXPECT_EQ(TestAdNetworks::FullScreenAd()->kind, AdKind::Interstitial);

    f.s.Simulate(1.45);
    EXPECT_TRUE(TestAdNetworks::IsShowingFullScreenAd());
    f.s.Simulate(0.1);
    EXPECT_FALSE(TestAdNetworks::IsShowingFullScreenAd());
    f.s.Simulate(0.6);
    EXPECT_TRUE(f.network.IsInterstitialAvailable()) << "the next interstitial loads after the last one is shown";
}

TEST(FirstAdNetwork, OnlyOneFullScreenAdAtATime) {
    FirstNetwork f;
    f.Initialize();
    f.s.Simulate(1.1);
    f.network.ShowInterstitial();
    int rewards = 0;
    f.network.ShowRewarded([&] { ++rewards; });
    // The refused video is not used up. The 5 s that follow would fit both ads one after the other
    // (2 s + 2 s), so a video that was merely queued would have paid by then.
    EXPECT_TRUE(f.network.IsRewardedAvailable());
    f.s.Simulate(5);
    EXPECT_EQ(rewards, 0);
}

TEST(FirstAdNetwork, OnlyAVideoWatchedToTheEndPays) {
    struct Case {
        AdShowOutcome outcome;
        int rewards;
    };
    for (const Case& c : {Case{AdShowOutcome::Watched, 1}, Case{AdShowOutcome::Skipped, 0},
                          Case{AdShowOutcome::FailsAfterStart, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        FirstNetwork f;
        TestAdNetworks::SetShowOutcome(AdNetwork::First, AdKind::Rewarded, c.outcome);
        f.Initialize();
        f.s.Simulate(1.1);
        int rewards = 0;
        f.network.ShowRewarded([&] { ++rewards; });
        // The ad closes after 2 s, so 1.9 s is just before the end and 2.1 s just after it.
        f.s.Simulate(1.9);
        EXPECT_EQ(rewards, 0) << "not before the video closes";
        f.s.Simulate(0.2);
        EXPECT_EQ(rewards, c.rewards);
    }
}

TEST(FirstAdNetwork, ServesOnlyWhatItHasToServe) {
    FirstNetwork f;
    // Scenario mode overrides the fill that the configuration sets to true. The destructor of
    // AdsContent switches it off again, so later tests are not affected.
    TestAdNetworks::SetScenarioMode(true);
    f.Initialize();
    f.s.Simulate(2);
    EXPECT_FALSE(f.network.IsInterstitialAvailable()) << "scenario mode starts with nothing to serve";
    EXPECT_FALSE(f.network.IsRewardedAvailable());

    TestAdNetworks::SetFill(AdNetwork::First, AdKind::Interstitial, true);
    // 0.6 s is past the 0.5 s load time, counted from the moment the fill was switched on.
    f.s.Simulate(0.6);
    EXPECT_TRUE(f.network.IsInterstitialAvailable());
    EXPECT_FALSE(f.network.IsRewardedAvailable());

    TestAdNetworks::SetFill(AdNetwork::First, AdKind::Interstitial, false);
    f.s.Frames(1);
    EXPECT_FALSE(f.network.IsInterstitialAvailable()) << "switched off, a loaded ad is withdrawn";
}

TEST(FirstAdNetwork, EveryRequestCarriesTheConsentGivenAtInitialization) {
    // Both values are tried, so a request sent with a fixed consent would fail one of the two
    // passes.
    for (bool consent : {false, true}) {
        SCOPED_TRACE(consent);
        FirstNetwork f;
        f.Initialize(consent);
        f.network.ShowBanner(AdSize::Banner(), AdPosition::Top);
        f.s.Simulate(1.1);
        f.network.ShowInterstitial();
        const auto& requests = TestAdNetworks::Requests();
        ASSERT_GE(requests.size(), 4u);  // initialize, banner, loads, the show
        for (const AdRequest& r : requests) EXPECT_EQ(r.consent, consent) << r.adUnit;
        EXPECT_EQ(requests.back().kind, AdRequestKind::Show);
        EXPECT_EQ(requests.back().adUnit, "unit-inter-3333");
    }
}

TEST(FirstAdNetwork, TheAppOpenSwitchStartsOnForEachLaunch) {
    {
        // The block ends the first launch before the next one begins, so the second check shows
        // that the switch turned off here does not carry over.
        FirstNetwork f;
        EXPECT_TRUE(f.network.AppOpenAllowed());
        f.network.SetAppOpenAllowed(false);
        EXPECT_FALSE(f.network.AppOpenAllowed());
    }
    FirstNetwork next;
    EXPECT_TRUE(next.network.AppOpenAllowed());
}

}  // namespace
}  // namespace hg::test

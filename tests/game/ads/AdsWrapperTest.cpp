/*
 * Drives the ad objects of the start scene against test networks and checks what reaches those
 * networks, the debug log and the time scale. A call goes from AdsMaster to the AdsWrapper façade,
 * which tries the first network and falls back to LumenAdsHandler for the second. The singletons
 * register and start during simulated frames, so a scene must run some frames before its objects
 * are used. Fill and show outcome are set before the load they are meant to affect, and simulated
 * time then carries an ad through loading, showing and closing.
 */
#include <gtest/gtest.h>

#include "AdsGameScene.h"
#include "ads/AdsMaster.h"
#include "ads/AdsWrapper.h"
#include "ads/LumenAdsHandler.h"
#include "ads/OrrinAdsManager.h"
#include "platform/ads/FirstAdNetwork.h"

namespace hg::test {
namespace {

// The start scene's ad objects: the placements, the façade and the second network's handler.
struct AdsScene : AdsGameScene {
    // The base class is built before these members, so the scene context and the opened prefs
    // already exist when the components are added.
    AdsMaster& master = s.Add<AdsMaster>();
    AdsWrapper& wrapper = s.Add<AdsWrapper>();
    LumenAdsHandler& handler = s.Add<LumenAdsHandler>();

    AdsScene() { s.Frames(2); }  // the façade starts before its first frame; the network answers
};

// Returns a copy of the slot's state at this moment, so a test has to call it again after
// simulating to see a change.
BannerView Slot(BannerSlot slot) { return TestAdNetworks::Banners()[static_cast<int>(slot)]; }

// Only a stored 1 counts as consent. A missing value behaves like 0, and 5 is refused as well
// although the log prints the raw 5. Each case builds a new scene so that start-up reads its own
// value.
TEST(AdsWrapper, EveryAdRequestCarriesTheStoredConsent) {
    struct Case {
        std::optional<int> stored;
        bool consent;
        const char* line;
    };
    const Case cases[] = {
        {std::nullopt, false, "Initialized with consent : 0"},
        {0, false, "Initialized with consent : 0"},
        {1, true, "Initialized with consent : 1"},
        {5, false, "Initialized with consent : 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AdsGameScene g;
        // This has to come after the scene has opened the prefs and before the façade starts and
        // reads the value.
        if (c.stored) Prefs::SetInt("setConsent", *c.stored);
        TestAdNetworks::SetFill(AdNetwork::Second, AdKind::Interstitial, true);
        g.s.Add<AdsMaster>();
        g.s.Add<AdsWrapper>();
        g.s.Add<LumenAdsHandler>();
        g.s.Frames(2);
        AdsMaster::Instance->ShowBanner();
        AdsMaster::Instance->ShowInterstitia();  // the first network has none: the second one loads
        // One second covers the 0.5 s load, so the show request is on record too, while the 2 s ad
        // is still open.
        g.s.Simulate(1);

        EXPECT_EQ(OrrinAdsManager::m_consent, c.consent);
        EXPECT_EQ(DebugLines::Count(c.line), 1u);
        const auto& requests = TestAdNetworks::Requests();
        bool sawSecond = false;
        // This loop would pass on an empty list, which is why the second network's load and the
        // minimum number of requests are checked separately below.
        for (const AdRequest& r : requests) {
            EXPECT_EQ(r.consent, c.consent) << AdNetworkName(r.network) << " " << static_cast<int>(r.kind);
            sawSecond = sawSecond || (r.network == AdNetwork::Second && r.kind == AdRequestKind::Load);
        }
        EXPECT_TRUE(sawSecond);
        EXPECT_GE(requests.size(), 5u);  // two initializations, the banner, a load and a show
    }
}

// A show comes up after a short delay. Hiding at 0.05 s clears the current banner at once but does
// not cancel the pending show, which has arrived by 0.15 s and sets the current banner again.
TEST(AdsWrapper, ABannerHiddenWithinItsDelayStillComesUp) {
    AdsScene a;
    a.wrapper.ShowBanner(AdSize::Banner(), AdPosition::Top);
    a.s.Simulate(0.05);
    a.wrapper.HideAllBanner();
    EXPECT_EQ(a.wrapper._currentBanner, CurrentBanner::Nothing);
    a.s.Simulate(0.1);
    EXPECT_TRUE(Slot(BannerSlot::Normal).visible);
    EXPECT_EQ(a.wrapper._currentBanner, CurrentBanner::Smart);
    a.s.Simulate(1);
    EXPECT_TRUE(Slot(BannerSlot::Normal).visible) << "the overtaken hide does not come back";
}

// Each placement has to replace a banner that is already up, and to do so with the time scale at
// 0, so the delay before a show must not depend on game time.
TEST(AdsMaster, PlacementsPutTheirBannerInItsSlotAtItsSizeAndPlaceEvenWhilePaused) {
    struct Case {
        const char* name;
        // A lambda without captures converts to this plain function pointer, which lets one table
        // hold calls on the master as well as on the façade.
        void (*place)(AdsScene&);
        BannerSlot slot;
        AdSize size;
        AdPosition position;
        CurrentBanner current;
    };
    const Case cases[] = {
        {"main menu banner", [](AdsScene& a) { a.master.ShowBanner(); }, BannerSlot::Large, AdSize::Banner(),
         AdPosition::Top, CurrentBanner::Big},
        {"pause rectangle", [](AdsScene& a) { a.master.ShowBigBanner(); }, BannerSlot::Large,
         AdSize::MediumRectangle(), AdPosition::TopRight, CurrentBanner::Big},
        {"test banner", [](AdsScene& a) { a.wrapper.TestingBannerButton(); }, BannerSlot::Normal, AdSize::Banner(),
         AdPosition::Top, CurrentBanner::Smart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsScene a;
        // Fills the Normal slot at the bottom first. The two Large cases then have another banner
        // to hide, and the test banner has to move the one in its own slot from Bottom to Top.
        a.wrapper.ShowBanner(AdSize::Banner(), AdPosition::Bottom);
        a.s.Simulate(0.2);
        Time::SetTimeScale(0);
        c.place(a);
        a.s.Simulate(0.25);
        BannerView shown = Slot(c.slot);
        EXPECT_TRUE(shown.visible);
        EXPECT_EQ(shown.size, c.size);
        EXPECT_EQ(shown.position, c.position);
        EXPECT_EQ(a.wrapper._currentBanner, c.current);
        EXPECT_FALSE(Slot(c.slot == BannerSlot::Normal ? BannerSlot::Large : BannerSlot::Normal).visible)
            << "a show hides every other banner first";

        // Hiding takes effect within the call, so unlike a show it needs no simulated time before
        // the checks.
        a.master.HideAllBanner();
        EXPECT_FALSE(Slot(BannerSlot::Normal).visible);
        EXPECT_FALSE(Slot(BannerSlot::Large).visible);
    }
}

// Hiding the current banner remembers it as the previous one in both cases. The switch only
// decides whether ShowPreviousCurrentBanner acts on that memory.
TEST(AdsWrapper, AHiddenBannerComesBackOnlyWhenRespawningIsOn) {
    for (bool respawn : {true, false}) {
        SCOPED_TRACE(respawn);
        AdsScene a;
        a.wrapper.RespawnPreviousBanner = respawn;
        a.master.ShowBigBanner();
        a.s.Simulate(0.25);
        a.wrapper.HideCurrentBanner();
        EXPECT_EQ(a.wrapper._previousBanner, CurrentBanner::Big);
        EXPECT_FALSE(Slot(BannerSlot::Large).visible);
        a.wrapper.ShowPreviousCurrentBanner();
        a.s.Simulate(0.25);
        EXPECT_EQ(Slot(BannerSlot::Large).visible, respawn);
        // Holds in both cases, because a hidden slot keeps the size of the banner it last showed.
        EXPECT_EQ(Slot(BannerSlot::Large).size, AdSize::MediumRectangle());
        EXPECT_EQ(DebugLines::Count("we will show their ads again"), respawn ? 1u : 0u);
    }
}

// Both networks can serve here, so the result shows an order of preference and not merely which
// network had an ad.
TEST(AdsWrapper, AnInterstitialTheFirstNetworkHasComesFromIt) {
    AdsScene a;
    TestAdNetworks::SetFill(AdNetwork::First, AdKind::Interstitial, true);
    TestAdNetworks::SetFill(AdNetwork::Second, AdKind::Interstitial, true);
    // Longer than the 0.5 s an interstitial takes to load, so the first network's ad is ready
    // before it is asked for.
    a.s.Simulate(0.6);
    a.master.ShowInterstitia();
    // No frame runs between the request and this check: an ad that is already loaded opens inside
    // the call. The assertion also guards the dereference on the next line.
    ASSERT_TRUE(TestAdNetworks::FullScreenAd().has_value());
    EXPECT_EQ(TestAdNetworks::FullScreenAd()->network, AdNetwork::First);
    EXPECT_EQ(DebugLines::Count("Orrin Plugin:: OrrinAdsManager:: InterstitialAd Called"), 1u);
    // Game time keeps running during a first network interstitial, while one from the second
    // network sets the scale to 0.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

// The second network loads only on request, so the ad opens about 0.5 s after the call, not during
// it. It then freezes game time and blocks app-open ads until it has closed and a further delay
// has passed.
TEST(AdsWrapper, WithoutAFirstNetworkInterstitialTheSecondShowsOneWhileTheGameStandsStill) {
    AdsScene a;
    TestAdNetworks::SetFill(AdNetwork::Second, AdKind::Interstitial, true);
    a.master.ShowInterstitia();
    EXPECT_FALSE(TestAdNetworks::IsShowingFullScreenAd());
    a.s.Simulate(0.6);
    ASSERT_TRUE(TestAdNetworks::FullScreenAd().has_value());
    EXPECT_EQ(TestAdNetworks::FullScreenAd()->network, AdNetwork::Second);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    EXPECT_FALSE(FirstAdNetwork::Shared().AppOpenAllowed());
    EXPECT_EQ(DebugLines::Count("OnLumenAdsShowStart"), 1u);

    // Shown ads close after 2 s of real time, so the ad ends even though the time scale is 0. It
    // opened at about 0.5 s and is gone by 2.6 s.
    a.s.Simulate(2);
    EXPECT_FALSE(TestAdNetworks::IsShowingFullScreenAd());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(DebugLines::Count("OnLumenAdsShowComplete Completed"), 1u);
    EXPECT_EQ(DebugLines::Count("rewared Player"), 0u) << "an interstitial pays nothing";
    // The ad closed at about 2.5 s. This step reaches 5.1 s, still inside the 3 s block, and the
    // next one reaches 5.8 s, which is past its end at about 5.5 s.
    a.s.Simulate(2.5);
    EXPECT_FALSE(FirstAdNetwork::Shared().AppOpenAllowed());
    a.s.Simulate(0.7);
    EXPECT_TRUE(FirstAdNetwork::Shared().AppOpenAllowed()) << "app-open ads allowed again 3 s after the ad";
}

// Calls the handler directly, so the first network plays no part. A skipped video starts and
// unfreezes the game like a watched one but leaves the log and the status label without a reward.
TEST(LumenAdsHandler, OnlyARewardedVideoWatchedToTheEndRewards) {
    struct Case {
        AdShowOutcome outcome;
        bool rewarded;
    };
    for (const Case& c : {Case{AdShowOutcome::Watched, true}, Case{AdShowOutcome::Skipped, false}}) {
        SCOPED_TRACE(c.rewarded);
        AdsScene a;
        // The façade writes its reward text to this label, so the test has to create one and link
        // it before the video ends.
        UILabel& status = a.wrapper.Owner().Add<UILabel>();
        a.wrapper._txtStatus = status;
        TestAdNetworks::SetFill(AdNetwork::Second, AdKind::Rewarded, true);
        TestAdNetworks::SetShowOutcome(AdNetwork::Second, AdKind::Rewarded, c.outcome);
        a.handler.LoadRewardedAd();
        // Covers the 1 s load and the 2 s video with half a second to spare. The handler shows the
        // video itself once it has loaded.
        a.s.Simulate(3.5);
        // Expected for both outcomes, so a missing reward cannot be explained by a video that
        // never ran.
        EXPECT_EQ(DebugLines::Count("OnLumenAdsShowStart"), 1u);
        EXPECT_EQ(DebugLines::Count("rewared Player"), c.rewarded ? 1u : 0u);
        EXPECT_EQ(DebugLines::Count("RewardedAdSuccessCalled"), c.rewarded ? 1u : 0u);
        EXPECT_EQ(status.text, c.rewarded ? "Implement your reward here OR call from here" : "");
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    }
}

// Two failures with different effects on time: one after the ad froze the game must restore the
// scale, and one before any ad started must leave the scale as it found it.
TEST(LumenAdsHandler, AnAdThatBreaksOffAfterItStartedUnfreezesTheGame) {
    AdsScene a;
    TestAdNetworks::SetFill(AdNetwork::Second, AdKind::Interstitial, true);
    TestAdNetworks::SetShowOutcome(AdNetwork::Second, AdKind::Interstitial, AdShowOutcome::FailsAfterStart);
    a.handler.LoadInerstitialAd();
    // The load has ended after 0.5 s and the ad is running, which the frozen time scale confirms
    // before the failure arrives.
    a.s.Simulate(0.6);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    a.s.Simulate(2);
    EXPECT_EQ(DebugLines::Count("OnLumenAdsShowFailure"), 1u);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);

    // A show refused before it started leaves a paused game paused.
    Time::SetTimeScale(0);
    // Calls the load callback by hand, which makes the handler try to show an ad it does not have.
    // The refusal is logged as the second failure.
    a.handler.OnLumenAdsAdLoaded(a.handler.Interstitial_ID);  // nothing is loaded
    a.s.Frames(2);
    EXPECT_EQ(DebugLines::Count("OnLumenAdsShowFailure"), 2u);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
}

// No fill is set, so the network answers the load with NoFill. Nothing opens and the time scale is
// never touched.
TEST(LumenAdsHandler, ALoadThatFindsNothingIsOnlyLogged) {
    AdsScene a;
    a.handler.LoadInerstitialAd();
    a.s.Simulate(1);
    EXPECT_EQ(DebugLines::Count("Error showing Ad Unit Interstitial_Android: NoFill - no ad to serve"), 1u);
    EXPECT_FALSE(TestAdNetworks::IsShowingFullScreenAd());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

// The first request finds no video on either network and only leaves log lines. The second, after
// the 1 s load, opens the first network's video, and the reward follows when that video closes
// after 2 s, not when it opens.
TEST(AdsWrapper, AFirstNetworkRewardedVideoRewardsWhenWatched) {
    AdsScene a;
    TestAdNetworks::SetFill(AdNetwork::First, AdKind::Rewarded, true);
    a.wrapper.ShowRewardedAd();
    EXPECT_EQ(DebugLines::Count("Rewarded is ready : False"), 1u);
    EXPECT_EQ(DebugLines::Count("id utha b paya kia? : Rewarded_Android"), 1u);
    EXPECT_EQ(DebugLines::Count("Orrin Plugin:: OrrinAdsManager:: RewardedAd Called"), 0u) << "none loaded yet";
    a.s.Simulate(1.1);
    a.wrapper.ShowRewardedAd();
    EXPECT_EQ(DebugLines::Count("Orrin Plugin:: OrrinAdsManager:: RewardedAd Called"), 1u);
    EXPECT_FALSE(FirstAdNetwork::Shared().AppOpenAllowed());
    EXPECT_EQ(DebugLines::Count("RewardedAdSuccessCalled"), 0u);
    a.s.Simulate(2.1);
    EXPECT_EQ(DebugLines::Count("RewardedAdSuccessCalled"), 1u);
}

// The scene is built up in steps, first a master without a façade and then a façade without a
// second network handler, to show that each missing part is tolerated. The first step must not log
// a line.
TEST(AdsMaster, CallsWithoutAFacadeOrHandlerDoNothing) {
    AdsGameScene g;
    AdsMaster& master = g.s.Add<AdsMaster>();
    g.s.Frames(1);
    master.ShowBanner();
    master.ShowBigBanner();
    master.HideAllBanner();
    master.ShowInterstitia();
    g.s.Simulate(1);
    EXPECT_TRUE(DebugLines::All().empty());

    AdsWrapper& wrapper = g.s.Add<AdsWrapper>();  // still no second network handler
    UILabel& status = wrapper.Owner().Add<UILabel>();
    wrapper._txtStatus = status;
    g.s.Frames(2);
    wrapper.ShowInterstitial();
    wrapper.ShowRewardedAd();
    g.s.Simulate(1);
    // The first network is still asked for an interstitial. It has none, and without a handler
    // there is nothing to fall back to.
    EXPECT_EQ(DebugLines::Count("Orrin Plugin:: OrrinAdsManager:: InterstitialAd Called"), 1u);
    EXPECT_EQ(DebugLines::Count("id utha b paya kia? : "), 1u);
    EXPECT_EQ(status.text, "Show rewarded video not available popup");
    EXPECT_FALSE(TestAdNetworks::IsShowingFullScreenAd());
}

// The first object of each type stays the singleton, and a copy added later destroys itself within
// the next frames.
TEST(AdsObjects, ALaterCopyRemovesItselfAndTheFirstStays) {
    AdsGameScene g;
    AdsMaster& master = g.s.Add<AdsMaster>();
    AdsWrapper& wrapper = g.s.Add<AdsWrapper>();
    LumenAdsHandler& handler = g.s.Add<LumenAdsHandler>();
    // Lets the first three objects register as the singletons before the copies arrive.
    g.s.Frames(1);
    // A Ref turns false once its object is destroyed, so it can be tested safely afterwards where
    // a plain reference would dangle.
    const Ref<AdsMaster> masterCopy = g.s.Add<AdsMaster>();
    const Ref<AdsWrapper> wrapperCopy = g.s.Add<AdsWrapper>();
    const Ref<LumenAdsHandler> handlerCopy = g.s.Add<LumenAdsHandler>();
    g.s.Frames(2);
    EXPECT_FALSE(masterCopy);
    EXPECT_FALSE(wrapperCopy);
    EXPECT_FALSE(handlerCopy);
    EXPECT_EQ(AdsMaster::Instance.Get(), &master);
    EXPECT_EQ(AdsWrapper::instance.Get(), &wrapper);
    EXPECT_EQ(LumenAdsHandler::Instance.Get(), &handler);
    EXPECT_TRUE(master.Owner().IsKeptAcrossLoads());
    // Counted once although two façades existed, so the copy did not initialize the ads a second
    // time.
    EXPECT_EQ(DebugLines::Count("Initialized with consent : 0"), 1u);
}

}  // namespace
}  // namespace hg::test

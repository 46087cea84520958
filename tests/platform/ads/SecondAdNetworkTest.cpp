/*
 * Checks the second ad network, which answers through listeners instead of being asked for its
 * state alone. SecondNetwork starts an engine on the standard configuration and adds an
 * AdListener, whose list of heard calls is compared as a whole, so a missing, extra or misplaced
 * call fails. The usual path is Initialize with a configured game id, Load, time to pass, then
 * Show, and the listener hears about each step in a later frame. Fills and show outcomes are set
 * through TestAdNetworks, which also holds the recorded requests.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AdsTestSupport.h"
#include "platform/ads/FirstAdNetwork.h"
#include "platform/core/Core.h"

namespace hg::test {
namespace {

using Heard = std::vector<std::string>;

// The members are initialized in this order: content gives the options for s, and s must exist
// before the listener can be added to it.
struct SecondNetwork {
    AdsContent content;
    SceneTestContext s{content.Options()};
    SecondAdNetwork& network = SecondAdNetwork::Shared();
    AdListener& listener = s.Add<AdListener>();

    void Initialize(bool consent = true) { network.Initialize("second-game-android-5555", true, consent); }
};

TEST(SecondAdNetwork, StartsOnlyForAConfiguredGameId) {
    SecondNetwork f;
    f.network.Initialize("someone-elses-game", true, true);
    EXPECT_FALSE(f.network.IsInitialized());
    EXPECT_FALSE(f.network.Load("Interstitial_Android", f.listener)) << "refused at once while the network is off";
    f.network.Initialize(f.network.ConfiguredGameId(true), true, true);
    // Unlike the first network, this one is up as soon as the call returns, without a frame in
    // between. The earlier refused id does not block a later start.
    EXPECT_TRUE(f.network.IsInitialized());
    EXPECT_EQ(f.network.ConfiguredGameId(false), "second-game-android-5555");
}

TEST(SecondAdNetwork, ALoadAnswersAfterItsRealSecondsWithWhatTheNetworkCanServe) {
    struct Case {
        const char* placement;
        bool fill;
        Heard heard;
    };
    const Case cases[] = {
        {"Interstitial_Android", true, {"loaded Interstitial_Android"}},
        {"Interstitial_Android", false, {"load-failed Interstitial_Android NoFill"}},
        {"Rewarded_Android", true, {"loaded Rewarded_Android"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + (c.fill ? " fill" : " no fill"));
        SecondNetwork f;
        // Only the interstitial fill is changed, so the rewarded row keeps the configured fill of
        // true.
        TestAdNetworks::SetFill(AdNetwork::Second, AdKind::Interstitial, c.fill);
        f.Initialize();
        Time::SetTimeScale(0);
        ASSERT_TRUE(f.network.Load(c.placement, f.listener));
        // 0.45 s is short of both load times. The total of 1.05 s is past the 0.5 s of the
        // interstitial and the 1 s of the video, so one pair of steps serves every row.
        f.s.Simulate(0.45);
        EXPECT_TRUE(f.listener.heard.empty());
        f.s.Simulate(0.6);
        EXPECT_EQ(f.listener.heard, c.heard);
        EXPECT_EQ(f.network.IsReady(c.placement), c.fill);
    }
}

TEST(SecondAdNetwork, RefusesWhatItCannotDoThroughTheListener) {
    SecondNetwork f;
    f.Initialize();
    EXPECT_FALSE(f.network.Load("", f.listener));
    // The placement is not in the configuration, yet the load returns true: the refusal comes a
    // frame later as InvalidArgument. The interstitial was never loaded, so its show fails with
    // NotReady, and the two answers arrive in the order of the calls.
    EXPECT_TRUE(f.network.Load("Banner_Android", f.listener));
    f.network.Show("Interstitial_Android", f.listener);
    EXPECT_TRUE(f.listener.heard.empty()) << "never inside the call";
    f.s.Frames(1);
    EXPECT_EQ(f.listener.heard, (Heard{"load-failed Banner_Android InvalidArgument", "failed Interstitial_Android NotReady"}));
    EXPECT_FALSE(TestAdNetworks::IsShowingFullScreenAd());
}

TEST(SecondAdNetwork, AShowStartsThenEndsAsTheViewerEndedIt) {
    struct Case {
        AdShowOutcome outcome;
        const char* last;
    };
    // A skipped video still ends with a completion call, in the state Skipped; only a failure
    // after the start arrives as a failed show.
    const Case cases[] = {
        {AdShowOutcome::Watched, "complete Rewarded_Android Completed"},
        {AdShowOutcome::Skipped, "complete Rewarded_Android Skipped"},
        {AdShowOutcome::FailsAfterStart, "failed Rewarded_Android VideoPlayerError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        SecondNetwork f;
        TestAdNetworks::SetShowOutcome(AdNetwork::Second, AdKind::Rewarded, c.outcome);
        f.Initialize();
        f.network.Load("Rewarded_Android", f.listener);
        f.s.Simulate(1.1);
        f.network.Show("Rewarded_Android", f.listener);
        // Showing uses up the loaded ad at once, before the listener has heard that the show
        // started.
        EXPECT_FALSE(f.network.IsReady("Rewarded_Android"));
        f.s.Frames(1);
        EXPECT_EQ(f.listener.heard, (Heard{"loaded Rewarded_Android", "start Rewarded_Android"}));
        EXPECT_TRUE(TestAdNetworks::IsShowingFullScreenAd());
        // The ad closes after the configured 2 s, so together with the frame already run this
        // reaches the end of the show.
        f.s.Simulate(2);
        EXPECT_EQ(f.listener.heard, (Heard{"loaded Rewarded_Android", "start Rewarded_Android", c.last}));
        EXPECT_FALSE(TestAdNetworks::IsShowingFullScreenAd());
    }
}

TEST(SecondAdNetwork, AListenerGoneBeforeItsCallIsSkipped) {
    SecondNetwork f;
    f.Initialize();
    AdListener& other = f.s.Add<AdListener>("Other");
    f.network.Load("Interstitial_Android", other);
    // Destroys the object of the listener while its load is still pending. It is a separate
    // object, so the listener of the fixture stays alive for the second load.
    SceneObject::Destroy(other.Owner());
    f.s.Simulate(1);
    EXPECT_TRUE(f.network.IsReady("Interstitial_Android")) << "loaded though nobody was left to hear it";
    // The ad is already loaded, so this load is answered within one frame instead of after 0.5 s.
    // The single entry heard below belongs to this call.
    f.network.Load("Interstitial_Android", f.listener);
    f.s.Frames(1);
    EXPECT_EQ(f.listener.heard, Heard{"loaded Interstitial_Android"});
}

TEST(SecondAdNetwork, EveryRequestCarriesTheConsentItWasStartedWith) {
    for (bool consent : {false, true}) {
        SCOPED_TRACE(consent);
        SecondNetwork f;
        f.Initialize(consent);
        f.network.Load("Interstitial_Android", f.listener);
        f.s.Simulate(0.6);
        f.network.Show("Interstitial_Android", f.listener);
        const auto& requests = TestAdNetworks::Requests();
        // One request each for Initialize, Load and Show. The show is counted without another
        // frame, so it is recorded inside the call.
        ASSERT_EQ(requests.size(), 3u);
        for (const AdRequest& r : requests) {
            EXPECT_EQ(r.network, AdNetwork::Second);
            EXPECT_EQ(r.consent, consent);
        }
    }
}

TEST(AdNetworks, IdentifiersNeverReachTheLogInTheClear) {
    // The last 4 characters stay readable in a long id: 24 characters become 20 stars and 5555. An
    // id of 8 characters is masked completely.
    EXPECT_EQ(MaskIdentifier("second-game-android-5555"), "********************5555");
    EXPECT_EQ(MaskIdentifier("12345678"), "********");
    SecondNetwork f;
    // The log file has to be open before the networks start, since their starting lines are the
    // ones examined.
    Log::OpenFile(f.s.DataDir());
    f.network.Initialize("not-our-game-id-7777", true, false);
    f.Initialize();
    FirstAdNetwork::Shared().Initialize(false, nullptr);
    f.s.Frames(1);
    std::ifstream file(f.s.DataDir() + "/hearthguard.log");
    std::stringstream log;
    log << file.rdbuf();
    for (const char* id : {"not-our-game-id-7777", "second-game-android-5555", "first-app-id-0123456789"}) {
        EXPECT_EQ(log.str().find(id), std::string::npos) << id;
    }
    // Proves that the id was logged in its masked form; without this an empty log would pass the
    // checks above.
    EXPECT_NE(log.str().find(MaskIdentifier("second-game-android-5555")), std::string::npos) << log.str();
}

}  // namespace
}  // namespace hg::test

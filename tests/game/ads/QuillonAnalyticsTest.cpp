/*
 * Tests the analytics component, which checks its service's dependencies after it is added and
 * sends events only if that check succeeds. The status given to the scene decides the answer, and
 * one simulated frame delivers it.
 */
#include <gtest/gtest.h>

#include "AdsGameScene.h"
#include "ads/QuillonAnalytics.h"
#include "ads/QuillonCustomCallings.h"

namespace hg::test {
namespace {

TEST(QuillonAnalytics, TheStartUpCheckDecidesOnALaterFrameWhetherTheServiceIsUp) {
    struct Case {
        const char* status;
        bool initialized;
        size_t errorLines;
    };
    for (const Case& c : {Case{"Available", true, 0}, Case{"UnavailableMissing", false, 1}}) {
        SCOPED_TRACE(c.status);
        AdsGameScene g(c.status);
        QuillonAnalytics& analytics = g.s.Add<QuillonAnalytics>();
        // Before the first frame the component reports its starting values, so UnavailableOther
        // here is a default and not the answer of the check.
        EXPECT_FALSE(analytics.QuillonInitialized);
        EXPECT_EQ(analytics.dependencyStatus, DependencyStatus::UnavailableOther);
        g.s.Frames(1);
        EXPECT_EQ(analytics.QuillonInitialized, c.initialized);
        EXPECT_STREQ(DependencyStatusName(analytics.dependencyStatus), c.status);
        EXPECT_EQ(DebugLines::Count(std::string("Could not resolve all Quillon dependencies: ") + c.status),
                  c.errorLines);
        EXPECT_TRUE(analytics.Owner().IsKeptAcrossLoads());
    }
}

// The early event is dropped and not queued: the whole list is compared, and with the service up
// it holds AppOpened alone.
TEST(QuillonAnalytics, LogEventSendsOnlyOnceTheServiceIsUp) {
    for (const char* status : {"Available", "UnavailableOther"}) {
        SCOPED_TRACE(status);
        AdsGameScene g(status);
        QuillonAnalytics& analytics = g.s.Add<QuillonAnalytics>();
        analytics.LogEvent("TooEarly");
        g.s.Frames(1);
        analytics.LogEvent("AppOpened");
        const bool up = std::string(status) == "Available";
        const std::vector<AnalyticsEvent> expected =
            up ? std::vector<AnalyticsEvent>{{"AppOpened", "", ""}} : std::vector<AnalyticsEvent>{};
        EXPECT_EQ(AnalyticsService::SentEvents(), expected);
    }
}

TEST(QuillonAnalytics, ALaterCopyRemovesItself) {
    AdsGameScene g;
    QuillonAnalytics& first = g.s.Add<QuillonAnalytics>();
    // The first component must register as the singleton before the copy is added, or there would
    // be nothing for the copy to yield to.
    g.s.Frames(1);
    const Ref<QuillonAnalytics> copy = g.s.Add<QuillonAnalytics>();
    g.s.Frames(2);
    EXPECT_FALSE(copy);
    EXPECT_EQ(QuillonAnalytics::Instance.Get(), &first);
}

// The helper is used without a QuillonAnalytics component in the scene, and its event still
// reaches the service.
TEST(QuillonCustomCallings, TheLevelStartCallSendsTheLevelOneStartEvent) {
    AdsGameScene g;
    g.s.Add<QuillonCustomCallings>().LevelStartCall();
    EXPECT_EQ(DebugLines::Count("Calling Quillon"), 1u);
    EXPECT_EQ(AnalyticsService::Count("LevelProgression", "Started", "Level1"), 1u);
}

}  // namespace
}  // namespace hg::test

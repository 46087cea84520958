/*
 * Checks the ads scenario command and the reading of config/ads.json. Ads() passes a line straight
 * to the handler registered as "ads" and gives back its error text, or nothing when the line was
 * taken. What the command changes is kept in the static TestAdNetworks state, which outlives a
 * single engine, so an AdsContent made first switches scenario mode off and its destructor does so
 * again. The configuration tests write a JSON text into a content folder, start an engine on it
 * and search the problems that ValidateContent collects.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "platform/ads/FirstAdNetwork.h"
#include "platform/assets/ContentChecks.h"
#include "platform/core/Core.h"
#include "platform/core/ScenarioCommands.h"

namespace hg::test {
namespace {

// The handler requires a context, but the lines tested here need no objects and no frames, so
// Resolve answers with an error and RunFrames does nothing.
class NoRunner final : public ScenarioContext {
public:
    Result<Object*> Resolve(std::string_view) override { return Error{"no objects here"}; }
    void RunFrames(int) override {}
    int Line() const override { return 1; }
};

// The handler's error, or nothing when the line was taken.
std::optional<std::string> Ads(const std::string& rest) {
    NoRunner runner;
    const ScenarioCommandHandler* ads = ScenarioCommands::Find("ads");
    if (!ads) return "no ads command";
    auto result = (*ads)(rest, runner);
    if (!result) return result.ErrorMessage();
    return std::nullopt;
}

TEST(AdsCommand, SetsWhatEachNetworkServesStartingFromNothing) {
    AdsContent content;  // its configuration serves everything
    ASSERT_EQ(Ads("second rewarded on"), std::nullopt);
    EXPECT_TRUE(TestAdNetworks::ScenarioMode());
    EXPECT_TRUE(TestAdNetworks::Fill(AdNetwork::Second, AdKind::Rewarded));
    EXPECT_FALSE(TestAdNetworks::Fill(AdNetwork::First, AdKind::Interstitial));

    // Each line changes one setting and keeps the others, so the three add up to the state checked
    // below.
    ASSERT_EQ(Ads("first interstitial on"), std::nullopt);
    ASSERT_EQ(Ads("second rewarded off"), std::nullopt);
    ASSERT_EQ(Ads("seconds 2.5"), std::nullopt);
    EXPECT_TRUE(TestAdNetworks::Fill(AdNetwork::First, AdKind::Interstitial));
    EXPECT_FALSE(TestAdNetworks::Fill(AdNetwork::Second, AdKind::Rewarded));
    EXPECT_FLOAT_EQ(TestAdNetworks::CloseSeconds(), 2.5f);

    SceneTestContext s(content.Options());  // what was set before the launch holds in it
    FirstAdNetwork::Shared().Initialize(true, nullptr);
    // 1.1 s is longer than both configured load times (0.5 s and 1 s), so the rewarded video is
    // missing because it is switched off, not because it is still loading.
    s.Simulate(1.1);
    EXPECT_TRUE(FirstAdNetwork::Shared().IsInterstitialAvailable());
    EXPECT_FALSE(FirstAdNetwork::Shared().IsRewardedAvailable());
}

TEST(AdsCommand, RefusesLinesItCannotRead) {
    struct Case {
        const char* rest;
        const char* mentions;
    };
    const Case cases[] = {
        {"third interstitial on", "no network \"third\""},
        {"first banner on", "no ad kind \"banner\""},
        {"first rewarded maybe", "on or off"},
        {"first rewarded", "first|second"},
        {"seconds 0", "above 0"},
        {"seconds -1", "above 0"},
        {"seconds soon", "above 0"},
        {"", "first|second"},
    };
    AdsContent content;
    for (const Case& c : cases) {
        auto error = Ads(c.rest);
        // Stops here if a line was accepted, since the next check dereferences the error.
        ASSERT_TRUE(error.has_value()) << c.rest;
        EXPECT_NE(error->find(c.mentions), std::string::npos) << *error;
    }
    EXPECT_FALSE(TestAdNetworks::ScenarioMode()) << "a refused line changes nothing";
}

TEST(AdsConfig, ProblemsNameTheFileAndThePlace) {
    struct Case {
        std::string json;
        const char* mentions;
    };
    // In the nesting row the text before the brackets takes 11 columns and the outer object is
    // level 1, so the 1000th bracket opens level 1001 at column 11 + 1000 = 1011. The number 1e999
    // is beyond the range of a double and fails while parsing, so it is reported by line and
    // column instead of by setting.
    const Case cases[] = {
        {"{ not json", "config/ads.json: line 1, column 4: syntax error while parsing object key - invalid literal; last read: \"{ no\"; expected string literal"},
        {R"({ "closeSeconds": 1e999 })", "config/ads.json: line 1, column"},
        {R"({ "first": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "config/ads.json: line 1, column 1011: nests deeper than 1000"},
        {R"({ "closeSeconds": 0, "first": {}, "second": {} })", "config/ads.json: /closeSeconds: expects seconds above 0"},
        {R"({ "closeSeconds": 2, "first": { "appId": 7 }, "second": {} })", "/first/appId: expects a non-empty string, got 7"},
        {R"({ "closeSeconds": 2, "first": {}, "second": { "placements": { "P": "video" } } })",
         "/second/placements/P: expects \"interstitial\" or \"rewarded\""},
        {R"({ "closeSeconds": 2, "first": { "interstitial": { "fill": "yes" } }, "second": {} })",
         "/first/interstitial/fill: expects true or false"},
        {R"({ "closeSecs": 2, "first": {}, "second": {} })", "/closeSecs: is not a setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        AdsContent content(c.json);
        SceneTestContext s(content.Options());
        std::vector<std::string> problems;
        EXPECT_FALSE(ValidateContent(problems).Ok());
        std::string all;
        for (const std::string& p : problems) all += p + "\n";
        EXPECT_NE(all.find(c.mentions), std::string::npos) << all;
    }
}

TEST(AdsConfig, ABrokenFileLeavesTheNetworksWorkingWithNothingToServe) {
    // An empty array is valid JSON but not an object of settings. 3 s would be enough for either
    // load in the usual configuration, so the absent interstitial means there is nothing to serve.
    AdsContent content("[]");
    SceneTestContext s(content.Options());
    FirstAdNetwork::Shared().Initialize(true, nullptr);
    SecondAdNetwork::Shared().Initialize("", true, true);
    s.Simulate(3);
    EXPECT_TRUE(FirstAdNetwork::Shared().IsInitialized());
    EXPECT_FALSE(FirstAdNetwork::Shared().IsInterstitialAvailable());
    EXPECT_FALSE(SecondAdNetwork::Shared().IsInitialized());
}

TEST(AdsConfig, TheShippedConfigurationIsValid) {
    SceneTestContext s(ShippedContentOptions());
    // The result is dropped because problems in other shipped files do not matter here; only those
    // naming config/ads.json fail the test.
    std::vector<std::string> problems;
    (void)ValidateContent(problems);
    for (const std::string& p : problems) EXPECT_EQ(p.find("config/ads.json"), std::string::npos) << p;
}

}  // namespace
}  // namespace hg::test

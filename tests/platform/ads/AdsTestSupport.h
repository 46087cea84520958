#pragma once
// A content folder holding only the ad configuration the ads tests need, known
// values for it, and a listener that records what the second network tells it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/ads/SecondAdNetwork.h"
#include "platform/ads/TestAdNetworks.h"

namespace hg::test {

// Interstitials load in 0.5 s, rewarded videos in 1 s; shown ads close after 2 s.
inline const char* const kAdsConfig = R"({
  "closeSeconds": 2,
  "first": {
    "appId": "first-app-id-0123456789",
    "adUnits": { "banner": "unit-banner-1111", "largeBanner": "unit-large-2222",
                 "interstitial": "unit-inter-3333", "rewarded": "unit-reward-4444" },
    "interstitial": { "fill": true, "loadSeconds": 0.5 },
    "rewarded": { "fill": true, "loadSeconds": 1 }
  },
  "second": {
    "gameIds": { "android": "second-game-android-5555", "iPhone": "second-game-iphone-6666" },
    "placements": { "Interstitial_Android": "interstitial", "Rewarded_Android": "rewarded" },
    "interstitial": { "fill": true, "loadSeconds": 0.5 },
    "rewarded": { "fill": true, "loadSeconds": 1 }
  }
})";

// A fresh content folder with config/ads.json holding `adsJson` and the analytics
// check answering `analyticsStatus`, for an engine made with Options(); the test
// networks serve what it says (in scenario mode: nothing until told).
class AdsContent : public TempContent {
public:
    explicit AdsContent(const std::string& adsJson = kAdsConfig, const std::string& analyticsStatus = "Available",
                        bool scenarioMode = false)
        : TempContent("hg-ads-content") {
        Write("config/ads.json", adsJson);
        Write("config/analytics.json", R"({ "dependencyStatus": ")" + analyticsStatus + "\" }");
        TestAdNetworks::SetScenarioMode(scenarioMode);
    }
    ~AdsContent() { TestAdNetworks::SetScenarioMode(false); }
};

// Writes down every call of the second network, as "loaded Interstitial_Android",
// "load-failed Rewarded_Android NoFill", "start ...", "failed ... NotReady",
// "complete ... Completed".
class AdListener final : public Behaviour, public AdLoadListener, public AdShowListener {
public:
    std::vector<std::string> heard;

    void OnAdLoaded(const std::string& placementId) override { heard.push_back("loaded " + placementId); }
    void OnAdFailedToLoad(const std::string& placementId, AdLoadError error, const std::string&) override {
        heard.push_back("load-failed " + placementId + " " + AdLoadErrorName(error));
    }
    void OnAdShowStart(const std::string& placementId) override { heard.push_back("start " + placementId); }
    void OnAdShowFailure(const std::string& placementId, AdShowError error, const std::string&) override {
        heard.push_back("failed " + placementId + " " + AdShowErrorName(error));
    }
    void OnAdShowComplete(const std::string& placementId, AdShowCompletion state) override {
        heard.push_back("complete " + placementId + " " + AdShowCompletionName(state));
    }
};

}  // namespace hg::test

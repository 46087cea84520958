#pragma once
// A scene for the ad and analytics behaviours: its own content folder with known ad
// timing (loads of 0.5 s for interstitials and 1 s for rewarded videos, shown ads
// closing after 2 s of real time), a store in the test's data folder, and test ad
// networks that serve nothing until the test says so.
#include <filesystem>
#include <fstream>
#include <string>

#include "SceneTestContext.h"
#include "platform/ads/TestAdNetworks.h"
#include "platform/assets/Content.h"
#include "platform/core/Core.h"
#include "platform/prefs/Prefs.h"

namespace hg::test {

inline const char* const kGameAdsConfig = R"({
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

class AdsContentFolder {
public:
    explicit AdsContentFolder(const std::string& analyticsStatus = "Available") : previous(Content::Root()) {
        folder = MakeTempDir("hg-game-ads");
        std::filesystem::create_directories(folder + "/config");
        std::ofstream(folder + "/config/ads.json") << kGameAdsConfig;
        std::ofstream(folder + "/config/analytics.json") << R"({ "dependencyStatus": ")" + analyticsStatus + "\" }";
        Content::SetRoot(folder);
        TestAdNetworks::SetScenarioMode(true);
    }
    ~AdsContentFolder() {
        TestAdNetworks::SetScenarioMode(false);
        Content::SetRoot(previous);
    }
    const std::string& Folder() const { return folder; }

private:
    std::string previous;
    std::string folder;
};

struct AdsGameScene {
    explicit AdsGameScene(const std::string& analyticsStatus = "Available") : content(analyticsStatus) {
        (void)Prefs::Open(s.DataDir());
        DebugLines::Clear();
    }
    ~AdsGameScene() { Prefs::Close(); }

    AdsContentFolder content;
    SceneTestContext s;
};

}  // namespace hg::test

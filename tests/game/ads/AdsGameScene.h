#pragma once
// A scene for the ad and analytics behaviours: its own content folder with known ad
// timing (loads of 0.5 s for interstitials and 1 s for rewarded videos, shown ads
// closing after 2 s of real time), a store in the test's data folder, and test ad
// networks that serve nothing until the test says so.
#include <filesystem>
#include <fstream>
#include <string>

#include "../../platform/ads/AdsTestSupport.h"
#include "SceneTestContext.h"
#include "platform/ads/TestAdNetworks.h"
#include "platform/core/Core.h"
#include "platform/prefs/Prefs.h"

namespace hg::test {

struct AdsGameScene {
    explicit AdsGameScene(const std::string& analyticsStatus = "Available")
        : content(kAdsConfig, analyticsStatus, true) {
        (void)Prefs::Open(s.DataDir());
        DebugLines::Clear();
    }
    ~AdsGameScene() { Prefs::Close(); }

    AdsContent content;
    SceneTestContext s{content.Options()};
};

}  // namespace hg::test

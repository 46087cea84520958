#pragma once
// The adapter between the ad façade and the first network's plugin: logs each request
// and forwards it. An interstitial the first network has not loaded goes to the
// second network instead.
#include <functional>
#include <string>

#include "platform/ads/AdTypes.h"

namespace hg {

class OrrinAdsManager final {
public:
    OrrinAdsManager() = delete;

    static inline bool m_consent = false;  // the consent passed at initialization

    static void log(const std::string& msg);

    static void InitializeAds(bool consent, std::function<void()> callBack);
    static void ShowBannerAd(AdSize adSize, AdPosition bannerPosition);
    static void HideBannerAd();
    static void ShowRectBanner(AdSize adSize, AdPosition bannerPosition);
    static void HideLargeBanner();
    static void ShowInterstitialAd();
    static void ShowRewardedAd(std::function<void()> callback);

    static void Describe(TypeInfo<OrrinAdsManager>& t);
};

}  // namespace hg

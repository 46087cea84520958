/*
 * Static calls that pass ad requests to the one shared plugin of the first network, keeping
 * nothing between calls but the consent flag. Only the interstitial chooses between networks; a
 * rewarded request stays with the first.
 */
#include "ads/OrrinAdsManager.h"

#include <utility>

#include "ads/LumenAdsHandler.h"
#include "platform/ads/FirstAdNetwork.h"
#include "platform/core/Log.h"

namespace hg {

void OrrinAdsManager::log(const std::string& msg) { DebugLog("Orrin Plugin:: OrrinAdsManager:: " + msg); }

void OrrinAdsManager::InitializeAds(bool consent, std::function<void()> callBack) {
    // Stored before the plugin starts, so a callback that reads m_consent finds the new value.
    m_consent = consent;
    FirstAdNetwork::Shared().Initialize(consent, std::move(callBack));
}

void OrrinAdsManager::ShowBannerAd(AdSize adSize, AdPosition bannerPosition) {
    log("ShowBanner Called");
    FirstAdNetwork::Shared().ShowBanner(adSize, bannerPosition);
}

void OrrinAdsManager::HideBannerAd() {
    log("HideBanner Called");
    FirstAdNetwork::Shared().HideBanner();
}

void OrrinAdsManager::ShowRectBanner(AdSize adSize, AdPosition bannerPosition) {
    log("ShowLargeBanner Called");
    FirstAdNetwork::Shared().ShowLargeBanner(adSize, bannerPosition);
}

// The large banner has its own pair of calls; HideBannerAd does not ask for it to be hidden.
void OrrinAdsManager::HideLargeBanner() {
    log("HideLargeBanner Called");
    FirstAdNetwork::Shared().HideLargeBanner();
}

void OrrinAdsManager::ShowInterstitialAd() {
    log("InterstitialAd Called");
    FirstAdNetwork& plugin = FirstAdNetwork::Shared();
    if (plugin.IsInterstitialAvailable()) {
        plugin.ShowInterstitial();
    } else if (LumenAdsHandler::Instance) {
        // This only starts a load; the handler shows the ad once it arrives, so nothing need be on
        // screen when the call returns. Without a handler the request ends here.
        LumenAdsHandler::Instance->LoadInerstitialAd();
    }
}

void OrrinAdsManager::ShowRewardedAd(std::function<void()> callback) {
    log("RewardedAd Called");
    FirstAdNetwork& plugin = FirstAdNetwork::Shared();
    plugin.ShowRewarded(std::move(callback));
    plugin.SetAppOpenAllowed(false);
}

void OrrinAdsManager::Describe(TypeInfo<OrrinAdsManager>& t) { t.staticField("m_consent", &OrrinAdsManager::m_consent); }

HG_REGISTER_TYPE(OrrinAdsManager)

}  // namespace hg

#pragma once
// The second ad network's handler: one for the whole run. It loads a placement when
// asked and shows it as soon as it has loaded; the game freezes while the ad covers
// the screen.
#include <string>

#include "platform/ads/SecondAdNetwork.h"
#include "platform/core/Core.h"

namespace hg {

class LumenAdsHandler : public Behaviour, public AdLoadListener, public AdShowListener {
public:
    static inline Ref<LumenAdsHandler> Instance;

    std::string _androidGameId;  // from the ad configuration when the scene leaves it empty
    std::string _iOSGameId;      // likewise
    std::string _gameId;         // the one in use on this device
    bool _testMode = true;
    std::string Rewarded_ID = "Rewarded_Android";
    std::string Interstitial_ID = "Interstitial_Android";

    void OnCreate() override;

    bool IsRewardedAvailable() const;
    void LoadInerstitialAd();
    void LoadRewardedAd();
    void OnLumenAdsAdLoaded(std::string placementId);
    void OnLumenAdsFailedToLoad(std::string placementId, AdLoadError error, std::string message);
    void OnLumenAdsShowStart(std::string placementId);
    void OnLumenAdsShowClick(std::string placementId);
    void OnLumenAdsShowFailure(std::string placementId, AdShowError error, std::string message);
    void OnLumenAdsShowComplete(std::string placementId, AdShowCompletion state);
    void Lateee();  // lets app-open ads show again

    static void Describe(TypeInfo<LumenAdsHandler>& t);

private:
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, AdLoadError error, const std::string& message) override;
    void OnAdShowStart(const std::string& placementId) override;
    void OnAdShowFailure(const std::string& placementId, AdShowError error, const std::string& message) override;
    void OnAdShowComplete(const std::string& placementId, AdShowCompletion state) override;

    bool showing = false;  // an ad of ours has started and not yet ended
};

}  // namespace hg

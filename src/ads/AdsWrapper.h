#pragma once
// The ad façade: one for the whole run. It keeps track of which banner is up,
// staggers banner hides and shows by short delays of real time (so they also run
// while the game is paused) and hands every request to OrrinAdsManager.
#include <functional>
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/core/Core.h"
#include "platform/ui/UILabel.h"

namespace hg {

enum class CurrentBanner { Nothing = 0, Smart = 1, Big = 2 };
HG_ENUM_NAMES(CurrentBanner, {"Nothing", 0}, {"Smart", 1}, {"Big", 2})

class AdsWrapper : public Behaviour {
public:
    static inline Ref<AdsWrapper> instance;
    static inline std::string ConsentValue = "setConsent";  // store key of the user's ad consent (1 = given)

    Ref<UILabel> _txtStatus;
    bool RespawnPreviousBanner = false;
    CurrentBanner _currentBanner = CurrentBanner::Nothing;
    CurrentBanner _previousBanner = CurrentBanner::Nothing;
    AdSize _prevoisAdSize;
    AdPosition _prevoisAdPos = AdPosition::Top;

    void OnFirstFrame() override;

    // The normal slot after 0.11 s of real time; every banner is hidden first.
    void ShowBanner(AdSize size, AdPosition position);
    // The large slot after 0.2 s of real time; every banner is hidden first.
    void ShowBigBanner(AdSize size, AdPosition position);
    void HideBanner();
    void HideBigBanner();
    // The normal slot at once, the large one after 0.05 s of real time.
    void HideAllBanner();
    void HideCurrentBanner();
    void ShowPreviousCurrentBanner();
    void ShowInterstitial();
    void ShowRewardedAd();
    void RewardedAdSuccessCalled();
    void RewardedAdNotAvailable();
    // Runs `action` after `waitTime` seconds of real time.
    Routine WaitForSecondsAndExecuteRealTime(float waitTime, std::function<void()> action);

    void TestingBannerButton();
    void TestingBigBannerButton();
    void ThoraAlagSeCallKAro();

    static void Describe(TypeInfo<AdsWrapper>& t);

private:
    void SetStatus(const std::string& text);
};

}  // namespace hg

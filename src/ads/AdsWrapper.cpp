/*
 * Passes ad requests on to OrrinAdsManager and remembers which kind of banner is up, with its size
 * and position, so that it can be hidden and brought back. Showing a banner first hides both
 * slots, then starts a routine that shows the new one after a short real-time wait and only then
 * records it. HideCurrentBanner saves the kind that ShowPreviousCurrentBanner later restores, so
 * the two are used in that order.
 */
#include "ads/AdsWrapper.h"

#include "ads/LumenAdsHandler.h"
#include "ads/OrrinAdsManager.h"
#include "ads/RewardedAdManager.h"
#include "platform/ads/FirstAdNetwork.h"
#include "platform/prefs/Prefs.h"

namespace hg {

void AdsWrapper::OnFirstFrame() {
    // An instance that is not the one kept stops here, so it does not start the ads again.
    if (!SceneObject::KeepFirstInstance(instance, *this)) return;
    // A player with no stored answer reads as 0, and only 1 counts as consent.
    const int consent = Prefs::GetInt(ConsentValue, 0);
    OrrinAdsManager::InitializeAds(consent == 1, [consent] {
        DebugLog("Initialized with consent : " + std::to_string(consent));
    });
}

void AdsWrapper::ShowBanner(AdSize size, AdPosition position) {
    HideAllBanner();
    // The wait must be longer than the 0.05 s after which HideAllBanner hides the big slot, as
    // that late hide also sets _currentBanner to Nothing and would wipe out what is recorded here.
    StartRoutine(WaitForSecondsAndExecuteRealTime(0.11f, [this, size, position] {
        OrrinAdsManager::ShowBannerAd(size, position);
        _currentBanner = CurrentBanner::Smart;
        _prevoisAdSize = size;
        _prevoisAdPos = position;
    }));
}

void AdsWrapper::ShowBigBanner(AdSize size, AdPosition position) {
    HideAllBanner();
    // Here too the wait must outlast the 0.05 s hide, which would otherwise take down the new
    // rectangle itself.
    StartRoutine(WaitForSecondsAndExecuteRealTime(0.2f, [this, size, position] {
        OrrinAdsManager::ShowRectBanner(size, position);
        _currentBanner = CurrentBanner::Big;
        _prevoisAdSize = size;
        _prevoisAdPos = position;
    }));
}

void AdsWrapper::HideBanner() {
    OrrinAdsManager::HideBannerAd();
    _currentBanner = CurrentBanner::Nothing;
}

void AdsWrapper::HideBigBanner() {
    OrrinAdsManager::HideLargeBanner();
    _currentBanner = CurrentBanner::Nothing;
}

void AdsWrapper::HideAllBanner() {
    HideBanner();
    StartRoutine(WaitForSecondsAndExecuteRealTime(0.05f, [this] { HideBigBanner(); }));
    _currentBanner = CurrentBanner::Nothing;
}

// Size and position are left as they were, since restoring needs them. A second call with nothing
// showing sets _previousBanner to Nothing, after which there is no banner to bring back.
void AdsWrapper::HideCurrentBanner() {
    switch (_currentBanner) {
        case CurrentBanner::Nothing:
            _previousBanner = CurrentBanner::Nothing;
            // Both slots are hidden even though none is recorded, which also covers a banner shown
            // without being recorded.
            HideAllBanner();
            break;
        case CurrentBanner::Smart:
            _previousBanner = CurrentBanner::Smart;
            HideBanner();
            break;
        case CurrentBanner::Big:
            _previousBanner = CurrentBanner::Big;
            HideBigBanner();
            break;
    }
    _currentBanner = CurrentBanner::Nothing;
}

void AdsWrapper::ShowPreviousCurrentBanner() {
    // Restoring is optional, and _previousBanner is not cleared by it.
    if (!RespawnPreviousBanner) return;
    switch (_previousBanner) {
        case CurrentBanner::Nothing: DebugLog("No Ad to show"); break;
        case CurrentBanner::Smart: ShowBanner(_prevoisAdSize, _prevoisAdPos); break;
        case CurrentBanner::Big: ShowBigBanner(_prevoisAdSize, _prevoisAdPos); break;
    }
    DebugLog("we will show their ads again");
}

void AdsWrapper::ShowInterstitial() { OrrinAdsManager::ShowInterstitialAd(); }

void AdsWrapper::ShowRewardedAd() {
    const bool handler = static_cast<bool>(LumenAdsHandler::Instance);
    DebugLog("id utha b paya kia? : " + (handler ? LumenAdsHandler::Instance->Rewarded_ID : std::string()));
    DebugLog(std::string("Rewarded is ready : ") +
             (handler && LumenAdsHandler::Instance->IsRewardedAvailable() ? "True" : "False"));
    // This check alone decides whether a video is shown; the handler above is only read for the
    // log.
    if (FirstAdNetwork::Shared().IsRewardedAvailable()) {
        // The video ends later, when this object may be gone, so the callback holds a Ref and
        // tests it before giving the reward.
        Ref<AdsWrapper> self(*this);
        OrrinAdsManager::ShowRewardedAd([self] {
            if (self) self->RewardedAdSuccessCalled();
        });
    } else {
        SetStatus("Show rewarded video not available popup");
    }
}

void AdsWrapper::RewardedAdSuccessCalled() {
    DebugLog("RewardedAdSuccessCalled");
    SetStatus("Implement your reward here OR call from here");
    RewardedAdManager::RewardedVideoWatched();
}

void AdsWrapper::RewardedAdNotAvailable() { DebugLog("rewarded ad not available, show UI accordingly"); }

// Both parameters are taken by value so that the coroutine keeps its own copies; a reference to
// the caller's temporary would dangle once the routine is suspended.
Routine AdsWrapper::WaitForSecondsAndExecuteRealTime(float waitTime, std::function<void()> action) {
    co_await Wait::RealSeconds(waitTime);
    action();
}

void AdsWrapper::TestingBannerButton() { ShowBanner(AdSize::Banner(), AdPosition::Top); }

void AdsWrapper::TestingBigBannerButton() { ShowBigBanner(AdSize::MediumRectangle(), AdPosition::Top); }

// Goes straight to the ad manager: no other banner is hidden first and _currentBanner does not
// change.
void AdsWrapper::ThoraAlagSeCallKAro() { OrrinAdsManager::ShowRectBanner(AdSize::MediumRectangle(), AdPosition::Top); }

void AdsWrapper::SetStatus(const std::string& text) {
    // The label is optional; without one the text is dropped.
    if (_txtStatus) _txtStatus->text = text;
}

void AdsWrapper::Describe(TypeInfo<AdsWrapper>& t) {
    t.base<Behaviour>()
        .field("_txtStatus", &AdsWrapper::_txtStatus)
        .field("RespawnPreviousBanner", &AdsWrapper::RespawnPreviousBanner)
        .field("_currentBanner", &AdsWrapper::_currentBanner)
        .field("_previousBanner", &AdsWrapper::_previousBanner)
        .field("_prevoisAdSize", &AdsWrapper::_prevoisAdSize)
        .field("_prevoisAdPos", &AdsWrapper::_prevoisAdPos)
        .method("ShowBanner", &AdsWrapper::ShowBanner)
        .method("ShowBigBanner", &AdsWrapper::ShowBigBanner)
        .method("HideBanner", &AdsWrapper::HideBanner)
        .method("HideBigBanner", &AdsWrapper::HideBigBanner)
        .method("HideAllBanner", &AdsWrapper::HideAllBanner)
        .method("HideCurrentBanner", &AdsWrapper::HideCurrentBanner)
        .method("ShowPreviousCurrentBanner", &AdsWrapper::ShowPreviousCurrentBanner)
        .method("ShowInterstitial", &AdsWrapper::ShowInterstitial)
        .method("ShowRewardedAd", &AdsWrapper::ShowRewardedAd)
        .method("RewardedAdSuccessCalled", &AdsWrapper::RewardedAdSuccessCalled)
        .method("RewardedAdNotAvailable", &AdsWrapper::RewardedAdNotAvailable)
        .method("TestingBannerButton", &AdsWrapper::TestingBannerButton)
        .method("TestingBigBannerButton", &AdsWrapper::TestingBigBannerButton)
        .method("ThoraAlagSeCallKAro", &AdsWrapper::ThoraAlagSeCallKAro)
        .staticField("instance", &AdsWrapper::instance)
        .staticField("ConsentValue", &AdsWrapper::ConsentValue);
}

HG_REGISTER_TYPE(AdsWrapper)

}  // namespace hg

/*
 * Takes an ad of the second network from load to show to result. A load names this object as
 * listener, the loaded callback goes straight on to the show, and the end of the show sets game
 * time running and reports a finished rewarded video to the façade. The first network's app-open
 * ads are held back on the way, and completion schedules their return.
 */
#include "ads/LumenAdsHandler.h"

#include "ads/AdsWrapper.h"
#include "platform/ads/FirstAdNetwork.h"
#include "platform/prefs/Prefs.h"

namespace hg {

void LumenAdsHandler::OnCreate() {
    // A later copy stops here, so the network is set up only from the instance that was kept.
    if (!SceneObject::KeepFirstInstance(Instance, *this)) return;
    SecondAdNetwork& sdk = SecondAdNetwork::Shared();
    if (sdk.IsInitialized()) {
        DebugLog("Advertisement is Initialized");
        return;
    }
    // Ids set in the scene win; the configuration fills in only an empty one. This must come
    // before _gameId is chosen, or an empty id would be passed on.
    if (_androidGameId.empty()) _androidGameId = sdk.ConfiguredGameId(false);
    if (_iOSGameId.empty()) _iOSGameId = sdk.ConfiguredGameId(true);
    _gameId = RunningOnIPhone() ? _iOSGameId : _androidGameId;
    // Requests carry the consent the player gave, as the first network's do.
    sdk.Initialize(_gameId, _testMode, Prefs::GetInt(AdsWrapper::ConsentValue, 0) == 1);
}

bool LumenAdsHandler::IsRewardedAvailable() const { return SecondAdNetwork::Shared().IsReady(Rewarded_ID); }

void LumenAdsHandler::LoadInerstitialAd() {
    if (!SecondAdNetwork::Shared().Load(Interstitial_ID, *this)) DebugLog("Unable to load Lumen Interstitial Ad");
}

void LumenAdsHandler::LoadRewardedAd() {
    // Blocked before the load is requested, so the block already holds while the video is on its
    // way.
    FirstAdNetwork::Shared().SetAppOpenAllowed(false);
    if (!SecondAdNetwork::Shared().Load(Rewarded_ID, *this)) DebugLog("Problem loading Rewarded_Android");
}

void LumenAdsHandler::OnLumenAdsAdLoaded(std::string placementId) {
    // Repeated here because LoadInerstitialAd does not set the block itself; this line covers both
    // placements.
    FirstAdNetwork::Shared().SetAppOpenAllowed(false);
    DebugLog("OnLumenAdsAdLoaded");
    // The placement that loaded is the one shown, so one callback serves interstitials and
    // rewarded videos alike.
    SecondAdNetwork::Shared().Show(placementId, *this);
}

void LumenAdsHandler::OnLumenAdsFailedToLoad(std::string placementId, AdLoadError error, std::string message) {
    DebugLog("Error showing Ad Unit " + placementId + ": " + AdLoadErrorName(error) + " - " + message);
}

void LumenAdsHandler::OnLumenAdsShowStart(std::string) {
    DebugLog("OnLumenAdsShowStart");
    // Set together with the freeze, so that the failure handler can tell whether an ad stopped the
    // clock.
    showing = true;
    Time::SetTimeScale(0);
}

void LumenAdsHandler::OnLumenAdsShowClick(std::string) { DebugLog("OnLumenAdsShowClick"); }

// A failure before the show started finds `showing` false and leaves the time scale alone, so a
// pause the game made for itself is not undone.
void LumenAdsHandler::OnLumenAdsShowFailure(std::string, AdShowError, std::string) {
    DebugLog("OnLumenAdsShowFailure");
    // An ad that broke off after it froze the game must not leave it frozen.
    if (showing) {
        showing = false;
        Time::SetTimeScale(1);
    }
}

void LumenAdsHandler::OnLumenAdsShowComplete(std::string placementId, AdShowCompletion state) {
    DebugLog(std::string("OnLumenAdsShowComplete ") + AdShowCompletionName(state));
    DebugLog("Lumen Ads Show Complete for " + placementId);
    // Both conditions are needed: an interstitial that ran to its end earns nothing, nor does a
    // rewarded video that ended in another state.
    if (placementId == Rewarded_ID && state == AdShowCompletion::Completed) {
        DebugLog("rewared Player");
        if (AdsWrapper::instance) AdsWrapper::instance->RewardedAdSuccessCalled();
    }
    showing = false;
    Time::SetTimeScale(1);
    // The method is given by name, so the string has to match the entry in Describe.
    CallLater("Lateee", 3);
}

void LumenAdsHandler::Lateee() { FirstAdNetwork::Shared().SetAppOpenAllowed(true); }

// The private overrides from here on are the network's way in. Each one only forwards to its
// public handler, so changes in behaviour belong in the handlers.
void LumenAdsHandler::OnAdLoaded(const std::string& placementId) { OnLumenAdsAdLoaded(placementId); }

void LumenAdsHandler::OnAdFailedToLoad(const std::string& placementId, AdLoadError error, const std::string& message) {
    OnLumenAdsFailedToLoad(placementId, error, message);
}

void LumenAdsHandler::OnAdShowStart(const std::string& placementId) { OnLumenAdsShowStart(placementId); }

void LumenAdsHandler::OnAdShowFailure(const std::string& placementId, AdShowError error, const std::string& message) {
    OnLumenAdsShowFailure(placementId, error, message);
}

void LumenAdsHandler::OnAdShowComplete(const std::string& placementId, AdShowCompletion state) {
    OnLumenAdsShowComplete(placementId, state);
}

void LumenAdsHandler::Describe(TypeInfo<LumenAdsHandler>& t) {
    // The two failure callbacks take three arguments, more than an operation by name
    // can; the network reaches them through its listeners.
    t.base<Behaviour>()
        .field("_androidGameId", &LumenAdsHandler::_androidGameId)
        .field("_iOSGameId", &LumenAdsHandler::_iOSGameId)
        .field("_gameId", &LumenAdsHandler::_gameId)
        .field("_testMode", &LumenAdsHandler::_testMode)
        .field("Rewarded_ID", &LumenAdsHandler::Rewarded_ID)
        .field("Interstitial_ID", &LumenAdsHandler::Interstitial_ID)
        .method("IsRewardedAvailable", &LumenAdsHandler::IsRewardedAvailable)
        .method("LoadInerstitialAd", &LumenAdsHandler::LoadInerstitialAd)
        .method("LoadRewardedAd", &LumenAdsHandler::LoadRewardedAd)
        .method("OnLumenAdsAdLoaded", &LumenAdsHandler::OnLumenAdsAdLoaded)
        .method("OnLumenAdsShowStart", &LumenAdsHandler::OnLumenAdsShowStart)
        .method("OnLumenAdsShowClick", &LumenAdsHandler::OnLumenAdsShowClick)
        .method("OnLumenAdsShowComplete", &LumenAdsHandler::OnLumenAdsShowComplete)
        .method("Lateee", &LumenAdsHandler::Lateee)
        .staticField("Instance", &LumenAdsHandler::Instance);
}

HG_REGISTER_TYPE(LumenAdsHandler)

}  // namespace hg

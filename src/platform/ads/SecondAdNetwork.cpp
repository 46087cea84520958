/*
 * Plays the part of an ad network that loads ads by placement, on request, and reports to listener
 * objects. LoadFor puts an entry into the placement map, Advance times it and makes it ready or
 * fails it, and ShowFor removes it and covers the screen, so each show needs a load of its own.
 * Listeners are kept as object ids and looked up only when there is something to tell them, so no
 * pointer to one is held between frames. Loads and shows need an earlier Initialize with a
 * configured game id.
 */
#include "platform/ads/SecondAdNetwork.h"

#include <map>
#include <utility>

#include "platform/ads/internal/AdNetworkSystem.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"

namespace hg {

namespace {
// An entry lives from the load request until the ad is shown, finds no fill or has its fill
// switched off. A placement without an entry counts as not loaded.
struct Placement {
    AdKind kind = AdKind::Interstitial;
    bool ready = false;  // loaded; else loading
    float loadingSeconds = 0;
    ObjectId listener;
};

// The cast gives null for an object that does not implement the interface, as well as for a null
// pointer, so callers must test the result.
AdLoadListener* LoadListenerOf(ObjectId id) { return dynamic_cast<AdLoadListener*>(FindObject(id)); }
AdShowListener* ShowListenerOf(ObjectId id) { return dynamic_cast<AdShowListener*>(FindObject(id)); }
}  // namespace

const char* AdLoadErrorName(AdLoadError error) {
    switch (error) {
        case AdLoadError::NotInitialized: return "NotInitialized";
        case AdLoadError::InvalidArgument: return "InvalidArgument";
        case AdLoadError::NoFill: return "NoFill";
    }
    return "Unknown";
}

const char* AdShowErrorName(AdShowError error) {
    switch (error) {
        case AdShowError::NotInitialized: return "NotInitialized";
        case AdShowError::NotReady: return "NotReady";
        case AdShowError::AlreadyShowing: return "AlreadyShowing";
        case AdShowError::VideoPlayerError: return "VideoPlayerError";
    }
    return "Unknown";
}

const char* AdShowCompletionName(AdShowCompletion state) {
    return state == AdShowCompletion::Completed ? "Completed" : "Skipped";
}

struct SecondAdNetwork::Impl {
    explicit Impl(AdNetworkSystem& system) : system(system) {}

    AdNetworkSystem& system;
    bool initialized = false;
    bool consent = false;
    // std::less<> lets find take a string_view without building a string first.
    std::map<std::string, Placement, std::less<>> placements;

    const AdsConfig::Second& Config() const { return system.Config().second; }

    // The id is captured by copy because the delivery runs later, when the map entry it came from
    // may be gone. The two failure methods below rely on the same.
    void Loaded(const std::string& placementId, ObjectId listener) {
        system.Deliver([placementId, listener] {
            if (AdLoadListener* l = LoadListenerOf(listener)) l->OnAdLoaded(placementId);
        });
    }

    void LoadFailed(const std::string& placementId, ObjectId listener, AdLoadError error, std::string message) {
        system.Deliver([placementId, listener, error, message = std::move(message)] {
            if (AdLoadListener* l = LoadListenerOf(listener)) l->OnAdFailedToLoad(placementId, error, message);
        });
    }

    void ShowFailed(const std::string& placementId, ObjectId listener, AdShowError error, std::string message) {
        system.Deliver([placementId, listener, error, message = std::move(message)] {
            if (AdShowListener* l = ShowListenerOf(listener)) l->OnAdShowFailure(placementId, error, message);
        });
    }

    // Called when the covering ad ends, and calls the listener directly instead of through
    // Deliver. A video that breaks off is reported as a failure even though its start was
    // announced before.
    void Closed(const std::string& placementId, ObjectId listener, AdShowOutcome outcome) {
        AdShowListener* l = ShowListenerOf(listener);
        if (!l) return;
        switch (outcome) {
            case AdShowOutcome::Watched: l->OnAdShowComplete(placementId, AdShowCompletion::Completed); break;
            case AdShowOutcome::Skipped: l->OnAdShowComplete(placementId, AdShowCompletion::Skipped); break;
            case AdShowOutcome::FailsAfterStart:
                l->OnAdShowFailure(placementId, AdShowError::VideoPlayerError, "the video stopped playing");
                break;
        }
    }
};

SecondAdNetwork::SecondAdNetwork(AdNetworkSystem& system) : impl(std::make_unique<Impl>(system)) {}

SecondAdNetwork::~SecondAdNetwork() = default;

SecondAdNetwork& SecondAdNetwork::Shared() { return AdNetworkSystem::Current().second; }

// The request is recorded before the id is checked, so a refused id still shows up among the
// requests. A refusal leaves `initialized` false, and a later call with a configured id can still
// succeed. `testMode` changes only the log line.
void SecondAdNetwork::Initialize(const std::string& gameId, bool testMode, bool consent) {
    if (impl->initialized) return;
    impl->system.Record(AdNetwork::Second, AdRequestKind::Initialize, gameId, consent);
    // The test for an empty id comes first because a configured id may itself be empty, and ""
    // would then match it.
    const bool known = !gameId.empty() && (gameId == impl->Config().androidGameId || gameId == impl->Config().iPhoneGameId);
    if (!known) {
        Log::Warning("second ad network: game id \"" + MaskIdentifier(gameId) + "\" is none of " +
                     Content::Label(kAdsConfigPath) + "'s game ids; the network stays off");
        return;
    }
    impl->initialized = true;
    impl->consent = consent;
    Log::Info("second ad network: initialized for game " + MaskIdentifier(gameId) + (testMode ? " in test mode" : "") +
              (consent ? " with the user's ad consent" : " without ad consent"));
}

bool SecondAdNetwork::IsInitialized() const { return impl->initialized; }

std::string SecondAdNetwork::ConfiguredGameId(bool iPhone) const {
    return iPhone ? impl->Config().iPhoneGameId : impl->Config().androidGameId;
}

// Returns false only when no request goes out, that is before initialization or for an empty name,
// and the listener then hears nothing. An unknown placement returns true and its failure reaches
// the listener by delivery.
bool SecondAdNetwork::LoadFor(std::string_view placementId, ObjectId listener) {
    if (!impl->initialized || placementId.empty()) return false;
    const std::string id(placementId);
    impl->system.Record(AdNetwork::Second, AdRequestKind::Load, id, impl->consent);
    auto configured = impl->Config().placements.find(placementId);
    if (configured == impl->Config().placements.end()) {
        impl->LoadFailed(id, listener, AdLoadError::InvalidArgument,
                         "placement \"" + id + "\" is not one of " + Content::Label(kAdsConfigPath) + "'s");
        return true;
    }
    // try_emplace leaves an existing entry alone: asking again during a load keeps the time
    // already counted and only swaps the listener, so the earlier one is not told. If the ad is
    // ready already, the new listener gets its answer without another load.
    auto [it, added] = impl->placements.try_emplace(id, Placement{configured->second});
    it->second.listener = listener;
    if (!added && it->second.ready) impl->Loaded(id, listener);
    return true;
}

bool SecondAdNetwork::IsReady(std::string_view placementId) const {
    auto it = impl->placements.find(placementId);
    return it != impl->placements.end() && it->second.ready;
}

// The checks run in a fixed order and the first that fails names the error: a placement that is
// not loaded reports NotReady even while another ad covers the screen.
void SecondAdNetwork::ShowFor(std::string_view placementId, ObjectId listener) {
    const std::string id(placementId);
    if (!impl->initialized) {
        impl->ShowFailed(id, listener, AdShowError::NotInitialized, "the network is not initialized");
        return;
    }
    auto it = impl->placements.find(placementId);
    if (it == impl->placements.end() || !it->second.ready) {
        impl->ShowFailed(id, listener, AdShowError::NotReady, "placement \"" + id + "\" is not loaded");
        return;
    }
    // The entry is kept in this case, so the loaded ad can still be shown once the screen is free.
    if (impl->system.IsCovered()) {
        impl->ShowFailed(id, listener, AdShowError::AlreadyShowing, "another ad is on the screen");
        return;
    }
    impl->system.Record(AdNetwork::Second, AdRequestKind::Show, id, impl->consent);
    // Copied out first, because erasing the entry makes `it` invalid.
    const AdKind kind = it->second.kind;
    impl->placements.erase(it);
    // Queued before Cover is called, so the start is already on its way to the listener before the
    // ad can end.
    impl->system.Deliver([id, listener] {
        if (AdShowListener* l = ShowListenerOf(listener)) l->OnAdShowStart(id);
    });
    Impl* state = impl.get();  // the network outlives every delivery of its launch
    impl->system.Cover(AdNetwork::Second, kind,
                       [state, id, listener](AdShowOutcome outcome) { state->Closed(id, listener, outcome); });
}

// Needs no test for initialization, since only LoadFor adds entries and it refuses to before then.
// Entries are erased during the walk, so each branch sets the iterator itself.
void SecondAdNetwork::Advance(float realSeconds) {
    for (auto it = impl->placements.begin(); it != impl->placements.end();) {
        Placement& p = it->second;
        const bool fill = impl->system.Fill(AdNetwork::Second, p.kind);
        if (p.ready) {
            // The listener is not told when a loaded ad is dropped this way; it finds out through
            // NotReady at the next show.
            it = fill ? std::next(it) : impl->placements.erase(it);  // switched off: nothing left to serve
            continue;
        }
        p.loadingSeconds += realSeconds;
        const AdKindConfig& k = p.kind == AdKind::Interstitial ? impl->Config().interstitial : impl->Config().rewarded;
        // The margin absorbs rounding in the summed frame times. With a load time of 1 and frames
        // of 0.5 seconds, the first call leaves 0.5 and goes on waiting, and the second reaches 1
        // and settles the load.
        if (p.loadingSeconds + 1e-4f < k.loadSeconds) {
            ++it;
            continue;
        }
        // Fill counts only at this moment: an ad whose fill was off while loading but is on now
        // still becomes ready.
        if (fill) {
            p.ready = true;
            impl->Loaded(it->first, p.listener);
            ++it;
        } else {
            // Must come before the erase, because the name and the listener are read from the
            // entry.
            impl->LoadFailed(it->first, p.listener, AdLoadError::NoFill, "no ad to serve");
            it = impl->placements.erase(it);
        }
    }
}

}  // namespace hg

#pragma once
// The second ad network's client: placements loaded and shown one at a time, with
// listeners told how each load and show went. This build talks to a test network
// whose game ids, placements, fill and timing come from content/config/ads.json.
//
// One network per launch (Shared()). Listener calls come later in a frame, on the
// main thread, never inside the call that caused them; a listener destroyed in the
// meantime is simply not called. A shown ad covers the screen and closes after the
// configured seconds of real time, whatever the game's time scale.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/ads/AdTypes.h"
#include "platform/core/Object.h"

namespace hg {

class AdNetworkSystem;

enum class AdLoadError { NotInitialized, InvalidArgument, NoFill };
enum class AdShowError { NotInitialized, NotReady, AlreadyShowing, VideoPlayerError };
enum class AdShowCompletion { Skipped = 0, Completed = 1 };
HG_ENUM_NAMES(AdShowCompletion, {"Skipped", 0}, {"Completed", 1})
const char* AdLoadErrorName(AdLoadError error);        // "NoFill", ...
const char* AdShowErrorName(AdShowError error);        // "NotReady", ...
const char* AdShowCompletionName(AdShowCompletion state);  // "Skipped", "Completed"

class AdLoadListener {
public:
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, AdLoadError error,
                                  const std::string& message) = 0;

protected:
    ~AdLoadListener() = default;
};

class AdShowListener {
public:
    virtual void OnAdShowStart(const std::string& placementId) = 0;
    // Before the start (nothing loaded, another ad up) or after it (the video broke off).
    virtual void OnAdShowFailure(const std::string& placementId, AdShowError error,
                                 const std::string& message) = 0;
    virtual void OnAdShowComplete(const std::string& placementId, AdShowCompletion state) = 0;

protected:
    ~AdShowListener() = default;
};

class SecondAdNetwork {
public:
    // The running launch's network.
    static SecondAdNetwork& Shared();

    // Starts the network for `gameId`, which must be one of the configured game ids
    // (ConfiguredGameId); another id is logged (masked) and leaves the network off.
    // Every later request carries `consent`.
    void Initialize(const std::string& gameId, bool testMode, bool consent);
    bool IsInitialized() const;
    // The game id configured for this platform or the other one.
    std::string ConfiguredGameId(bool iPhone) const;

    // Loads `placementId`; the listener hears OnAdLoaded or OnAdFailedToLoad. False,
    // with no listener call, when the request is refused at once: the network is not
    // initialized or the placement id is empty.
    template <class L>
        requires std::is_base_of_v<Object, L> && std::is_base_of_v<AdLoadListener, L>
    bool Load(std::string_view placementId, L& listener) {
        return LoadFor(placementId, listener.Id());
    }
    bool IsReady(std::string_view placementId) const;  // loaded and not yet shown
    // Shows a loaded placement: OnAdShowStart, then, when it closes, OnAdShowComplete
    // or OnAdShowFailure.
    template <class L>
        requires std::is_base_of_v<Object, L> && std::is_base_of_v<AdShowListener, L>
    void Show(std::string_view placementId, L& listener) {
        ShowFor(placementId, listener.Id());
    }

    SecondAdNetwork(const SecondAdNetwork&) = delete;
    SecondAdNetwork& operator=(const SecondAdNetwork&) = delete;
    ~SecondAdNetwork();

private:
    friend class AdNetworkSystem;
    struct Impl;
    void Advance(float realSeconds);  // loads and timers, once a frame
    explicit SecondAdNetwork(AdNetworkSystem& system);
    bool LoadFor(std::string_view placementId, ObjectId listener);
    void ShowFor(std::string_view placementId, ObjectId listener);
    std::unique_ptr<Impl> impl;
};

}  // namespace hg

#pragma once
// The first ad network's client: two banner slots, interstitials and rewarded videos.
// This build talks to a test network whose fill and timing come from
// content/config/ads.json (see TestAdNetworks.h for what scenarios change).
//
// One network per launch (Shared()); nothing is sent before Initialize. Once
// initialized it keeps one interstitial and one rewarded video loaded whenever the
// network has one to serve; each load takes its configured seconds of real time.
// Callbacks come later in a frame, on the main thread, never inside the call that
// caused them. A shown interstitial or video covers the screen and closes after the
// configured seconds of real time, whatever the game's time scale.
#include <array>
#include <functional>
#include <memory>

#include "platform/ads/AdTypes.h"

namespace hg {

class AdNetworkSystem;

class FirstAdNetwork {
public:
    // The running launch's network.
    static FirstAdNetwork& Shared();

    // Every later request carries `consent` (the user's answer to the consent dialog).
    // `onInitialized` runs once, later in this frame.
    void Initialize(bool consent, std::function<void()> onInitialized);
    bool IsInitialized() const;
    bool Consent() const;

    // Banner slots. Showing a slot that is up moves it to the new size and position.
    // Requests before Initialize are dropped (the network is not there yet).
    void ShowBanner(AdSize size, AdPosition position);
    void HideBanner();
    void ShowLargeBanner(AdSize size, AdPosition position);
    void HideLargeBanner();
    std::array<BannerView, 2> Banners() const;  // [Normal, Large]

    // True only while an ad of that kind is loaded and not yet shown.
    bool IsInterstitialAvailable() const;
    bool IsRewardedAvailable() const;
    // Shows the loaded ad; nothing happens when none is loaded or another full-screen
    // ad covers the screen.
    void ShowInterstitial();
    // `onRewarded` runs when the video closes after being watched to the end; a video
    // skipped or broken off runs nothing.
    void ShowRewarded(std::function<void()> onRewarded);

    // The app-open ad manager's switch: whether an app-open ad may be shown now.
    // On at launch.
    void SetAppOpenAllowed(bool allowed);
    bool AppOpenAllowed() const;

    FirstAdNetwork(const FirstAdNetwork&) = delete;
    FirstAdNetwork& operator=(const FirstAdNetwork&) = delete;
    ~FirstAdNetwork();

private:
    friend class AdNetworkSystem;
    struct Impl;
    void Advance(float realSeconds);  // loads and timers, once a frame
    explicit FirstAdNetwork(AdNetworkSystem& system);
    std::unique_ptr<Impl> impl;
};

}  // namespace hg

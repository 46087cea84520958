/*
 * Plays the part of an ad network whose full-screen ads load by themselves: each frame's Advance
 * takes each kind from idle through loading to ready, and showing it or switching its fill off
 * returns it to idle. The shared AdNetworkSystem supplies the config and the fill, records the
 * requests, delivers the initialization callback and covers the screen. Initialize has to come
 * first and takes effect only when its delivery runs; until then banners and shows are dropped and
 * Advance does nothing. Banners are plain stored state outside the loading cycle.
 */
#include "platform/ads/FirstAdNetwork.h"

#include <utility>

#include "platform/ads/internal/AdNetworkSystem.h"
#include "platform/core/Log.h"

namespace hg {

namespace {
enum class LoadState { Idle, Loading, Ready };

// `loadingSeconds` has a meaning only in the Loading state; it is set back to 0 whenever a load
// starts.
struct KindSlot {
    AdKind kind;
    LoadState state = LoadState::Idle;
    float loadingSeconds = 0;
};
}  // namespace

struct FirstAdNetwork::Impl {
    explicit Impl(AdNetworkSystem& system) : system(system) {}

    AdNetworkSystem& system;
    bool initialized = false;
    // True between Initialize and its delivery, so that a second Initialize in that gap is ignored
    // although `initialized` is still false.
    bool initializing = false;
    bool consent = false;
    bool appOpenAllowed = true;
    // Indexed by the value of BannerSlot, and by plain 0 and 1 in the hide methods, so the order
    // must stay Normal, Large.
    std::array<BannerView, 2> banners{BannerView{BannerSlot::Normal}, BannerView{BannerSlot::Large}};
    KindSlot interstitial{AdKind::Interstitial};
    KindSlot rewarded{AdKind::Rewarded};

    const AdsConfig::First& Config() const { return system.Config().first; }

    const std::string& UnitOf(AdKind kind) const {
        return kind == AdKind::Interstitial ? Config().interstitialUnit : Config().rewardedUnit;
    }

    // Asks whether the network is initialized, not whether an ad is loaded. `what` is part of the
    // warning's key, so a banner and a rewarded video each get a warning of their own.
    bool Ready(const std::string& what) const {
        if (initialized) return true;
        Log::WarningOnce("first-ad-network-" + what,
                         "first ad network: a " + what + " was asked for before the network was initialized");
        return false;
    }

    void ShowSlot(BannerSlot slot, AdSize size, AdPosition position) {
        const bool large = slot == BannerSlot::Large;
        if (!Ready(large ? "large banner" : "banner")) return;
        system.Record(AdNetwork::First, large ? AdRequestKind::LargeBanner : AdRequestKind::Banner,
                      large ? Config().largeBannerUnit : Config().bannerUnit, consent);
        // Replaces the whole slot, which is how showing a visible banner moves it. Each such call
        // also records a new request.
        banners[static_cast<int>(slot)] = BannerView{slot, size, position, true};
    }

    // Takes at most one step per call. With a load time of 1 and frames of 0.25 seconds, the first
    // call only starts the load and the next four add up to 1, so the ad is ready on the fifth.
    void Advance(KindSlot& slot, float realSeconds) {
        const bool fill = system.Fill(AdNetwork::First, slot.kind);
        switch (slot.state) {
            case LoadState::Ready:
                if (!fill) slot.state = LoadState::Idle;  // switched off: nothing left to serve
                break;
            case LoadState::Idle:
                if (fill) {
                    slot.state = LoadState::Loading;
                    slot.loadingSeconds = 0;
                    system.Record(AdNetwork::First, AdRequestKind::Load, UnitOf(slot.kind), consent);
                }
                break;
            case LoadState::Loading: {
                slot.loadingSeconds += realSeconds;
                const AdKindConfig& k =
                    slot.kind == AdKind::Interstitial ? Config().interstitial : Config().rewarded;
                // The small margin makes up for rounding in the summed frame times: 0.99995 counts
                // as 1. Fill is looked at again here, so a load whose fill went off meanwhile ends
                // with nothing.
                if (slot.loadingSeconds + 1e-4f >= k.loadSeconds) slot.state = fill ? LoadState::Ready : LoadState::Idle;
                break;
            }
        }
    }

    // Shows the loaded ad of `slot`; `closed` hears how it ended.
    void Show(KindSlot& slot, std::function<void(AdShowOutcome)> closed) {
        if (!Ready(AdKindName(slot.kind))) return;
        if (slot.state != LoadState::Ready || system.IsCovered()) return;
        system.Record(AdNetwork::First, AdRequestKind::Show, UnitOf(slot.kind), consent);
        // The ad is used up as soon as it is shown, so availability turns false and the next
        // Advance can start loading a replacement.
        slot.state = LoadState::Idle;
        system.Cover(AdNetwork::First, slot.kind, std::move(closed));
    }
};

FirstAdNetwork::FirstAdNetwork(AdNetworkSystem& system) : impl(std::make_unique<Impl>(system)) {}

// Defined here, where Impl is complete; unique_ptr could not delete it from the header.
FirstAdNetwork::~FirstAdNetwork() = default;

FirstAdNetwork& FirstAdNetwork::Shared() { return AdNetworkSystem::Current().first; }

void FirstAdNetwork::Initialize(bool consent, std::function<void()> onInitialized) {
    // A repeated call is dropped whole: its consent is not taken over and its callback never runs.
    if (impl->initialized || impl->initializing) return;
    impl->initializing = true;
    impl->consent = consent;
    impl->system.Record(AdNetwork::First, AdRequestKind::Initialize, impl->Config().appId, consent);
    Log::Info("first ad network: initializing app " + MaskIdentifier(impl->Config().appId) +
              (consent ? " with the user's ad consent" : " without ad consent"));
    Impl* state = impl.get();  // the network outlives every delivery of its launch
    impl->system.Deliver([state, onInitialized = std::move(onInitialized)] {
        // Both flags change before the callback, so `onInitialized` can ask for banners at once.
        state->initializing = false;
        state->initialized = true;
        if (onInitialized) onInitialized();
    });
}

bool FirstAdNetwork::IsInitialized() const { return impl->initialized; }

bool FirstAdNetwork::Consent() const { return impl->consent; }

void FirstAdNetwork::ShowBanner(AdSize size, AdPosition position) {
    impl->ShowSlot(BannerSlot::Normal, size, position);
}

void FirstAdNetwork::HideBanner() { impl->banners[0].visible = false; }

void FirstAdNetwork::ShowLargeBanner(AdSize size, AdPosition position) {
    impl->ShowSlot(BannerSlot::Large, size, position);
}

void FirstAdNetwork::HideLargeBanner() { impl->banners[1].visible = false; }

std::array<BannerView, 2> FirstAdNetwork::Banners() const { return impl->banners; }

bool FirstAdNetwork::IsInterstitialAvailable() const { return impl->interstitial.state == LoadState::Ready; }

bool FirstAdNetwork::IsRewardedAvailable() const { return impl->rewarded.state == LoadState::Ready; }

void FirstAdNetwork::ShowInterstitial() {
    impl->Show(impl->interstitial, [](AdShowOutcome) {});
}

void FirstAdNetwork::ShowRewarded(std::function<void()> onRewarded) {
    // Skipped and broken-off videos also end up here, and are passed over without a reward.
    impl->Show(impl->rewarded, [onRewarded = std::move(onRewarded)](AdShowOutcome outcome) {
        if (outcome == AdShowOutcome::Watched && onRewarded) onRewarded();
    });
}

void FirstAdNetwork::SetAppOpenAllowed(bool allowed) { impl->appOpenAllowed = allowed; }

bool FirstAdNetwork::AppOpenAllowed() const { return impl->appOpenAllowed; }

void FirstAdNetwork::Advance(float realSeconds) {
    if (!impl->initialized) return;
    impl->Advance(impl->interstitial, realSeconds);
    impl->Advance(impl->rewarded, realSeconds);
}

}  // namespace hg

/*
 * Decides what the test ad networks serve and how a shown ad ends, and drives their timers and
 * callbacks once a frame. Process-wide settings made by scripts or tests are laid over the
 * configuration that each launch loads. Callbacks are queued through Deliver and run at the end of
 * LateUpdate, after the covering ad and both networks have moved on. The static TestAdNetworks
 * functions ask the running launch's system where there is one, and otherwise answer from the
 * settings or from defaults.
 */
#include "platform/ads/TestAdNetworks.h"

#include <SDL_platform.h>

#include <utility>

#include "platform/ads/internal/AdNetworkSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/assets/Content.h"

namespace hg {
namespace {

// What scenarios and tests set; it outlives launches.
struct Serving {
    bool scenarioMode = false;
    // An empty entry means nobody has decided, which differs from a stored false: only the empty
    // one lets Fill fall back to the mode and configuration.
    std::optional<bool> fill[2][2];  // [network][kind]
    std::optional<float> closeSeconds;
    AdShowOutcome outcome[2][2] = {};
};

Serving& ServingNow() {
    static Serving serving;
    return serving;
}

// The enum values index the two-by-two arrays in Serving directly, so both enums must keep to 0
// and 1 unless those arrays grow.
int Index(AdNetwork network) { return static_cast<int>(network); }
int Index(AdKind kind) { return static_cast<int>(kind); }

const AdKindConfig& KindConfig(const AdsConfig& config, AdNetwork network, AdKind kind) {
    const bool rewarded = kind == AdKind::Rewarded;
    if (network == AdNetwork::First) return rewarded ? config.first.rewarded : config.first.interstitial;
    return rewarded ? config.second.rewarded : config.second.interstitial;
}

}  // namespace

// ---- Shared types -----------------------------------------------------------------

void AdSize::Describe(TypeInfo<AdSize>& t) {
    t.field("width", &AdSize::width).field("height", &AdSize::height);
}

const char* AdNetworkName(AdNetwork network) { return network == AdNetwork::First ? "first" : "second"; }

const char* AdKindName(AdKind kind) { return kind == AdKind::Interstitial ? "interstitial" : "rewarded"; }

// Up to eight characters are starred out completely, since showing four would reveal half or more.
// From nine on the last four stay: "abcdefghij" becomes "******ghij". The length is always kept.
std::string MaskIdentifier(const std::string& identifier) {
    constexpr size_t kShown = 4;
    if (identifier.size() <= 2 * kShown) return std::string(identifier.size(), '*');
    return std::string(identifier.size() - kShown, '*') + identifier.substr(identifier.size() - kShown);
}

bool RunningOnIPhone() { return std::string_view(SDL_GetPlatform()) == "iOS"; }

// ---- The launch's networks --------------------------------------------------------

AdNetworkSystem::AdNetworkSystem(Engine&) : first(*this), second(*this) {
    // The members first and second are declared before config, so they are constructed while it
    // does not exist yet; their constructors must not read the configuration through the reference
    // they receive.
    std::vector<std::string> problems;
    config = LoadAdsConfig(problems);
    for (const std::string& problem : problems) Log::Error(problem);
    if (!problems.empty()) Log::Error("the test ad networks use defaults where " + Content::Label(kAdsConfigPath) + " failed");
}

AdNetworkSystem::~AdNetworkSystem() = default;

AdNetworkSystem* AdNetworkSystem::CurrentOrNull() { return Engine::Find<AdNetworkSystem>(); }

AdNetworkSystem& AdNetworkSystem::Current() {
    AdNetworkSystem* system = CurrentOrNull();
    HG_ASSERT(system != nullptr);
    return *system;
}

bool AdNetworkSystem::Fill(AdNetwork network, AdKind kind) const {
    const Serving& s = ServingNow();
    // This tests whether a value is present, not whether it is true, so an explicit "off" returns
    // false here even when the configuration would fill.
    if (auto set = s.fill[Index(network)][Index(kind)]) return *set;
    return !s.scenarioMode && KindConfig(config, network, kind).fill;
}

float AdNetworkSystem::CloseSeconds() const { return ServingNow().closeSeconds.value_or(config.closeSeconds); }

AdShowOutcome AdNetworkSystem::Outcome(AdNetwork network, AdKind kind) const {
    return ServingNow().outcome[Index(network)][Index(kind)];
}

void AdNetworkSystem::Record(AdNetwork network, AdRequestKind kind, std::string adUnit, bool consent) {
    requests.push_back(AdRequest{network, kind, std::move(adUnit), consent});
}

void AdNetworkSystem::Deliver(std::function<void()> call) { pending.push_back(std::move(call)); }

void AdNetworkSystem::Cover(AdNetwork network, AdKind kind, std::function<void(AdShowOutcome)> closed) {
    // One ad covers the screen at a time, across both networks; callers check IsCovered before
    // they get here.
    HG_ASSERT(!covering);
    // Close time and outcome are fixed at this moment, so changing the settings while an ad is up
    // affects only the next one.
    covering = Shown{FullScreenAdView{network, kind, CloseSeconds()}, Outcome(network, kind), std::move(closed)};
}

std::optional<FullScreenAdView> AdNetworkSystem::Covering() const {
    if (!covering) return std::nullopt;
    return covering->view;
}

void AdNetworkSystem::LateUpdate(float realSeconds) {
    if (covering) {
        // Deliveries run further down, so an ad covered by one of them starts counting in the next
        // update. At 3 s and 1/60 s steps it closes on about the 180th.
        covering->view.secondsLeft -= realSeconds;
        // Frames are whole 1/60 s steps: a close due within rounding closes now.
        if (covering->view.secondsLeft <= 1e-4f) {
            // The ad is taken out and covering is emptied before its callback is queued, so the
            // callback finds the screen free and may cover it again without tripping the assertion
            // in Cover.
            Shown closed = std::move(*covering);
            covering.reset();
            Deliver([closed = std::move(closed)] { closed.closed(closed.outcome); });
        }
    }
    // Both networks advance before the queue is taken, so whatever they queue here still runs in
    // this frame.
    first.Advance(realSeconds);
    second.Advance(realSeconds);
    // Calls a delivery asks for wait for the next one.
    std::vector<std::function<void()>> due;
    // Swapping also keeps the loop off the vector that Deliver appends to, which could reallocate
    // while a call is running.
    due.swap(pending);
    for (auto& call : due) call();
}

HG_REGISTER_SUBSYSTEM(AdNetworkSystem)

// ---- What scenarios and the screen ask ---------------------------------------------

void TestAdNetworks::SetScenarioMode(bool on) {
    // The whole struct is replaced, so fills, close time and outcomes set earlier are lost; choose
    // the mode first and the other settings afterwards.
    ServingNow() = Serving{};
    ServingNow().scenarioMode = on;
}

bool TestAdNetworks::ScenarioMode() { return ServingNow().scenarioMode; }

void TestAdNetworks::SetFill(AdNetwork network, AdKind kind, bool canServe) {
    ServingNow().fill[Index(network)][Index(kind)] = canServe;
}

bool TestAdNetworks::Fill(AdNetwork network, AdKind kind) {
    if (AdNetworkSystem* system = AdNetworkSystem::CurrentOrNull()) return system->Fill(network, kind);
    // Without a launch there is no configuration to consult, so an undecided fill reads as false
    // even outside scenario mode.
    return ServingNow().fill[Index(network)][Index(kind)].value_or(false);
}

void TestAdNetworks::SetCloseSeconds(float realSeconds) {
    HG_ASSERT(realSeconds > 0);
    ServingNow().closeSeconds = realSeconds;
}

float TestAdNetworks::CloseSeconds() {
    if (AdNetworkSystem* system = AdNetworkSystem::CurrentOrNull()) return system->CloseSeconds();
    return ServingNow().closeSeconds.value_or(AdsConfig{}.closeSeconds);
}

void TestAdNetworks::SetShowOutcome(AdNetwork network, AdKind kind, AdShowOutcome outcome) {
    ServingNow().outcome[Index(network)][Index(kind)] = outcome;
}

std::array<BannerView, 2> TestAdNetworks::Banners() {
    if (AdNetworkSystem* system = AdNetworkSystem::CurrentOrNull()) return system->first.Banners();
    return {BannerView{BannerSlot::Normal}, BannerView{BannerSlot::Large}};
}

bool TestAdNetworks::IsShowingFullScreenAd() {
    AdNetworkSystem* system = AdNetworkSystem::CurrentOrNull();
    return system && system->IsCovered();
}

std::optional<FullScreenAdView> TestAdNetworks::FullScreenAd() {
    AdNetworkSystem* system = AdNetworkSystem::CurrentOrNull();
    return system ? system->Covering() : std::nullopt;
}

const std::vector<AdRequest>& TestAdNetworks::Requests() {
    // A static empty list lets the function return a reference when no launch runs. During a
    // launch the reference points into the system and must not be kept beyond it.
    static const std::vector<AdRequest> none;
    AdNetworkSystem* system = AdNetworkSystem::CurrentOrNull();
    return system ? system->Requests() : none;
}

}  // namespace hg

#pragma once
// Inside the ads module: the launch's test ad networks, their configuration and the
// timers that load and close ads. Only the module's .cpp files include this.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/FirstAdNetwork.h"
#include "platform/ads/SecondAdNetwork.h"
#include "platform/ads/TestAdNetworks.h"
#include "platform/core/Subsystem.h"

namespace hg {

inline constexpr const char* kAdsConfigPath = "config/ads.json";

struct AdKindConfig {
    bool fill = false;        // the network has an ad of this kind to serve
    float loadSeconds = 1.0f;  // of real time, from request to loaded
};

struct AdsConfig {
    float closeSeconds = 3.0f;  // a shown full-screen ad closes after this much real time
    struct First {
        std::string appId;
        std::string bannerUnit, largeBannerUnit, interstitialUnit, rewardedUnit;
        AdKindConfig interstitial, rewarded;
    } first;
    struct Second {
        std::string androidGameId, iPhoneGameId;
        std::map<std::string, AdKind, std::less<>> placements;  // placement id -> kind
        AdKindConfig interstitial, rewarded;
    } second;
};

// Reads ads.json text; every problem is appended naming the file and the JSON place,
// and the value it concerns keeps its default.
AdsConfig ParseAdsConfig(std::string_view text, std::vector<std::string>& problems);
// Reads content/config/ads.json; a missing or broken file is one more problem.
AdsConfig LoadAdsConfig(std::vector<std::string>& problems);

class AdNetworkSystem final : public Subsystem {
public:
    explicit AdNetworkSystem(Engine& engine);
    ~AdNetworkSystem() override;

    static AdNetworkSystem& Current();
    static AdNetworkSystem* CurrentOrNull();

    void LateUpdate(float realSeconds) override;

    const AdsConfig& Config() const { return config; }
    bool Fill(AdNetwork network, AdKind kind) const;
    float CloseSeconds() const;
    AdShowOutcome Outcome(AdNetwork network, AdKind kind) const;

    void Record(AdNetwork network, AdRequestKind kind, std::string adUnit, bool consent);
    const std::vector<AdRequest>& Requests() const { return requests; }

    // Runs `call` in the next delivery (later in this frame, or in the next frame when
    // asked for during a delivery).
    void Deliver(std::function<void()> call);

    // Covers the screen with an ad; `closed` runs with its outcome when it closes.
    bool IsCovered() const { return covering.has_value(); }
    void Cover(AdNetwork network, AdKind kind, std::function<void(AdShowOutcome)> closed);
    std::optional<FullScreenAdView> Covering() const;

    FirstAdNetwork first;
    SecondAdNetwork second;

private:
    struct Shown {
        FullScreenAdView view;
        AdShowOutcome outcome = AdShowOutcome::Watched;
        std::function<void(AdShowOutcome)> closed;
    };
    AdsConfig config;
    std::vector<AdRequest> requests;
    std::vector<std::function<void()>> pending;
    std::optional<Shown> covering;
};

}  // namespace hg

#pragma once
// The test ad networks as a whole: what they may serve, and what they show now.
//
// By default both networks serve what content/config/ads.json says. Scenario mode
// (switched on by the scenario runner, and by a script's first `ads` line) starts
// with nothing to serve: no interstitial and no rewarded video on either network
// until a script says `ads first interstitial on`; banners always fill. What is set
// here holds for the whole process, across launches, until scenario mode is set again.
//
// Scenario command (registered here):
//   ads first|second interstitial|rewarded on|off
//   ads seconds N        a shown full-screen ad closes after N s of real time (N > 0)
#include <array>
#include <optional>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace hg {

// How a shown full-screen ad ends.
enum class AdShowOutcome {
    Watched,          // to the end: rewarded videos pay
    Skipped,          // closed early: no reward
    FailsAfterStart,  // the video breaks off after it started: reported as a show failure
};

class TestAdNetworks final {
public:
    TestAdNetworks() = delete;

    // On: nothing to serve until told. Off: the configuration again. Either way every
    // setting below goes back to its default.
    static void SetScenarioMode(bool on);
    static bool ScenarioMode();

    static void SetFill(AdNetwork network, AdKind kind, bool canServe);
    static bool Fill(AdNetwork network, AdKind kind);  // as the networks see it now
    static void SetCloseSeconds(float realSeconds);    // > 0
    static float CloseSeconds();
    static void SetShowOutcome(AdNetwork network, AdKind kind, AdShowOutcome outcome);  // default Watched

    // What the screen shows now (for drawing): both banner slots, and the full-screen
    // ad covering everything. Nothing while no launch runs.
    static std::array<BannerView, 2> Banners();
    static bool IsShowingFullScreenAd();
    static std::optional<FullScreenAdView> FullScreenAd();

    // Every request both networks sent in this launch, oldest first.
    static const std::vector<AdRequest>& Requests();
};

}  // namespace hg

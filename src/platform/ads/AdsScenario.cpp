// The scenario command `ads ...` and the validator's check of content/config/ads.json.
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ads/internal/AdNetworkSystem.h"
#include "platform/assets/ContentChecks.h"
#include "platform/core/ScenarioCommands.h"

namespace hg {
namespace {

constexpr const char* kUsage =
    "ads takes \"first|second interstitial|rewarded on|off\" or \"seconds N\" (N > 0)";

// Splits at runs of white space, so extra blanks between words do no harm, and blank text gives no
// words and ends in the usage error.
std::vector<std::string> Words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A script that sets what the networks serve starts from nothing to serve, even when
// the handler runs without the runner (which switches scenario mode on at the start).
void StartFromNothing() {
    // The test keeps a further `ads` line in the same script from switching the mode on again.
    if (!TestAdNetworks::ScenarioMode()) TestAdNetworks::SetScenarioMode(true);
}

// The words are checked in full before anything is changed, so a refused line leaves the networks
// as they were. Success returns an empty optional: the command sets state and has no check to hand
// back.
Result<std::optional<ScenarioCheck>> RunAds(std::string_view rest, ScenarioContext&) {
    const std::vector<std::string> w = Words(rest);
    if (w.size() == 2 && w[0] == "seconds") {
        float seconds = 0;
        auto [end, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), seconds);
        // from_chars stops at the first character that does not fit, so the end must be compared
        // too: "3s" reads as 3 with "s" left over and is refused. It also accepts "inf" and "nan",
        // which isfinite keeps out.
        if (ec != std::errc() || end != w[1].data() + w[1].size() || !std::isfinite(seconds) || seconds <= 0) {
            return Error{"ads seconds expects a number of seconds above 0, got \"" + w[1] + "\""};
        }
        StartFromNothing();
        TestAdNetworks::SetCloseSeconds(seconds);
        return std::optional<ScenarioCheck>{};
    }
    if (w.size() != 3) return Error{kUsage};
    if (w[0] != "first" && w[0] != "second") return Error{"ads: no network \"" + w[0] + "\" (first or second)"};
    if (w[1] != "interstitial" && w[1] != "rewarded") {
        return Error{"ads: no ad kind \"" + w[1] + "\" (interstitial or rewarded)"};
    }
    if (w[2] != "on" && w[2] != "off") return Error{"ads: expected on or off, got \"" + w[2] + "\""};
    StartFromNothing();
    // The words were checked above, so each "else" side here can only mean "second", "rewarded" or
    // "off".
    TestAdNetworks::SetFill(w[0] == "first" ? AdNetwork::First : AdNetwork::Second,
                            w[1] == "interstitial" ? AdKind::Interstitial : AdKind::Rewarded, w[2] == "on");
    return std::optional<ScenarioCheck>{};
}

const ScenarioCommandRegistrar adsCommand("ads", RunAds);
const ScenarioRunStartRegistrar adsScenarioMode([] { TestAdNetworks::SetScenarioMode(true); });

// The config itself is dropped; the check wants only the problems found on the way.
const ContentCheckRegistrar adsConfig("ads config", [](std::vector<std::string>& problems) {
    LoadAdsConfig(problems);
});

}  // namespace
}  // namespace hg

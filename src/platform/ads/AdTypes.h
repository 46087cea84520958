#pragma once
// What the two ad networks and the game say to each other: banner sizes and screen
// positions (the networks' own values), the networks and the kinds of full-screen ad,
// and what a request carries.
#include <string>

#include "platform/core/TypeRegistry.h"

namespace hg {

// A banner's size in density-independent pixels.
struct AdSize {
    int width = 0;
    int height = 0;

    static constexpr AdSize Banner() { return {320, 50}; }
    static constexpr AdSize MediumRectangle() { return {300, 250}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;

    static void Describe(TypeInfo<AdSize>& t);
};

// Where a banner sits on the screen; the numbers are the first network's.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5 };
HG_ENUM_NAMES(AdPosition, {"Top", 0}, {"Bottom", 1}, {"TopLeft", 2}, {"TopRight", 3}, {"BottomLeft", 4},
              {"BottomRight", 5})

enum class AdNetwork { First = 0, Second = 1 };
enum class AdKind { Interstitial = 0, Rewarded = 1 };  // the full-screen kinds
const char* AdNetworkName(AdNetwork network);          // "first", "second"
const char* AdKindName(AdKind kind);                   // "interstitial", "rewarded"

// The first network's two independent banner slots.
enum class BannerSlot { Normal = 0, Large = 1 };

// A banner slot as the screen shows it.
struct BannerView {
    BannerSlot slot = BannerSlot::Normal;
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool visible = false;
};

// A full-screen ad covering the screen until it closes.
struct FullScreenAdView {
    AdNetwork network = AdNetwork::First;
    AdKind kind = AdKind::Interstitial;
    float secondsLeft = 0;  // of real time until it closes
};

// One request a network sent out, with the consent it carried.
enum class AdRequestKind { Initialize, Banner, LargeBanner, Load, Show };
struct AdRequest {
    AdNetwork network = AdNetwork::First;
    AdRequestKind kind = AdRequestKind::Initialize;
    std::string adUnit;    // the app or game id, ad unit or placement it was for
    bool consent = false;  // the user's ad consent as given at initialization
};

// Identifiers as logs may show them: all but the last four characters masked, or
// all of them for identifiers of eight characters or fewer.
std::string MaskIdentifier(const std::string& identifier);

// The device is an iPhone (the second network keeps one game id per platform).
bool RunningOnIPhone();

}  // namespace hg

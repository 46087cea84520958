// The test networks' ads on the screen: each visible banner as a framed box at its
// position, at its size in dp at the display's density, and a full-screen ad covering
// everything, each saying what it stands for. The banners' areas are reserved on the
// display, so layouts that keep clear of ads do.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/TestAdNetworks.h"
#include "platform/core/ScreenOverlay.h"
#include "platform/input/Display.h"

namespace hg {

namespace {

Display::Area BannerArea(const BannerView& banner, Vec2 screen, float dp) {
    const Vec2 size(static_cast<float>(banner.size.width) * dp, static_cast<float>(banner.size.height) * dp);
    // Ads sit inside the safe area, as the networks place them.
    const Display::Area safe = Display::SafeArea();
    const Vec2 lo = safe.size.x > 0 ? safe.position : Vec2(0);
    const Vec2 hi = safe.size.x > 0 ? safe.position + safe.size : screen;
    float x = (lo.x + hi.x - size.x) / 2, y = lo.y;
    switch (banner.position) {
        case AdPosition::Top: break;
        case AdPosition::Bottom: y = hi.y - size.y; break;
        case AdPosition::TopLeft: x = lo.x; break;
        case AdPosition::TopRight: x = hi.x - size.x; break;
        case AdPosition::BottomLeft: x = lo.x, y = hi.y - size.y; break;
        case AdPosition::BottomRight: x = hi.x - size.x, y = hi.y - size.y; break;
    }
    return {Vec2(x, y), size};
}

void ReserveBanners(Vec2 screen, float dp, std::vector<Display::Area>& areas) {
    for (const BannerView& banner : TestAdNetworks::Banners()) {
        if (banner.visible) areas.push_back(BannerArea(banner, screen, dp));
    }
}

void AddTestAds(Vec2 screen, ScreenOverlayList& overlay) {
    const float dp = Display::Density();
    const Color fill{0.16f, 0.17f, 0.2f, 0.95f}, border{0.9f, 0.75f, 0.2f, 1}, ink{1, 1, 1, 1};
    const auto box = [&](Vec2 at, Vec2 size, std::string text, float textSize) {
        const float b = std::max(1.0f, 2 * dp);
        overlay.AddBox(at, size, border);
        overlay.AddBox(at + Vec2(b), size - Vec2(2 * b), fill);
        overlay.AddText(at, size, std::move(text), textSize, ink);
    };
    for (const BannerView& banner : TestAdNetworks::Banners()) {
        if (!banner.visible) continue;
        const Display::Area area = BannerArea(banner, screen, dp);
        box(area.position, area.size,
            "Test ad: " + std::string(banner.slot == BannerSlot::Large ? "large banner " : "banner ") +
                std::to_string(banner.size.width) + " x " + std::to_string(banner.size.height),
            std::min(area.size.y * 0.3f, 16 * dp));
    }
    if (auto ad = TestAdNetworks::FullScreenAd()) {
        const int seconds = static_cast<int>(std::ceil(std::max(0.0f, ad->secondsLeft)));
        box(Vec2(0), screen,
            std::string("Test ") + AdKindName(ad->kind) + " ad (" + AdNetworkName(ad->network) + " network)\ncloses in " +
                std::to_string(seconds) + " s",
            24 * dp);
    }
}
}  // namespace

HG_REGISTER_SCREEN_OVERLAY(TestAds, AddTestAds)
HG_REGISTER_SCREEN_RESERVATION(TestAds, ReserveBanners)

}  // namespace hg

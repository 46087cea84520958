// The test networks' ads on the screen: each visible banner as a framed box at its
// position, and a full-screen ad covering everything, each saying what it stands for.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/TestAdNetworks.h"
#include "platform/core/ScreenOverlay.h"

namespace hg {

namespace {
void AddTestAds(Vec2 screen, ScreenOverlayList& overlay) {
    // Banner sizes are in density-independent pixels; a phone held sideways is about
    // 360 of them tall.
    const float dp = std::min(screen.x, screen.y) / 360.0f;
    const Color fill{0.16f, 0.17f, 0.2f, 0.95f}, border{0.9f, 0.75f, 0.2f, 1}, ink{1, 1, 1, 1};
    const auto box = [&](Vec2 at, Vec2 size, std::string text, float textSize) {
        const float b = std::max(1.0f, 2 * dp);
        overlay.AddBox(at, size, border);
        overlay.AddBox(at + Vec2(b), size - Vec2(2 * b), fill);
        overlay.AddText(at, size, std::move(text), textSize, ink);
    };
    for (const BannerView& banner : TestAdNetworks::Banners()) {
        if (!banner.visible) continue;
        const float w = static_cast<float>(banner.size.width) * dp, h = static_cast<float>(banner.size.height) * dp;
        float x = (screen.x - w) / 2, y = 0;
        switch (banner.position) {
            case AdPosition::Top: break;
            case AdPosition::Bottom: y = screen.y - h; break;
            case AdPosition::TopLeft: x = 0; break;
            case AdPosition::TopRight: x = screen.x - w; break;
            case AdPosition::BottomLeft: x = 0, y = screen.y - h; break;
            case AdPosition::BottomRight: x = screen.x - w, y = screen.y - h; break;
        }
        box(Vec2(x, y), Vec2(w, h),
            "Test ad: " + std::string(banner.slot == BannerSlot::Large ? "large banner " : "banner ") +
                std::to_string(banner.size.width) + " x " + std::to_string(banner.size.height),
            std::min(h * 0.3f, 16 * dp));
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

}  // namespace hg

// What the test networks' ads put on the screen: a framed box saying what each one
// stands for, where the game placed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AdsTestSupport.h"
#include "platform/ads/FirstAdNetwork.h"
#include "platform/core/Core.h"
#include "platform/core/ScreenOverlay.h"
#include "platform/input/Display.h"
#include "platform/input/Input.h"

namespace hg::test {
namespace {

// The overlay of a screen 720 x 360 pixels (at the phone default, one pixel a
// density-independent pixel).
ScreenOverlayList OverlayNow() {
    // Set on each call, so the expected positions do not depend on a screen size left by another
    // test.
    Input::SetScreenSize(Vec2(720, 360));
    ScreenOverlayList overlay;
    ScreenOverlay::Fill(Input::ScreenSize(), overlay);
    return overlay;
}

TEST(TestAdOverlay, ABannerIsAFramedBoxOfItsSizeAtItsPositionNamingItself) {
    struct Case {
        AdPosition position;
        Vec2 topLeft;
    };
    // The banner is 320 x 50 on a screen of 720 x 360. Centred, it starts at (720 - 320) / 2 =
    // 200; at the right edge at 720 - 320 = 400; at the bottom at 360 - 50 = 310.
    const Case cases[] = {
        {AdPosition::Top, Vec2(200, 0)},          {AdPosition::Bottom, Vec2(200, 310)},
        {AdPosition::TopLeft, Vec2(0, 0)},        {AdPosition::TopRight, Vec2(400, 0)},
        {AdPosition::BottomLeft, Vec2(0, 310)},   {AdPosition::BottomRight, Vec2(400, 310)},
    };
    AdsContent content;
    SceneTestContext s(content.Options());
    FirstAdNetwork& network = FirstAdNetwork::Shared();
    network.Initialize(true, nullptr);
    s.Frames(1);
    EXPECT_TRUE(OverlayNow().Items().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        // Showing again moves the same slot, so the overlay keeps exactly three items: frame, fill
        // and text, in drawing order.
        network.ShowBanner(AdSize::Banner(), c.position);
        const ScreenOverlayList overlay = OverlayNow();
        ASSERT_EQ(overlay.Items().size(), 3u);
        const auto& frame = overlay.Items()[0];
        const auto& fill = overlay.Items()[1];
        const auto& text = overlay.Items()[2];
        EXPECT_EQ(frame.position, c.topLeft);
        EXPECT_EQ(frame.size, Vec2(320, 50));
        // The fill is inset by 2 pixels on each side, which leaves 320 - 4 = 316 by 50 - 4 = 46
        // and lets the frame show as a border.
        EXPECT_EQ(fill.position, c.topLeft + Vec2(2));
        EXPECT_EQ(fill.size, Vec2(316, 46));
        EXPECT_NE(frame.color, fill.color);
        EXPECT_EQ(text.position, c.topLeft);
        EXPECT_EQ(text.text, "Test ad: banner 320 x 50");
    }
    network.HideBanner();
    EXPECT_TRUE(OverlayNow().Items().empty());
}

// On a phone's screen a banner keeps its size in dp, so its pixels follow the density,
// and it sits inside the safe area, where the buttons are laid out clear of it.
TEST(TestAdOverlay, ABannerIsSizedInDpAtTheDensityInsideTheSafeAreaAndReserved) {
    AdsContent content;
    SceneTestContext s(content.Options());
    FirstAdNetwork& network = FirstAdNetwork::Shared();
    network.Initialize(true, nullptr);
    s.Frames(1);
    // Resets the display in a destructor, so it also happens when a failed ASSERT leaves the test
    // early and the density and insets do not leak into other tests.
    struct DisplayBack {
        ~DisplayBack() { Display::Reset(); }
    } displayBack;
    Input::SetScreenSize(Vec2(2400, 1080));
    Display::SetDensity(2.5f);
    // The insets are in dp, so at density 2.5 the 40 on the left become 100 pixels and the 10 at
    // the bottom become 25.
    Display::SetSafeInsets({40, 0, 0, 10});
    network.ShowLargeBanner(AdSize::MediumRectangle(), AdPosition::TopRight);
    network.ShowBanner(AdSize::Banner(), AdPosition::BottomLeft);
    ScreenOverlayList overlay;
    ScreenOverlay::Fill(Input::ScreenSize(), overlay);
    // Two banners with three items each.
    ASSERT_EQ(overlay.Items().size(), 6u);
    const std::vector<Display::Area> reserved = Display::Reserved();
    ASSERT_EQ(reserved.size(), 2u);
    // Each reserved area must match a drawn box exactly in position and size, so the layout keeps
    // clear of what is really on the screen.
    for (const Display::Area& area : reserved) {
        const bool drawn = std::any_of(overlay.Items().begin(), overlay.Items().end(), [&](const auto& item) {
            return item.position == area.position && item.size == area.size;
        });
        EXPECT_TRUE(drawn);
    }
    // The order of the reserved areas is not assumed; the taller one is the large banner.
    const Display::Area large = reserved[0].size.y > reserved[1].size.y ? reserved[0] : reserved[1];
    const Display::Area small = reserved[0].size.y > reserved[1].size.y ? reserved[1] : reserved[0];
    // At 2.5 pixels per dp, 300 x 250 becomes 750 x 625 and 320 x 50 becomes 800 x 125. The large
    // one ends at the right edge, at x = 1650; the small one starts at the left inset of 100 and
    // sits above the bottom inset, at y = 930.
    EXPECT_EQ(large.size, Vec2(750, 625));
    EXPECT_EQ(large.position, Vec2(2400 - 750, 0));
    EXPECT_EQ(small.size, Vec2(800, 125));
    EXPECT_EQ(small.position, Vec2(100, 1080 - 25 - 125));
}

TEST(TestAdOverlay, AFullScreenAdCoversTheScreenAndCountsDownItsSeconds) {
    AdsContent content;
    SceneTestContext s(content.Options());
    FirstAdNetwork& network = FirstAdNetwork::Shared();
    network.Initialize(true, nullptr);
    s.Simulate(0.6);
    // Set before the show, so the countdown starts at 3 instead of the configured 2.
    TestAdNetworks::SetCloseSeconds(3);
    network.ShowInterstitial();
    ASSERT_TRUE(TestAdNetworks::IsShowingFullScreenAd());

    ScreenOverlayList overlay = OverlayNow();
    ASSERT_EQ(overlay.Items().size(), 3u);
    EXPECT_EQ(overlay.Items()[0].position, Vec2(0));
    EXPECT_EQ(overlay.Items()[0].size, Vec2(720, 360));
    EXPECT_EQ(overlay.Items()[2].text, "Test interstitial ad (first network)\ncloses in 3 s");
    // 1.5 s of the 3 s are left, and the text says 2: the fraction is not cut off to 1.
    s.Simulate(1.5);
    overlay = OverlayNow();
    ASSERT_EQ(overlay.Items().size(), 3u);
    EXPECT_EQ(overlay.Items()[2].text, "Test interstitial ad (first network)\ncloses in 2 s");
}

}  // namespace
}  // namespace hg::test

// What the test networks' ads put on the screen: a framed box saying what each one
// stands for, where the game placed it.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "platform/ads/FirstAdNetwork.h"
#include "platform/core/Core.h"
#include "platform/core/ScreenOverlay.h"

namespace hg::test {
namespace {

// The overlay of a screen 720 x 360 pixels (one pixel a density-independent pixel).
ScreenOverlayList OverlayNow() {
    ScreenOverlayList overlay;
    ScreenOverlay::Fill(Vec2(720, 360), overlay);
    return overlay;
}

TEST(TestAdOverlay, ABannerIsAFramedBoxOfItsSizeAtItsPositionNamingItself) {
    struct Case {
        AdPosition position;
        Vec2 topLeft;
    };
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
        network.ShowBanner(AdSize::Banner(), c.position);
        const ScreenOverlayList overlay = OverlayNow();
        ASSERT_EQ(overlay.Items().size(), 3u);
        const auto& frame = overlay.Items()[0];
        const auto& fill = overlay.Items()[1];
        const auto& text = overlay.Items()[2];
        EXPECT_EQ(frame.position, c.topLeft);
        EXPECT_EQ(frame.size, Vec2(320, 50));
        EXPECT_EQ(fill.position, c.topLeft + Vec2(2));
        EXPECT_EQ(fill.size, Vec2(316, 46));
        EXPECT_NE(frame.color, fill.color);
        EXPECT_EQ(text.position, c.topLeft);
        EXPECT_EQ(text.text, "Test ad: banner 320 x 50");
    }
    network.HideBanner();
    EXPECT_TRUE(OverlayNow().Items().empty());
}

TEST(TestAdOverlay, AFullScreenAdCoversTheScreenAndCountsDownItsSeconds) {
    AdsContent content;
    SceneTestContext s(content.Options());
    FirstAdNetwork& network = FirstAdNetwork::Shared();
    network.Initialize(true, nullptr);
    s.Simulate(0.6);
    TestAdNetworks::SetCloseSeconds(3);
    network.ShowInterstitial();
    ASSERT_TRUE(TestAdNetworks::IsShowingFullScreenAd());

    ScreenOverlayList overlay = OverlayNow();
    ASSERT_EQ(overlay.Items().size(), 3u);
    EXPECT_EQ(overlay.Items()[0].position, Vec2(0));
    EXPECT_EQ(overlay.Items()[0].size, Vec2(720, 360));
    EXPECT_EQ(overlay.Items()[2].text, "Test interstitial ad (first network)\ncloses in 3 s");
    s.Simulate(1.5);
    overlay = OverlayNow();
    ASSERT_EQ(overlay.Items().size(), 3u);
    EXPECT_EQ(overlay.Items()[2].text, "Test interstitial ad (first network)\ncloses in 2 s");
}

}  // namespace
}  // namespace hg::test

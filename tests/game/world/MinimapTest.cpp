/*
 * Checks the two parts of the minimap: the GUI component that draws a framed map, and the radar
 * that marks tracked objects. The drawing test reads back the texture and rectangle of the
 * recorded GUI draws. Two of the radar tests build on RadarScene, which wires up a radar at the
 * origin. They move a tracked object, step the simulation and then ask which layer its two markers
 * are on, as that is how a switch between them shows.
 */
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/assets/Layers.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Gui.h"
#include "world/GUIManager.h"
#include "world/Radar.h"

namespace hg {
namespace {

TEST(GUIManager, DrawsTheFrameThenTheMapInTheirShareOfTheScreen) {
    SceneTestContext s(ShippedContentOptions());
    Screen::SetResolution(1920, 1080, true);
    SceneObject& textures = s.Object("Textures");
    auto& map = s.Object("Map", &textures).Add<RenderTexture>();
    auto& frame = s.Object("Frame", &textures).Add<RenderTexture>();
    auto& gui = s.Add<GUIManager>("MiniMapCamera");
    gui.MiniMapTexture = &map;
    gui.BlackMiniMapTexture = &frame;
    s.Frames(2);

    // Order matters here: the frame is recorded first, so the map drawn after it lies on top.
    const auto& draws = Gui::Records();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, frame.Id());
    EXPECT_EQ(draws[1].texture, map.Id());
    struct Expected {
        float left, top, right, bottom;
    };
    // Edges in pixels as shares of 1920 by 1080: the frame's left is 0.005 * 1920 = 9.6 and its
    // bottom 0.365 * 1080 = 394.2. The map sits 9.6 inside the frame at each side and 5.4 at top
    // and bottom.
    const Expected rects[] = {{9.6f, 156.6f, 259.2f, 394.2f}, {19.2f, 162, 249.6f, 388.8f}};
    for (int i = 0; i < 2; ++i) {
        const ScreenRect& r = draws[i].rect;
        EXPECT_NEAR(r.x, rects[i].left, 1e-3f);
        EXPECT_NEAR(r.y, rects[i].top, 1e-3f);
        EXPECT_NEAR(r.x + r.width, rects[i].right, 1e-3f);
        EXPECT_NEAR(r.y + r.height, rects[i].bottom, 1e-3f);
    }

    // The earlier draws must be gone too, so the records cover one frame and are not a running
    // total.
    gui.SetEnabled(false);
    s.Frames(1);
    EXPECT_TRUE(Gui::Records().empty());
}

// A radar of radius 10 at the origin tracking two objects, each with its two markers.
struct RadarScene {
    RadarScene() : s(ShippedContentOptions()) {
        marker = &s.Object("Marker");
        // On() looks this child up by name on the markers, so the template must have it.
        s.Object("radarSprite", marker);
        for (int i = 0; i < 2; ++i) tracked[i] = &s.Object("Tracked");
        SceneObject& centre = s.Object("Radar");
        // Kept inactive until the template, distance and tracked list are set, so the radar first
        // runs with all of them in place.
        centre.SetActive(false);
        radar = &centre.Add<Radar>();
        radar->radarTemplate = marker;
        radar->switchDistance = 10;
        radar->helpTransform = &s.Object("Help", &centre).GetTransform();
        radar->trackedObjects = {tracked[0], tracked[1]};
        centre.SetActive(true);
        s.Frames(2);
    }
    void Step() { s.Simulate(0.05); }
    static bool On(const Ref<SceneObject>& m, const char* layerName) {
        const int layer = Layers::NameToLayer(layerName);
        return m->Layer() == layer && m->FindChild("radarSprite")->Layer() == layer;
    }

    SceneTestContext s;
    SceneObject* marker = nullptr;
    SceneObject* tracked[2] = {};
    Radar* radar = nullptr;
};

TEST(Radar, AFarObjectShowsOnTheBorderOnTheLineTowardIt) {
    struct Case {
        float distance;
        bool near;
    };
    // The limit is inclusive: exactly 10 still counts as near. At 40 the object is at (24, 0, 32)
    // and its border marker at (6, 0, 8).
    const Case cases[] = {{9, true}, {10, true}, {11, false}, {40, false}};
    RadarScene r;
    ASSERT_EQ(r.radar->radarObjects.size(), 2u);
    EXPECT_EQ(r.radar->radarObjects[0]->Parent(), r.tracked[0]);
    EXPECT_EQ(r.radar->borderObjects[0]->Parent(), r.tracked[0]);
    const Vec3 toward = Math::Normalized(Vec3(3, 0, 4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        r.tracked[0]->GetTransform().SetPosition(toward * c.distance);
        r.Step();
        EXPECT_EQ(RadarScene::On(r.radar->radarObjects[0], "Radar"), c.near);
        EXPECT_EQ(RadarScene::On(r.radar->borderObjects[0], "Invisible"), c.near);
        EXPECT_EQ(RadarScene::On(r.radar->radarObjects[0], "Invisible"), !c.near);
        EXPECT_EQ(RadarScene::On(r.radar->borderObjects[0], "Radar"), !c.near);
        if (!c.near) {
            const Vec3 pinned = r.radar->borderObjects[0]->GetTransform().Position();
            EXPECT_NEAR(Math::Distance(pinned, toward * 10.0f), 0, 1e-3f);
        }
    }
}

TEST(Radar, AnEntryWhoseObjectIsGoneIsSkipped) {
    RadarScene r;
    // The radar entry must turn empty but keep its slot, so index 1 still belongs to the second
    // object.
    SceneObject::Destroy(*r.tracked[0]);
    r.s.Frames(1);
    r.tracked[1]->GetTransform().SetPosition(Vec3(0, 0, 30));
    r.Step();
    EXPECT_FALSE(r.radar->radarObjects[0]);
    EXPECT_TRUE(RadarScene::On(r.radar->borderObjects[1], "Radar"));
    EXPECT_NEAR(r.radar->borderObjects[1]->GetTransform().Position().z, 10, 1e-3f);
}

TEST(Radar, NothingTrackedMakesNoMarkers) {
    SceneTestContext s(ShippedContentOptions());
    SceneObject& marker = s.Object("Marker");
    auto& radar = s.Add<Radar>();
    radar.radarTemplate = &marker;
    radar.switchDistance = 10;
    // Counted after the template and radar exist, so one stray marker copy would change the total.
    const size_t before = SceneTestContext::AllObjects().size();
    s.Simulate(0.1);
    EXPECT_TRUE(radar.radarObjects.empty());
    EXPECT_TRUE(radar.borderObjects.empty());
    EXPECT_EQ(SceneTestContext::AllObjects().size(), before);
}

}  // namespace
}  // namespace hg

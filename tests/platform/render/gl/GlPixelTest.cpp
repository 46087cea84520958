// Pictures the GL backend draws, read back from a real (hidden) window.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "GlTestWindow.h"
#include "SceneTestContext.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"

namespace hg::test {
namespace {

// The frame is 16:9, and the pixel positions worked out in the tests below follow from this size.
constexpr int kWidth = 320, kHeight = 180;

// The tolerance of 0.08 is about 20 steps of an 8-bit channel, enough for rounding and slight
// shading differences. Alpha is not compared, as frames read back carry none.
void ExpectNear(Color actual, Color expected, const std::string& where) {
    EXPECT_NEAR(actual.r, expected.r, 0.08f) << where;
    EXPECT_NEAR(actual.g, expected.g, 0.08f) << where;
    EXPECT_NEAR(actual.b, expected.b, 0.08f) << where;
}

// An unlit white wall `distance` ahead of the origin, across everything a camera there sees.
void AddWall(SceneTestContext& s, float distance, Color color = {1, 1, 1, 1}) {
    SceneObject& wall = s.Object("Wall");
    wall.GetTransform().SetPosition(Vec3(0, 0, distance));
    wall.GetTransform().SetLocalScale(Vec3(200, 200, 1));
    auto& mesh = wall.Add<MeshRenderer>();
    mesh.material = MaterialKind::Unlit;
    mesh.color = color;
}

// The rect is in shares of the screen, with y counted from the top; an empty one leaves the camera
// its default view.
Camera& AddCamera(SceneTestContext& s, const std::string& name, float depth, ViewportRect rect) {
    Camera& camera = s.Object(name).Add<Camera>();
    camera.depth = depth;
    camera.rect = rect;
    return camera;
}

// Renders its camera with fog of its own and puts the scene's back afterwards, as
// the game's per-camera fog does.
class RedFog final : public Behaviour {
public:
    // Holds the scene's settings between the two callbacks, so it is only meaningful from
    // OnPreRender until the matching OnPostRender.
    RenderSettingsState saved;
    void OnPreRender() override {
        // The copy has to be taken before the first change below, or the scene would get the red
        // fog back as its own.
        saved = RenderSettings::Current();
        RenderSettings::fog = true;
        RenderSettings::fogColor = Color{1, 0, 0, 1};
        RenderSettings::fogMode = FogMode::ExponentialSquared;
        RenderSettings::fogDensity = 0.5f;
    }
    void OnPostRender() override { RenderSettings::Set(saved); }
    static void Describe(TypeInfo<RedFog>& t) { t.base<Behaviour>(); }
};
HG_REGISTER_TYPE(RedFog)

TEST(GlPixels, ACameraWithItsOwnFogShowsItAndTheNextCameraShowsTheScenesFog) {
    // The engine comes first because Install needs its render system. The window, declared later,
    // is destroyed earlier, so it can take the backend out of a live engine before the GL context
    // goes. The other tests keep the same order.
    SceneTestContext s(ShippedContentOptions());
    GlTestWindow window(kWidth, kHeight);
    if (!window.Ready()) GTEST_SKIP() << window.Why();
    GlRenderBackend& backend = window.Install();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Exponential;
    RenderSettings::fogColor = Color{0, 0, 1, 1};
    // At about 10 units exponential fog of this density leaves e^-8, or 0.0003, of the wall's own
    // colour, so the picture is practically pure fog.
    RenderSettings::fogDensity = 0.8f;
    AddWall(s, 10);
    Camera& own = AddCamera(s, "Own", 0, {0, 0, 0.5f, 1});
    // This camera has the lower depth and draws first. If its fog were not put back, the second
    // camera's half would turn red instead of blue.
    own.Owner().Add<RedFog>();
    AddCamera(s, "Scene", 1, {0.5f, 0, 0.5f, 1});

    // With two frames, the settings restored in the first are also the ones the second starts
    // from.
    s.Frames(2);
    auto frame = backend.ReadFrame(1);
    ASSERT_TRUE(frame) << frame.ErrorMessage();
    // Columns 80 and 240 are the middles of the left and right halves, well away from the line
    // where the two views meet.
    ExpectNear(PixelAt(*frame, kWidth / 4, kHeight / 2), {1, 0, 0, 1}, "the camera with its own fog");
    ExpectNear(PixelAt(*frame, kWidth * 3 / 4, kHeight / 2), {0, 0, 1, 1}, "the camera after it");
    EXPECT_EQ(RenderSettings::fogColor, (Color{0, 0, 1, 1}));

    // Without fog the wall shows white: the colours above were the fog's.
    RenderSettings::fog = false;
    s.Frames(1);
    frame = backend.ReadFrame(1);
    ASSERT_TRUE(frame);
    ExpectNear(PixelAt(*frame, kWidth * 3 / 4, kHeight / 2), {1, 1, 1, 1}, "no scene fog");
    // RedFog switches fog on by itself, so turning off the scene's fog must not change this half.
    ExpectNear(PixelAt(*frame, kWidth / 4, kHeight / 2), {1, 0, 0, 1}, "its own fog still");
}

TEST(GlPixels, TheSunCastsAShadowOfABoxOntoTheGroundOnlyWithAShadowMap) {
    SceneTestContext s(ShippedContentOptions());
    GlTestWindow window(kWidth, kHeight);
    if (!window.Ready()) GTEST_SKIP() << window.Why();
    GlRenderBackend& backend = window.Install();
    // Some ambient light makes a shadowed pixel read 0.2 rather than 0, so a shadow can be told
    // from ground that was never drawn.
    RenderSettings::ambientLight = Color{0.2f, 0.2f, 0.2f, 1};
    // Looking straight down from 10 up: the picture's up is +Z, 10 tan 30 units from
    // the centre to the top edge.
    Camera& camera = AddCamera(s, "Above", 0, {});
    camera.GetTransform().SetPosition(Vec3(0, 10, 0));
    camera.GetTransform().SetEulerAngles(Vec3(90, 0, 0));
    SceneObject& sun = s.Object("Sun");
    sun.GetTransform().SetEulerAngles(Vec3(60, 0, 0));  // shining down and toward +Z
    Light& light = sun.Add<Light>();
    light.kind = LightKind::Directional;
    light.color = Color{1, 1, 1, 1};
    SceneObject& ground = s.Object("Ground");
    // The plane is 10 units across before scaling, so it now covers 30, more than the roughly 20
    // by 11.5 units in view.
    ground.GetTransform().SetLocalScale(Vec3(3, 1, 3));
    ground.Add<MeshRenderer>().mesh = PrimitiveMesh::Plane;
    // A box 3 up: its shadow falls 3 / tan 60 (1.73) units toward +Z.
    SceneObject& box = s.Object("Box");
    box.GetTransform().SetPosition(Vec3(0, 3, 0));
    box.GetTransform().SetLocalScale(Vec3(0.8f));
    box.Add<MeshRenderer>();

    // Half the picture's height shows 10 tan 30, about 5.77 units of ground. So 1.73 / 5.77 * 90
    // gives 26 whole pixels.
    const int pixelsOff = static_cast<int>(1.73f / (10 * std::tan(30 * Math::kDegToRad)) * (kHeight / 2.0f));
    // Rows count down from the top and +Z is up in the picture, so the shadow is at row 64 and the
    // lit point at row 116. The box itself hides only about 9 rows either side of row 90, so
    // neither point lands on it.
    const int x = kWidth / 2, shadowY = kHeight / 2 - pixelsOff, litY = kHeight / 2 + pixelsOff;
    s.Frames(1);
    auto frame = backend.ReadFrame(1);
    ASSERT_TRUE(frame) << frame.ErrorMessage();
    ExpectNear(PixelAt(*frame, x, shadowY), {0.2f, 0.2f, 0.2f, 1}, "the box's shadow: ambient light alone");
    ExpectNear(PixelAt(*frame, x, litY), {1, 1, 1, 1}, "the same distance the other way: sunlit");

    // Nothing else in the scene changes, so if the same pixel turns bright, the darkness before
    // came from the shadow map and not from the box or the ground.
    RenderSystem::Current()->shadowMapSize = 0;
    s.Frames(1);
    frame = backend.ReadFrame(1);
    ASSERT_TRUE(frame);
    ExpectNear(PixelAt(*frame, x, shadowY), {1, 1, 1, 1}, "no shadow map: no shadow");
}

// Each mesh is lit only by the lamps that can reach it: a ground whose centre lies far
// beyond every lamp's range still shows each lamp's pool of light, in that lamp's own
// colour, and stays dark between them.
TEST(GlPixels, LampsLightTheGroundUnderThemEvenFarFromItsCentre) {
    SceneTestContext s(ShippedContentOptions());
    GlTestWindow window(kWidth, kHeight);
    if (!window.Ready()) GTEST_SKIP() << window.Why();
    GlRenderBackend& backend = window.Install();
    // Without ambient light, whatever colour the ground shows comes from the lamps.
    RenderSettings::ambientLight = Color{0, 0, 0, 1};
    Camera& camera = AddCamera(s, "Above", 0, {});
    camera.GetTransform().SetPosition(Vec3(0, 10, 0));
    camera.GetTransform().SetEulerAngles(Vec3(90, 0, 0));
    // A black sun takes the first light slot, so the lamps come after it.
    SceneObject& sun = s.Object("Sun");
    sun.GetTransform().SetEulerAngles(Vec3(90, 0, 0));
    Light& sunLight = sun.Add<Light>();
    sunLight.kind = LightKind::Directional;
    sunLight.color = Color{0, 0, 0, 1};
    RenderSystem::Current()->shadowMapSize = 0;
    // 300 units across, centred 140 units ahead of the lamps.
    SceneObject& ground = s.Object("Ground");
    ground.GetTransform().SetPosition(Vec3(0, 0, 140));
    // Along Z the ground runs from -10 to 290, so the lamps at Z 0 stand over it and the view,
    // which ends near Z -5.8, sees nothing but ground.
    ground.GetTransform().SetLocalScale(Vec3(30, 1, 30));
    ground.Add<MeshRenderer>().mesh = PrimitiveMesh::Plane;
    for (const auto& [x, color] : {std::pair{-4.0f, Color{1, 0, 0, 1}}, std::pair{4.0f, Color{0, 1, 0, 1}}}) {
        SceneObject& lamp = s.Object("Lamp");
        lamp.GetTransform().SetPosition(Vec3(x, 1, 0));
        Light& light = lamp.Add<Light>();
        light.color = color;
        // From 1 unit up, a range of 3 lights a circle of radius sqrt(9 - 1), about 2.83. The
        // pools end near x -1.17 and 1.17, and the midpoint, 4.12 from each lamp, stays dark.
        light.range = 3;
    }

    s.Frames(1);
    auto frame = backend.ReadFrame(1);
    ASSERT_TRUE(frame) << frame.ErrorMessage();
    // Straight under a lamp, 1 unit below it: (1 - (1/3)^2)^2 of its colour.
    const float under = (1 - 1.0f / 9) * (1 - 1.0f / 9);
    // Half the picture's width shows 5.77 * 16 / 9, about 10.26 units of ground, over 160 pixels.
    // So 4 units make 62 pixels, and the lamps stand over columns 98 and 222.
    const int offset = static_cast<int>(4 / (10 * std::tan(30 * Math::kDegToRad) * kWidth / kHeight) * (kWidth / 2.0f));
    // The expected strength is (8/9)^2, about 0.79, clearly below full colour, so a lamp that
    // ignored its falloff would fail here.
    ExpectNear(PixelAt(*frame, kWidth / 2 - offset, kHeight / 2), {under, 0, 0, 1}, "under the red lamp");
    ExpectNear(PixelAt(*frame, kWidth / 2 + offset, kHeight / 2), {0, under, 0, 1}, "under the green lamp");
    ExpectNear(PixelAt(*frame, kWidth / 2, kHeight / 2), {0, 0, 0, 1}, "between the lamps, out of both ranges");
}

// Low quality draws the scene at a share of the screen's pixels and scales it up, so
// a sharp edge in the scene blurs over a pixel or two; the canvases are drawn after, at
// full size, and stay sharp.
TEST(GlPixels, ALowerRenderScaleBlursTheSceneAndLeavesTheCanvasesSharp) {
    SceneTestContext s(ShippedContentOptions());
    GlTestWindow window(kWidth, kHeight);
    if (!window.Ready()) GTEST_SKIP() << window.Why();
    GlRenderBackend& backend = window.Install();
    Camera& camera = AddCamera(s, "Eye", 0, {});
    camera.clearColor = Color{0, 0, 0, 1};
    // A white wall over the right half of the view: its left edge on the centre line.
    SceneObject& wall = s.Object("Wall");
    wall.GetTransform().SetPosition(Vec3(100, 0, 10));
    wall.GetTransform().SetLocalScale(Vec3(200, 200, 1));
    auto& mesh = wall.Add<MeshRenderer>();
    mesh.material = MaterialKind::Unlit;
    SceneObject& canvasObject = s.Object("Canvas");
    canvasObject.Add<Canvas>().scaleMode = CanvasScaleMode::ConstantPixelSize;
    SceneObject& strip = s.Object("Strip", &canvasObject);
    UIRect& rect = strip.Add<UIRect>();
    rect.SetAnchorMin(Vec2(0, 0));
    rect.SetAnchorMax(Vec2(0, 1));
    rect.SetPivot(Vec2(0, 0.5f));
    // The anchors follow the left edge from bottom to top, so a height of 0 here means the full
    // height. With the offset of 40 below, the strip fills columns 40 to 99.
    rect.SetSizeDelta(Vec2(60, 0));
    rect.SetAnchoredPosition(Vec2(40, 0));
    strip.Add<UIImage>().color = Color{1, 0, 0, 1};

    RenderSystem& system = *RenderSystem::Current();
    const int y = kHeight / 2, edge = kWidth / 2;
    const auto grey = [](Color c) { return (c.r + c.g + c.b) / 3; };
    system.ApplyQuality(1);
    // Quality 1 draws at full size, the sharp case that the blurred one is compared with.
    EXPECT_EQ(system.renderScale, 1);
    s.Frames(1);
    auto frame = backend.ReadFrame(1);
    ASSERT_TRUE(frame) << frame.ErrorMessage();
    // The wall's edge falls exactly between columns 159 and 160, so at full scale the two
    // neighbours are plain black and plain white.
    EXPECT_LT(grey(PixelAt(*frame, edge - 1, y)), 0.05f);
    EXPECT_GT(grey(PixelAt(*frame, edge, y)), 0.95f);

    system.ApplyQuality(0);
    EXPECT_EQ(system.renderScale, RenderSystem::kLowRenderScale);
    // Set after ApplyQuality, which would otherwise overwrite it.
    system.renderScale = 0.5f;  // an exact half, so the blend across the edge is known
    s.Frames(1);
    frame = backend.ReadFrame(1);
    ASSERT_TRUE(frame);
    // At half size the edge lies between small columns 79 and 80, whose centres are 79.5 and 80.5.
    // The centre of column 159 maps to 159.5 / 2 = 79.75, a quarter of the way from black to
    // white; column 160 maps to 80.25, three quarters.
    EXPECT_NEAR(grey(PixelAt(*frame, edge - 1, y)), 0.25f, 0.08f) << "the scene's edge, scaled up";
    EXPECT_NEAR(grey(PixelAt(*frame, edge, y)), 0.75f, 0.08f);
    ExpectNear(PixelAt(*frame, 40, y), {1, 0, 0, 1}, "the canvas strip's first column");
    // Columns 39 and 40 are direct neighbours. Had the strip been scaled up with the scene, its
    // red would have bled across this edge.
    ExpectNear(PixelAt(*frame, 39, y), {0, 0, 0, 1}, "left of the strip");
    ExpectNear(PixelAt(*frame, 99, y), {1, 0, 0, 1}, "the strip's last column");
    system.ApplyQuality(1);
}

TEST(GlPixels, TheSkyFadesFromTheClearColourAtTheHorizonToTheSkyColourOverhead) {
    SceneTestContext s(ShippedContentOptions());
    GlTestWindow window(kWidth, kHeight);
    if (!window.Ready()) GTEST_SKIP() << window.Why();
    GlRenderBackend& backend = window.Install();
    // Looking 30 degrees up with a 60 degree view: the bottom edge is the horizon.
    Camera& camera = AddCamera(s, "Up", 0, {});
    // A negative X angle tilts the view up. Half of the 60 degree view on each side of 30 makes
    // the rows run from 60 degrees at the top to 0 at the bottom.
    camera.GetTransform().SetEulerAngles(Vec3(-30, 0, 0));
    camera.clearColor = Color{1, 1, 1, 1};
    camera.skyColor = Color{0, 0, 1, 1};

    s.Frames(1);
    auto frame = backend.ReadFrame(1);
    ASSERT_TRUE(frame) << frame.ErrorMessage();
    ExpectNear(PixelAt(*frame, kWidth / 2, kHeight - 1), {1, 1, 1, 1}, "at the horizon");
    ExpectNear(PixelAt(*frame, kWidth / 2, 0), {0, 0, 1, 1}, "60 degrees up");
    // Red falls from 1 in the clear colour to 0 in the sky colour, so a middling value shows a
    // gradual fade. The wide bounds leave the exact curve free.
    const Color halfway = PixelAt(*frame, kWidth / 2, kHeight / 2);
    EXPECT_LT(halfway.r, 0.9f);
    EXPECT_GT(halfway.r, 0.1f);

    // A sky colour with zero alpha turns the fade off, so the top row goes from blue back to
    // white.
    camera.skyColor.a = 0;
    s.Frames(1);
    frame = backend.ReadFrame(1);
    ASSERT_TRUE(frame);
    ExpectNear(PixelAt(*frame, kWidth / 2, 0), {1, 1, 1, 1}, "without a sky, the clear colour alone");
}

// Draws a render texture at the minimap's place, as the game's minimap does.
class MapDrawer final : public Behaviour {
public:
    Ref<RenderTexture> texture;
    ScreenRect rect;
    void OnGuiPass() override { Gui::DrawTexture(rect, texture.Id()); }
    static void Describe(TypeInfo<MapDrawer>& t) { t.base<Behaviour>(); }
};
HG_REGISTER_TYPE(MapDrawer)

TEST(GlPixels, TheMinimapsRenderTextureShowsInItsGuiRectangleTheRightWayUp) {
    SceneTestContext s(ShippedContentOptions());
    GlTestWindow window(kWidth, kHeight);
    if (!window.Ready()) GTEST_SKIP() << window.Why();
    GlRenderBackend& backend = window.Install();

    // The map camera sees red above its centre and green below; the screen camera black.
    RenderTexture& map = s.Object("MapTexture").Add<RenderTexture>();
    map.width = 64;
    map.height = 64;
    // The depth of -1 puts this camera before the screen's, so the texture is already filled when
    // the GUI draws it in the same frame.
    Camera& mapCamera = AddCamera(s, "MiniMapCamera", -1, {});
    mapCamera.targetTexture = &map;
    // Standing 1000 units to the side keeps the coloured halves out of the screen camera's view,
    // which must stay black.
    mapCamera.Owner().GetTransform().SetPosition(Vec3(1000, 0, 0));
    // Each half is 5 high and centred 2.5 above or below the camera's axis, so they meet exactly
    // at the map's middle. At 5 units away they more than fill its view.
    for (const auto& [y, color] : {std::pair{2.5f, Color{1, 0, 0, 1}}, std::pair{-2.5f, Color{0, 1, 0, 1}}}) {
        SceneObject& half = s.Object("Half");
        half.GetTransform().SetPosition(Vec3(1000, y, 5));
        half.GetTransform().SetLocalScale(Vec3(20, 5, 1));
        auto& mesh = half.Add<MeshRenderer>();
        mesh.material = MaterialKind::Unlit;
        mesh.color = color;
    }
    AddCamera(s, "Screen", 0, {});
    auto& drawer = s.Object("MiniMap").Add<MapDrawer>();
    drawer.texture = &map;
    // The game's map rectangle: 0.01, 0.15, 0.12 x 0.21 of the screen.
    drawer.rect = {0.01f * kWidth, 0.15f * kHeight, 0.12f * kWidth, 0.21f * kHeight};

    s.Frames(1);
    auto frame = backend.ReadFrame(1);
    ASSERT_TRUE(frame) << frame.ErrorMessage();
    const ScreenRect& r = drawer.rect;
    // Two pixels inside the rectangle avoid its fractional edges. It spans 3.2 to 41.6 across and
    // 27 to 64.8 down, which gives columns 5 and 39 and rows 29 and 62.
    const int left = static_cast<int>(r.x) + 2, right = static_cast<int>(r.x + r.width) - 2;
    const int top = static_cast<int>(r.y) + 2, bottom = static_cast<int>(r.y + r.height) - 2;
    // GL keeps a texture's first row at the bottom, so a missing flip would swap red and green in
    // these four checks.
    ExpectNear(PixelAt(*frame, left, top), {1, 0, 0, 1}, "the map's top-left");
    ExpectNear(PixelAt(*frame, right, top), {1, 0, 0, 1}, "the map's top-right");
    ExpectNear(PixelAt(*frame, left, bottom), {0, 1, 0, 1}, "the map's bottom-left");
    ExpectNear(PixelAt(*frame, right, bottom), {0, 1, 0, 1}, "the map's bottom-right");
    // Just outside the rectangle, at column 44 here and row 24 below, the black background shows
    // that the map is not drawn too large.
    ExpectNear(PixelAt(*frame, static_cast<int>(r.x + r.width) + 3, top), {0, 0, 0, 1}, "right of the map");
    ExpectNear(PixelAt(*frame, left, static_cast<int>(r.y) - 3), {0, 0, 0, 1}, "above the map");
    ExpectNear(PixelAt(*frame, kWidth / 2, kHeight / 2), {0, 0, 0, 1}, "the screen camera's picture");
}

TEST(GlPixels, ASupersizedFrameIsTheSamePictureAtTheAskedScale) {
    SceneTestContext s(ShippedContentOptions());
    GlTestWindow window(kWidth, kHeight);
    if (!window.Ready()) GTEST_SKIP() << window.Why();
    GlRenderBackend& backend = window.Install();
    AddWall(s, 10, {0.2f, 0.6f, 0.9f, 1});
    AddWall(s, -10, {0.9f, 0.3f, 0.1f, 1});
    // The yellow clear colour matches neither wall, so it would stand out if the wall ahead were
    // missing.
    AddCamera(s, "Left", 0, {0, 0, 0.5f, 1}).clearColor = Color{0.9f, 0.9f, 0.1f, 1};
    // A second camera in the bottom-right quarter, looking back at the other wall.
    Camera& back = AddCamera(s, "Back", 1, {0.5f, 0.5f, 0.5f, 0.5f});
    // Turned half round, this camera sees only the wall at Z -10, so the two views cannot be
    // mistaken for each other.
    back.Owner().GetTransform().SetEulerAngles(Vec3(0, 180, 0));

    s.Frames(1);
    auto small = backend.ReadFrame(1);
    // No frame runs between the two reads, so both sizes show the same state of the scene.
    auto large = backend.ReadFrame(3);
    ASSERT_TRUE(small && large) << (large ? "" : large.ErrorMessage());
    ASSERT_EQ(large->width, kWidth * 3);
    ASSERT_EQ(large->height, kHeight * 3);
    for (const auto& [x, y] : {std::pair{40, 90}, std::pair{240, 40}, std::pair{240, 140}, std::pair{300, 170}}) {
        // Each small pixel becomes a block of 3 by 3, and adding 1 picks the block's middle: 40,
        // 90 is compared with 121, 271.
        ExpectNear(PixelAt(*large, x * 3 + 1, y * 3 + 1), PixelAt(*small, x, y),
                   "at " + std::to_string(x) + ", " + std::to_string(y));
    }
    ExpectNear(PixelAt(*small, 40, 90), {0.2f, 0.6f, 0.9f, 1}, "the wall ahead");
    ExpectNear(PixelAt(*small, 240, 140), {0.9f, 0.3f, 0.1f, 1}, "the wall behind, in the corner");
    // This point is in the top-right quarter, which neither camera's rect covers.
    ExpectNear(PixelAt(*small, 240, 40), {0, 0, 0, 1}, "where no camera draws");
}

TEST(GlPixels, TheWindowShowsTheFrameKeepingItsShapeWithTheFrameTimesOverIt) {
    SceneTestContext s(ShippedContentOptions());
    // A window twice as wide as the frame is tall-for-wide: bars left and right.
    const int windowWidth = kHeight * 4, windowHeight = kHeight;
    GlTestWindow window(windowWidth, windowHeight);
    if (!window.Ready()) GTEST_SKIP() << window.Why();
    // Four bytes for each window pixel, as the read below asks for RGBA. Every present overwrites
    // the buffer, so it holds the latest frame shown.
    std::vector<uint8_t> shown(static_cast<size_t>(windowWidth) * windowHeight * 4);
    GlRenderBackend& backend = window.Install([&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(0, 0, windowWidth, windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    });
    // The test window has set the screen size to its own 720 by 180. Setting it back to 320 by 180
    // gives the frame a different shape from the window, which is what makes the bars.
    Input::SetScreenSize(Vec2(kWidth, kHeight));
    backend.SetWindowSize(windowWidth, windowHeight);
    AddCamera(s, "Camera", 0, {}).clearColor = Color{1, 1, 1, 1};
    const auto at = [&](int x, int yFromTop) {
        // glReadPixels returns the bottom row first, so the row is turned over: 0 from the top is
        // row 179 in the buffer.
        const size_t i = (static_cast<size_t>(windowHeight - 1 - yFromTop) * windowWidth + static_cast<size_t>(x)) * 4;
        return Color{shown[i] / 255.0f, shown[i + 1] / 255.0f, shown[i + 2] / 255.0f, 1};
    };

    s.Frames(1);
    // The frame already has the window's height, so it is not scaled. The spare 400 columns split
    // into two bars of 200, and the samples are at columns 100, 360 and 620.
    const int barWidth = (windowWidth - kWidth) / 2;
    ExpectNear(at(barWidth / 2, windowHeight / 2), {0, 0, 0, 1}, "the bar on the left");
    ExpectNear(at(windowWidth / 2, windowHeight / 2), {1, 1, 1, 1}, "the frame in the middle");
    ExpectNear(at(windowWidth - barWidth / 2, windowHeight / 2), {0, 0, 0, 1}, "the bar on the right");

    backend.showFrameTimes = true;
    s.Frames(1);
    // The line's dark box sits in the window's top-left corner, over the bar.
    const Color box = at(12, 12);
    EXPECT_LT(box.r, 0.2f);
    bool ink = false;
    for (int x = 14; x < 300 && !ink; ++x) {
        // Yellow has strong red and weak blue. The blue test matters because from column 200 on
        // the scan also crosses the white frame, which would pass on red alone.
        for (int y = 10; y < 32 && !ink; ++y) ink = at(x, y).r > 0.7f && at(x, y).b < 0.7f;
    }
    EXPECT_TRUE(ink) << "no yellow text in the frame-time line";
    auto frame = backend.ReadFrame(1);
    ASSERT_TRUE(frame);
    // The frame read back is separate from the window's picture, so its corner shows the camera's
    // white even while the window has the line drawn over it.
    ExpectNear(PixelAt(*frame, 20, 20), {1, 1, 1, 1}, "screenshots leave the frame-time line out");
}

TEST(GlPixels, TheSameShadersDrawOnOpenGlEs3) {
    SceneTestContext s(ShippedContentOptions());
    GlTestWindow window(kWidth, kHeight, GlTestWindow::Api::Es30);
    if (!window.Ready()) GTEST_SKIP() << window.Why();
    GlRenderBackend& backend = window.Install();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = Color{0, 1, 0, 1};
    RenderSettings::fogStartDistance = 0;
    // Linear fog is complete from 5 units on and the wall stands about 10 away, so a working ES
    // shader shows pure green and none of the wall's white.
    RenderSettings::fogEndDistance = 5;
    AddWall(s, 10);
    AddCamera(s, "Camera", 0, {});

    s.Frames(1);
    auto frame = backend.ReadFrame(1);
    ASSERT_TRUE(frame) << frame.ErrorMessage();
    ExpectNear(PixelAt(*frame, kWidth / 2, kHeight / 2), {0, 1, 0, 1}, "the wall past the fog's end");
}

}  // namespace
}  // namespace hg::test

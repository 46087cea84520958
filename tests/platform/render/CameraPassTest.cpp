/*
 * Runs small scenes for whole frames and checks what their cameras did, in two ways. Hook
 * components append to a log that keeps growing over the frames, while Passes() describes the
 * latest frame, with one entry per camera drawn, in drawing order. An entry tells which camera
 * drew, the render settings in force, the target and how many renderers it saw. The tests
 * therefore change a camera, layer or texture first, run at least one frame, and then read the
 * passes.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/assets/Layers.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"

namespace hg::test {
namespace {

HG_REGISTER_TYPE(RenderHookLog)
HG_REGISTER_TYPE(GuiLog)

TEST(CameraPass, EachLiveCameraHasItsHooksOnceAFrameInDepthOrderBeforeTheGuiPass) {
    SceneTestContext s;
    std::vector<std::string> log;
    Camera& nearer = AddCamera(s, "Near", 1);
    Camera& farther = AddCamera(s, "Far", -1);
    Camera& off = AddCamera(s, "Off", 0);
    // Its depth of 0 lies between the other two, so if it were drawn its lines would land in the
    // middle of the expected log.
    off.SetEnabled(false);
    for (Camera* c : {&nearer, &farther, &off}) c->Owner().Add<RenderHookLog>().log = &log;
    // A second hook on a camera that does render: if disabled behaviours were called, "pre Near"
    // would appear twice a frame.
    RenderHookLog& quiet = nearer.Owner().Add<RenderHookLog>();
    quiet.log = &log;
    quiet.SetEnabled(false);
    s.Object("Bystander").Add<RenderHookLog>().log = &log;  // on no camera
    s.Object("Hud").Add<GuiLog>().log = &log;

    s.Frames(2);
    // Far comes first because -1 sorts below 1, although Near was added earlier.
    const std::vector<std::string> frame = {"pre Far", "post Far", "pre Near", "post Near", "gui Hud"};
    std::vector<std::string> twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    EXPECT_EQ(log, twice);
    ASSERT_EQ(Passes().size(), 2u);
    EXPECT_EQ(Passes()[0].camera.Get(), &farther);
    EXPECT_EQ(Passes()[1].camera.Get(), &nearer);
}

// Renders its camera with fog of its own and puts the scene's back afterwards.
class OwnFog final : public Behaviour {
public:
    RenderSettingsState saved;
    void OnPreRender() override {
        // Has to come before the writes below, or the camera's own fog would be saved and put back
        // as the scene's.
        saved = RenderSettings::Current();
        RenderSettings::fog = true;
        RenderSettings::fogColor = Color{1, 0, 0, 1};
        RenderSettings::fogDensity = 0.05f;
        RenderSettings::fogMode = FogMode::Linear;
    }
    void OnPostRender() override { RenderSettings::Set(saved); }
    static void Describe(TypeInfo<OwnFog>& t) { t.base<Behaviour>(); }
};
HG_REGISTER_TYPE(OwnFog)

TEST(CameraPass, ACameraSwitchingFogInItsHooksSeesItsOwnAndTheOtherCameraTheScenes) {
    SceneTestContext s;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Exponential;
    RenderSettings::fogColor = Color{0.5f, 0.5f, 0.5f, 1};
    const RenderSettingsState scene = RenderSettings::Current();
    Camera& a = AddCamera(s, "A", 0);
    a.Owner().Add<OwnFog>();
    Camera& b = AddCamera(s, "B", 1);

    // With B at depth 1, A is drawn before it at depth 0 and after it at depth 2, so fog leaking
    // out of A is caught in the first round.
    for (float depthOfA : {0.0f, 2.0f}) {
        a.depth = depthOfA;
        s.Frames(1);
        ASSERT_EQ(Passes().size(), 2u);
        for (const CameraPass& pass : Passes()) {
            if (pass.camera.Get() == &b) {
                EXPECT_EQ(pass.settings, scene) << "A drawn at depth " << depthOfA;
            } else {
                // These values exist just between A's two hooks, so the pass must take its
                // settings after OnPreRender and before OnPostRender.
                EXPECT_TRUE(pass.settings.fog);
                EXPECT_EQ(pass.settings.fogColor, (Color{1, 0, 0, 1}));
                EXPECT_EQ(pass.settings.fogMode, FogMode::Linear);
                EXPECT_FLOAT_EQ(pass.settings.fogDensity, 0.05f);
            }
        }
        EXPECT_EQ(RenderSettings::Current(), scene);
    }
}

TEST(CameraPass, ACameraSeesOnlyTheLayersInItsMaskAndDrawsIntoItsTexture) {
    SceneTestContext s;
    const int radar = 10;
    const int invisible = 11;
    Camera& main = AddCamera(s, "Main", 0);
    Camera& map = AddCamera(s, "MiniMapCamera", -1);
    map.cullingMask = LayerMask::OfLayer(radar);
    RenderTexture& texture = s.Object("MiniMapTexture").Add<RenderTexture>();
    map.targetTexture = texture;

    MeshRenderer& car = s.Object("Car").Add<MeshRenderer>();
    s.Object("Smoke").Add<ParticleSystem>();
    SceneObject& near = s.Object("NearMarker");
    near.SetLayer(radar);
    near.Add<SpriteRenderer>();
    SceneObject& border = s.Object("BorderMarker");
    border.SetLayer(invisible);
    border.Add<SpriteRenderer>();

    s.Frames(1);
    ASSERT_EQ(Passes().size(), 2u);
    EXPECT_EQ(Passes()[0].camera.Get(), &map);
    EXPECT_EQ(Passes()[0].target, texture.Id());
    EXPECT_EQ(Passes()[0].renderersSeen, 1);
    EXPECT_EQ(Passes()[1].camera.Get(), &main);
    EXPECT_TRUE(Passes()[1].target.Empty());
    // Car, smoke and both markers: a particle system counts as a renderer too.
    EXPECT_EQ(Passes()[1].renderersSeen, 4);

    // The radar swaps its markers' layers; a disabled renderer is drawn by nobody.
    near.SetLayer(invisible);
    border.SetLayer(radar);
    car.SetEnabled(false);
    s.Frames(1);
    ASSERT_EQ(Passes().size(), 2u);
    EXPECT_EQ(Passes()[0].renderersSeen, 1);
    // The smoke and the two markers remain; swapping layers does not change what the main camera
    // sees.
    EXPECT_EQ(Passes()[1].renderersSeen, 3);
    // A camera whose texture is gone draws nothing rather than covering the screen.
    SceneObject::Destroy(texture.Owner());
    s.Frames(2);
    ASSERT_EQ(Passes().size(), 1u);
    EXPECT_EQ(Passes()[0].camera.Get(), &main);
}

}  // namespace
}  // namespace hg::test

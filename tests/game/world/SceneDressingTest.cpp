/*
 * Exercises small scene components one by one: per-camera fog, the environment object that
 * survives scene loads, a street light, a pose trigger, mesh hiding and numbered screenshots. Most
 * tests build a fresh SceneTestContext, add the component, run frames or simulated time and read
 * the engine state back. Fog is read from the passes the null render backend recorded, and the two
 * trigger tests share Visitor, a body they move from outside a volume to its centre. Static state
 * such as the input screen size and the prefs outlives a context, so the screenshot test handles
 * it itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "world/CaptureScreen.h"
#include "world/DisableAllMeshes.h"
#include "world/Environment.h"
#include "world/FogDensity.h"
#include "world/Rotate_Axis.h"
#include "world/streetLight.h"

namespace hg {
namespace {

// Returns null when the camera drew no pass. The pointer leads into the backend's own records, so
// read it before running more frames.
const RenderSettingsState* PassOf(const Camera& camera) {
    for (const CameraPass& pass : NullRenderBackend::Current()->Passes()) {
        if (pass.camera.Get() == &camera) return &pass.settings;
    }
    return nullptr;
}

TEST(FogDensity, TheCameraDrawsWithItsOwnFogOnlyWhenAskedAndTheScenesFogIsKept) {
    struct Case {
        bool fog;
        FogDensity::FogModes mode;
        FogMode drawnMode;  // what the fog camera draws with when `fog` is set
    };
    const Case kCases[] = {{false, FogDensity::FogModes::Linear, FogMode::Exponential},
                           {true, FogDensity::FogModes::Exponential, FogMode::Exponential},
                           {true, FogDensity::FogModes::ExponentialSquared, FogMode::ExponentialSquared},
                           {true, FogDensity::FogModes::Linear, FogMode::Linear}};
    for (const Case& c : kCases) {
        SceneTestContext s;
        RenderSettings::fog = false;
        RenderSettings::fogMode = FogMode::Exponential;
        RenderSettings::fogColor = Color{0.5f, 0.5f, 0.5f, 1};
        RenderSettings::fogDensity = 0.01f;
        // Taken before any frame runs, as the reference for what must stay unchanged. The
        // component's values below differ from it in colour and density, so a leak into the scene
        // or the other camera would show.
        const RenderSettingsState scene = RenderSettings::Current();
        Camera& fogCamera = s.Object("FogCamera").Add<Camera>();
        FogDensity& own = fogCamera.Owner().Add<FogDensity>();
        own.fog = c.fog;
        own.fogMode = c.mode;
        own.fogColor = Color{0.9f, 0.2f, 0.1f, 1};
        own.fogDensity = 0.2f;
        // Has no FogDensity, so its pass must match the scene's settings even while the fog camera
        // overrides them.
        Camera& other = s.Object("Other").Add<Camera>();
        other.depth = 1;

        s.Frames(1);
        const RenderSettingsState* drawn = PassOf(fogCamera);
        ASSERT_NE(drawn, nullptr);
        if (c.fog) {
            EXPECT_TRUE(drawn->fog);
            EXPECT_EQ(drawn->fogMode, c.drawnMode) << static_cast<int>(c.mode);
            EXPECT_EQ(drawn->fogColor, own.fogColor);
            EXPECT_FLOAT_EQ(drawn->fogDensity, 0.2f);
        } else {
            EXPECT_EQ(*drawn, scene);
        }
        EXPECT_EQ(*PassOf(other), scene) << "fog " << c.fog;
        EXPECT_EQ(RenderSettings::Current(), scene) << "fog " << c.fog;
        // Expected in all four cases, the one with fog off included: it is the scene's own mode,
        // expressed in the component's enum.
        EXPECT_EQ(own.previousFogMode, FogDensity::FogModes::Exponential);
    }
}

TEST(Environment, TheFirstEnvironmentObjectOutlivesItsSceneAndALaterOneIsDestroyed) {
    SceneTestContext s;
    auto environmentScene = [](const char* sceneName) {
        return CodeScene{sceneName, [] {
                             BuildAsleep("Environment").Add<Environment>();
                             BuildAsleep("Street");
                         }};
    };
    s.UseScenes({environmentScene("First"), environmentScene("Second")});
    ASSERT_TRUE(Scenes::LoadNow(0).Ok());
    s.Frames(1);
    // A Ref rather than a raw pointer, so it can be checked again after the scene that built the
    // object has been replaced.
    const Ref<SceneObject> first = Environment::_instance;
    ASSERT_TRUE(first);

    ASSERT_TRUE(Scenes::LoadNow(1).Ok());
    // Gives the second scene's Environment time to start and be destroyed before the objects are
    // counted.
    s.Frames(2);
    EXPECT_EQ(Environment::_instance.Get(), first.Get());
    int environments = 0;
    for (SceneObject* o : SceneTestContext::AllObjects()) environments += o->Get<Environment>() ? 1 : 0;
    EXPECT_EQ(environments, 1);
    EXPECT_TRUE(first->ActiveInHierarchy());
}

// A body that can be put into a trigger volume and taken out again.
SceneObject& Visitor(SceneTestContext& s, const std::string& name, const std::string& tag, Vec3 at) {
    // Without gravity the body stays where a test puts it. The trigger boxes below are 4 wide
    // around the origin and reach x = 2, so a visitor at x = 20 with radius 0.3 is well outside.
    SceneObject& o = s.Object(name);
    o.SetTag(tag);
    o.GetTransform().SetPosition(at);
    o.Add<SphereCollider>().radius = 0.3f;
    o.Add<Rigidbody>().useGravity = false;
    return o;
}

TEST(StreetLight, ShinesWhileThePlayerIsInsideAndOnlyForThePlayer) {
    for (const char* tag : {"Player", "Enemy", "Pedestrian"}) {
        SceneTestContext s;
        SceneObject& lamp = s.Object("Lamp");
        lamp.Add<BoxCollider>().isTrigger = true;
        lamp.Get<BoxCollider>()->size = Vec3(4);
        Light& light = lamp.Add<Light>();
        light.SetEnabled(false);
        lamp.Add<streetLight>();
        SceneObject& visitor = Visitor(s, "Visitor", tag, Vec3(20, 0, 0));
        // One step with the visitor outside first, so that the move to the origin counts as
        // entering.
        s.Simulate(0.1);

        visitor.GetTransform().SetPosition(Vec3(0));
        s.Simulate(0.1);
        EXPECT_EQ(light.Enabled(), std::string(tag) == "Player") << tag;
        // Switched on by hand so that leaving can be judged for every tag: the player's exit must
        // turn it off, while for the others it must stay on. Left off, the light would look the
        // same whether or not their exit was ignored.
        light.SetEnabled(true);
        visitor.GetTransform().SetPosition(Vec3(20, 0, 0));
        s.Simulate(0.1);
        EXPECT_EQ(light.Enabled(), std::string(tag) != "Player") << tag;
    }
}

TEST(RotateAxis, OnlyACousinEnteringAnArmedTriggerTakesThePose) {
    struct Case {
        const char* name;
        bool armed;
        bool posed;
    };
    // The visitors all carry the tag "NPC", so the name decides. "TheCousin" shows that the word
    // need not come first in it, and the unarmed "Cousin_Ali" that a matching name is not enough.
    for (const Case& c : {Case{"Cousin_Ali", true, true}, Case{"TheCousin", true, true},
                          Case{"Cousin_Ali", false, false}, Case{"Uncle", true, false}}) {
        SceneTestContext s;
        SceneObject& trigger = s.Object("PoseTrigger");
        trigger.Add<BoxCollider>().isTrigger = true;
        trigger.Get<BoxCollider>()->size = Vec3(4);
        Rotate_Axis& pose = trigger.Add<Rotate_Axis>();
        pose.x = 0;
        pose.y = 90;
        pose.z = 0;
        pose.changeRotation = c.armed;
        SceneObject& character = Visitor(s, c.name, "NPC", Vec3(20, 0, 0));
        s.Simulate(0.1);
        character.GetTransform().SetPosition(Vec3(0));
        s.Simulate(0.1);

        const float yaw = character.GetTransform().LocalEulerAngles().y;
        EXPECT_NEAR(yaw, c.posed ? 90 : 0, 1e-3f) << c.name << " armed " << c.armed;
        // Taking the pose also makes the body kinematic; a visitor that is turned away keeps its
        // ordinary body.
        EXPECT_EQ(character.Get<Rigidbody>()->isKinematic, c.posed) << c.name << " armed " << c.armed;
    }
}

TEST(DisableAllMeshes, HidesEveryMeshBelowItWhileTheObjectsWorkOn) {
    SceneTestContext s;
    SceneObject& root = s.Object("Hidden");
    root.Add<MeshRenderer>();
    SceneObject& child = s.Object("Child", &root);
    child.Add<MeshRenderer>();
    SceneObject& sleeping = s.Object("Sleeping", &child);
    sleeping.Add<MeshRenderer>();
    // Inactive before the component is added, so the count of 3 holds only if the search takes in
    // inactive objects as well as the root's own renderer.
    sleeping.SetActive(false);
    DisableAllMeshes& hide = root.Add<DisableAllMeshes>();
    s.Frames(1);
    EXPECT_EQ(hide.renderers.size(), 3u);
    for (SceneObject* o : {&root, &child, &sleeping}) EXPECT_FALSE(o->Get<MeshRenderer>()->Enabled()) << o->Name();
    EXPECT_TRUE(child.ActiveInHierarchy());
}

// Screenshot files in `dir`, by name.
std::vector<std::string> Screenshots(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Screenshot")) names.push_back(name);
    }
    // Directory order is unspecified, so the names are sorted to compare. The sort is by text,
    // which would put "Screenshot10" before "Screenshot2"; with four files the two orders agree.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CaptureScreen, TheKKeySavesNumberedScreenshotsAndTheNumberingOutlivesARestart) {
    EngineOptions options = TestEngineOptions();
    options.dataDir = MakeTempDir("hg-screenshots");
    Input::SetScreenSize(Vec2(64, 36));
    // The key is down for one frame and up for the next, so a second call counts as a new press
    // and not as the key being held.
    auto pressK = [](SceneTestContext& s) {
        Input::InjectKey(Key::K, true);
        s.Frames(1);
        Input::InjectKey(Key::K, false);
        s.Frames(1);
    };
    // Each pass stands for one run of the game on the same data directory. Prefs are closed at its
    // end and opened again in the next, so the second run must carry on at 3 from what the first
    // one saved.
    for (int launch = 0; launch < 2; ++launch) {
        SceneTestContext s(options);
        ASSERT_TRUE(Prefs::Open(options.dataDir, launch == 0).Ok());
        s.Object("Camera").Add<Camera>();
        s.Add<CaptureScreen>();
        s.Frames(1);
        pressK(s);
        pressK(s);
        Prefs::Close();
    }
    // The size is static and would carry over into later tests, so it is set to 1024 by 576 here.
    Input::SetScreenSize(Vec2(1024, 576));
    EXPECT_EQ(Screenshots(options.dataDir), (std::vector<std::string>{"Screenshot1.png", "Screenshot2.png",
                                                                      "Screenshot3.png", "Screenshot4.png"}));
    ASSERT_TRUE(Prefs::Open(options.dataDir).Ok());
    // The stored number is the next one to use, not the last one used: four files leave 5.
    EXPECT_EQ(Prefs::GetInt("Screenshot"), 5);
    Prefs::Close();
}

}  // namespace
}  // namespace hg

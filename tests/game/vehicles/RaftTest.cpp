/*
 * Covers paddling a raft, finishing a level with it, and boarding it. The paddling tests drive the
 * controller through overridden input axes and read the resulting motion of the body. The boarding
 * test follows the hand-over in both directions: the player gives way to a rider on the raft, and
 * the camera and minimap follow the raft until the player gets off.
 */
#include <gtest/gtest.h>

#include "../level/LevelTestScene.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/character/ThirdPersonCamera.h"
#include "platform/render/Camera.h"
#include "platform/ui/TweenPanel.h"
#include "platform/vehicle/SmoothFollow.h"
#include "vehicles/CarDoorButton.h"
#include "vehicles/EnterRaft.h"
#include "vehicles/RaftController.h"
#include "world/miniCameraScript.h"

namespace hg {
namespace {

// A raft with its rider, floating free of gravity and drag, so the stick alone moves it.
struct RaftScene {
    // Without gravity or angular drag, whatever motion the body has after a run comes from the
    // paddling. The raft is activated only when its rider and splash sound are in place.
    RaftScene() : s(ShippedContentOptions()) {
        raft = &s.Object("Raft");
        raft->SetActive(false);
        raft->Add<BoxCollider>().size = Vec3(2, 0.4f, 3);
        body = &raft->Add<Rigidbody>();
        body->mass = 60;
        body->useGravity = false;
        body->angularDrag = 0;
        audio = &raft->Add<AudioSource>();
        paddle = &raft->Add<RaftController>();
        paddle->player = &s.Object("Rider", raft);
        paddle->splashAudio = {AudioClip::Load("audio/water_splash_1.wav").Value()};
        raft->SetActive(true);
        s.Frames(1);
    }
    // Axis overrides belong to Input and not to this scene, so they must be cleared here or the
    // next test would start with the stick held.
    ~RaftScene() { Input::ClearAxisOverrides(); }
    // The overrides stay in force after the call, so the stick is still held if the scene is
    // simulated further.
    void Paddle(float vertical, float horizontal, double seconds) {
        Input::SetAxisOverride("Vertical", vertical);
        Input::SetAxisOverride("Horizontal", horizontal);
        s.Simulate(seconds);
    }

    SceneTestContext s;
    SceneObject* raft = nullptr;
    Rigidbody* body = nullptr;
    AudioSource* audio = nullptr;
    RaftController* paddle = nullptr;
};

// Measures the raft at full stick first and compares other positions with that, so the test holds
// for any paddling force. At stick 0.5 the speed must be half of the full one, and at -1 the same
// size backwards.
TEST(RaftController, TheStickPushesAndTurnsTheRaftInProportion) {
    struct Outcome {
        float speed = 0;  // forward, after a second
        float turn = 0;   // about up, after a second
        float lastStick = 0;
        bool splashing = false;
    };
    auto paddle = [](float vertical, float horizontal) {
        // Each measurement uses a new scene, so every run starts at rest and speeds do not add up
        // across runs.
        RaftScene r;
        r.Paddle(vertical, horizontal, 1);
        return Outcome{r.body->Velocity().z, r.body->AngularVelocity().y, r.paddle->speed, r.audio->IsPlaying()};
    };
    const Outcome full = paddle(1, 0);
    const float fullTurn = paddle(0, 1).turn;
    EXPECT_GT(full.speed, 0.5f);
    EXPECT_GT(fullTurn, 0.05f);
    for (const float stick : {0.5f, -1.0f, 0.0f}) {
        SCOPED_TRACE(stick);
        const Outcome ahead = paddle(stick, 0);
        EXPECT_NEAR(ahead.speed, full.speed * stick, 1e-3f * full.speed);
        EXPECT_FLOAT_EQ(ahead.lastStick, stick);
        // Only the forward and backward stick makes a splash; turning on the spot stays silent, as
        // checked below.
        EXPECT_EQ(ahead.splashing, stick != 0);
        const Outcome turning = paddle(0, stick);
        EXPECT_NEAR(turning.turn, fullTurn * stick, 1e-3f * fullTurn);
        EXPECT_NEAR(turning.speed, 0, 1e-6f);
        EXPECT_FALSE(turning.splashing);
    }
}

// The rider's active state decides whether the stick counts, so with full input on both axes the
// raft must neither move nor splash.
TEST(RaftController, AHiddenRiderLeavesTheRaftStill) {
    RaftScene r;
    r.paddle->player->SetActive(false);
    r.Paddle(1, 1, 1);
    EXPECT_NEAR(Math::Length(r.body->Velocity()), 0, 1e-6f);
    EXPECT_FALSE(r.audio->IsPlaying());
}

TEST(RaftController, TheGoalCompletesTheLevelOnce) {
    level_test::LevelScene level;
    SceneObject& goal = level.s.Object("Goal");
    goal.SetTag("LevelCompleteTarget");
    goal.GetTransform().SetPosition(Vec3(0, 0, 20));
    auto& area = goal.Add<BoxCollider>();
    area.isTrigger = true;
    // The goal covers z 19 to 21. The raft goes in at 20, out to 10 and in again, but the first
    // entry hides the goal, so the second finds nothing to trigger.
    area.size = Vec3(10, 4, 2);
    SceneObject& raft = level.s.Object("Raft");
    raft.GetTransform().SetPosition(Vec3(0, 0, 10));
    raft.Add<BoxCollider>();
    auto& body = raft.Add<Rigidbody>();
    body.isKinematic = true;
    raft.Add<RaftController>();
    level.s.Frames(1);
    Time::SetTimeScale(1);
    for (const float z : {20.0f, 10.0f, 20.0f}) {
        raft.GetTransform().SetPosition(Vec3(0, 0, z));
        level.s.Simulate(0.2);
    }
    EXPECT_FALSE(goal.ActiveSelf());
    // The end of the level is not asked for at once, so the count is read after a further wait.
    level.s.Simulate(1.5);
    EXPECT_EQ(level_test::LevelScene::EndPanelsAsked("Complete"), 1u);
}

TEST(EnterRaft, BoardingHandsTheCameraAndTheMinimapToTheRaftAndBack) {
    level_test::LevelScene level;
    SceneObject& fade = level.s.Object("FadePanel");
    fade.Add<TweenPanel>();
    level.ui->FadePanel = &fade;
    for (Ref<SceneObject>* button : {&level.ui->EnterCarDoor_UI, &level.ui->ExitCarDoor_UI}) {
        SceneObject& o = level.s.Object("Button");
        o.Add<CarDoorButton>();
        o.SetActive(false);
        *button = &o;
    }
    SceneObject& playerCam = level.s.Object("PlayerCamera");
    playerCam.Add<Camera>();
    auto& walkingCamera = playerCam.Add<ThirdPersonCamera>();
    auto& follow = playerCam.Add<SmoothFollow>();
    follow.SetEnabled(false);
    SceneObject& minimap = level.s.Object("MiniMapCamera");
    auto& mapFollow = minimap.Add<miniCameraScript>();
    level.gm->player_Cam = &playerCam;
    // Walking and riding share one camera object here. Its Camera must therefore stay enabled, and
    // the hand-over has to switch between the two scripts on it, ThirdPersonCamera and
    // SmoothFollow.
    level.gm->car_Cam = &playerCam;
    level.gm->minimapCam = &minimap;

    SceneObject& raft = level.s.Object("Raft");
    // With the raft at z 1, the boarding area covers x -1.5 to 1.5 and z -1 to 3, which takes in a
    // player at the origin.
    raft.GetTransform().SetPosition(Vec3(0, 0, 1));
    SceneObject& followPoint = level.s.Object("CameraFollowTransform", &raft);
    SceneObject& rider = level.s.Object("Rider", &raft);
    rider.SetActive(false);
    SceneObject& boarding = level.s.Object("BoardingTrigger", &raft);
    auto& area = boarding.Add<BoxCollider>();
    area.isTrigger = true;
    area.size = Vec3(3, 3, 4);
    auto& enter = boarding.Add<EnterRaft>();
    enter.uicontroller = level.ui;
    enter.gm = level.gm;
    enter.raftControllers = {&rider};
    level.s.Frames(1);
    level.ui->StopRoutine("StartingShashka");
    Time::SetTimeScale(1);
    level.s.Simulate(0.1);
    EXPECT_TRUE(level.ui->EnterCarDoor_UI->ActiveSelf());
    // The exit button already knows its raft before anyone has boarded, so it can act later
    // without a new trigger entry.
    EXPECT_EQ(level.ui->ExitCarDoor_UI->Get<CarDoorButton>()->currentCar.Get(), &boarding);

    enter.EnterExitRaft(true);
    level.s.Simulate(0.8);
    EXPECT_FALSE(level.player->ActiveSelf());
    EXPECT_TRUE(rider.ActiveSelf());
    EXPECT_FALSE(walkingCamera.Enabled());
    EXPECT_TRUE(playerCam.Get<Camera>()->Enabled());
    EXPECT_TRUE(follow.Enabled());
    EXPECT_EQ(follow.target.Get(), &followPoint.GetTransform());
    EXPECT_EQ(mapFollow.MiniMapTarget.Get(), &followPoint.GetTransform());
    EXPECT_EQ(minimap.Parent(), &raft);

    // Brings the time since boarding to 1.5 seconds, so that the first switch has run its course
    // before the second is asked for.
    level.s.Simulate(0.7);
    enter.EnterExitRaft(false);
    level.s.Simulate(0.8);
    EXPECT_TRUE(level.player->ActiveSelf());
    EXPECT_FALSE(rider.ActiveSelf());
    EXPECT_TRUE(walkingCamera.Enabled());
    EXPECT_FALSE(follow.Enabled());
    EXPECT_EQ(mapFollow.MiniMapTarget.Get(), &level.player->GetTransform());
    // The minimap had no parent at the start of the test, so being under the camera now is the
    // work of getting off.
    EXPECT_EQ(minimap.Parent(), &playerCam);
}

}  // namespace
}  // namespace hg

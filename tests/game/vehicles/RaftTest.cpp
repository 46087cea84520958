#include <gtest/gtest.h>

#include "../level/LevelTestScene.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "vehicles/RaftController.h"

namespace hg {
namespace {

// A raft with its rider, floating free of gravity and drag, so the stick alone moves it.
struct RaftScene {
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
    ~RaftScene() { Input::ClearAxisOverrides(); }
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

TEST(RaftController, TheStickPushesAndTurnsTheRaftInProportion) {
    struct Outcome {
        float speed = 0;  // forward, after a second
        float turn = 0;   // about up, after a second
        float lastStick = 0;
        bool splashing = false;
    };
    auto paddle = [](float vertical, float horizontal) {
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
        EXPECT_EQ(ahead.splashing, stick != 0);
        const Outcome turning = paddle(0, stick);
        EXPECT_NEAR(turning.turn, fullTurn * stick, 1e-3f * fullTurn);
        EXPECT_NEAR(turning.speed, 0, 1e-6f);
        EXPECT_FALSE(turning.splashing);
    }
}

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
    level.s.Simulate(1.5);
    EXPECT_EQ(level_test::LevelScene::EndPanelsAsked("Complete"), 1u);
}

}  // namespace
}  // namespace hg

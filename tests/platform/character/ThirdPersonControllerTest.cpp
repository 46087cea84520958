/*
 * Drives a physics character with scripted stick input, jumps, damage and freezes, and reads back
 * its position, state, animation samples and HUD; the last test covers the camera that follows a
 * target. Most tests share a fixture with a camera object and a character standing on a floor.
 * Time passes in frames, and physics steps run within some of them, so tests that depend on a
 * step, such as the one that finds a death, wait for it. The controller writes its own time factor
 * to the engine after a frame, so the tests freeze the game through the controller wherever they
 * have one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/character/CharacterHUD.h"
#include "platform/character/ThirdPersonCamera.h"
#include "platform/character/ThirdPersonController.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace hg {
namespace {

// Counts its deaths, as the game's controller answers them.
class MortalController final : public ThirdPersonController {
public:
    int deaths = 0;

protected:
    // Does not call the base method. The death message that a HUD test below expects from this
    // controller is therefore put up elsewhere than in OnDeath.
    void OnDeath() override { ++deaths; }
};

// Sets the engine time scale during the frame updates, as other game code may.
class TimeScaleSetter final : public Behaviour {
public:
    float scale = 1;
    void OnFrame() override { Time::SetTimeScale(scale); }
};

// Runs frames until one physics step has run (at most a few frames).
void UntilNextPhysicsStep(SceneTestContext& s) {
    // A frame need not contain a physics step, so the step counter is watched instead. The limit
    // of four frames ends the loop even when the game is frozen and no step can come.
    const uint64_t steps = Time::PhysicsStepCount();
    for (int frame = 0; frame < 4 && Time::PhysicsStepCount() == steps; ++frame) s.Frames(1);
}

// A wide floor and a character standing on it.
MortalController& AddCharacterOnFloor(SceneTestContext& s) {
    SceneObject& floor = s.Object("Floor");
    floor.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    floor.Add<BoxCollider>().size = Vec3(100, 1, 100);

    SceneObject& body = s.Object("Player");
    auto& capsule = body.Add<CapsuleCollider>();
    // Half the height of 1.8, so the capsule's lower end is at the object's origin. With the
    // floor's top at 0, a standing character has a y of 0, which the jump checks rely on.
    capsule.center = Vec3(0, 0.9f, 0);
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    body.Add<Rigidbody>();
    return body.Add<MortalController>();
}

// The character with a camera object whose yaw turns the stick.
class CharacterScene : public ::testing::Test {
protected:
    CharacterScene() {
        camera = &s.Object("Camera");
        controller = &AddCharacterOnFloor(s);
        controller->cameraTransform = &camera->GetTransform();
    }

    Vec3 Position() const { return controller->GetTransform().Position(); }
    float Yaw() const { return controller->GetTransform().EulerAngles().y; }

    // Declared before the context, which takes its options from it, and so also destroyed after
    // the engine that reads from it.
    TempContent content{"hg-character"};  // what a test writes, read by its engine
    SceneTestContext s{content.Options()};
    SceneObject* camera = nullptr;
    MortalController* controller = nullptr;
};

TEST_F(CharacterScene, TheStickIsClampedAndTurnedByTheCameraYaw) {
    struct Case {
        const char* what;
        float cameraYaw;
        Vec2 stick;
        Vec3 expectedVelocity;  // scene units per second
    };
    // moveSpeed 3 is reached at the clamp (0.6); beyond it the stick adds nothing.
    const Case cases[] = {
        {"full right", 0, Vec2(1, 0), Vec3(3, 0, 0)},
        {"at the clamp", 0, Vec2(0, 0.6f), Vec3(0, 0, 3)},
        {"half the clamp", 0, Vec2(0, 0.3f), Vec3(0, 0, 1.5f)},
        {"forward, camera turned right", 90, Vec2(0, 1), Vec3(3, 0, 0)},
        {"back, camera turned right", 90, Vec2(0, -1), Vec3(-3, 0, 0)},
        {"diagonal, clamped on each axis", 0, Vec2(1, 1), Vec3(2.1213f, 0, 2.1213f)},
    };
    // Each axis is cut to 0.6 and that value gives the full speed of 3, so 0.3 gives 1.5. On the
    // diagonal the speed as a whole is held to 3, which leaves 3 divided by the square root of 2,
    // or 2.1213, on each axis. A camera yaw of 90 turns forward into +X.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->GetTransform().SetEulerAngles(Vec3(0, c.cameraYaw, 0));
        controller->GetTransform().SetPosition(Vec3(0));
        Input::SetAxisOverride("Horizontal", c.stick.x);
        Input::SetAxisOverride("Vertical", c.stick.y);
        // Lets the character reach its steady speed before measuring. The distance covered in the
        // following second then equals its velocity.
        s.Simulate(0.5);
        EXPECT_LE(std::abs(controller->MoveInput().x), ThirdPersonController::kStickReach);
        EXPECT_LE(std::abs(controller->MoveInput().y), ThirdPersonController::kStickReach);
        const Vec3 start = Position();
        s.Simulate(1);
        const Vec3 moved = Position() - start;
        EXPECT_NEAR(moved.x, c.expectedVelocity.x, 0.2f);
        EXPECT_NEAR(moved.z, c.expectedVelocity.z, 0.2f);
        EXPECT_NEAR(moved.y, 0, 0.05f);
    }
    // The character has turned toward where it walks.
    EXPECT_NEAR(Math::DeltaAngle(Yaw(), 45), 0, 1);
}

TEST(ThirdPersonController, NoMovementWithoutStickInputALockOrLife) {
    struct Case {
        const char* what;
        bool stickInput, locked;
        float health;
    };
    const Case cases[] = {
        {"stick input off", false, false, 100},
        {"movement locked", true, true, 100},
        {"dead", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneTestContext s;
        MortalController& character = AddCharacterOnFloor(s);
        character.receiveLeftStickInput = c.stickInput;
        character.lockMovement = c.locked;
        character.currentHealth = c.health;
        Input::SetAxisOverride("Vertical", 1);
        // At the full stick a free character would cover close to 3 units in this second.
        s.Simulate(1);
        EXPECT_NEAR(character.GetTransform().Position().z, 0, 0.02f);
        // A lock or death holds the body but the stick is still read. Only switching stick input
        // off leaves the move input at zero.
        EXPECT_EQ(character.MoveInput() != Vec2(0), c.stickInput);
    }
}

TEST_F(CharacterScene, TheTimeFactorWinsOverTheEngineTimeScaleAfterEveryFrame) {
    auto& other = s.Add<TimeScaleSetter>();
    other.scale = 1;
    // The other behaviour writes 1 during the same frame, so reading 0 afterwards shows that the
    // controller's write came later.
    controller->timeScale = 0;
    s.Frames(1);
    EXPECT_EQ(Time::TimeScale(), 0);  // set to 1 during the frame, 0 again after it

    controller->timeScale = 1;
    other.scale = 0;
    s.Frames(1);
    EXPECT_EQ(Time::TimeScale(), 1);

    controller->SetEnabled(false);  // a disabled controller copies nothing
    s.Frames(1);
    // With the controller disabled, the 0 written by the other behaviour stands, although the
    // controller's own factor is 1.
    EXPECT_EQ(Time::TimeScale(), 0);
}

TEST_F(CharacterScene, JumpsFromTheGroundOnlyAndLandsAgain) {
    s.Simulate(0.5);
    ASSERT_TRUE(controller->IsGrounded());

    // Jump refuses while this flag is set, whoever set it. The 0.3 s wait is long enough to tell,
    // as a real jump is more than 0.5 up by then.
    controller->isJumping = true;  // a pose holds the flag
    controller->Jump();
    s.Simulate(0.3);
    EXPECT_NEAR(Position().y, 0, 0.02f);

    controller->isJumping = false;
    controller->crouch = true;
    controller->Jump();
    s.Simulate(0.3);
    EXPECT_NEAR(Position().y, 0, 0.02f);

    controller->crouch = false;
    controller->Jump();
    // Jump sets the flag itself, before any physics step has run; landing clears it again, as
    // checked below.
    EXPECT_TRUE(controller->isJumping);
    s.Simulate(0.3);
    EXPECT_GT(Position().y, 0.5f);
    EXPECT_FALSE(controller->IsGrounded());
    controller->Jump();  // no second jump in the air
    s.Simulate(1.5);
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_FALSE(controller->isJumping);
    EXPECT_LT(Position().y, 0.6f);  // back down: a second jump would still be rising or high
}

TEST_F(CharacterScene, HealthRecoversAfterItsDelayAtItsRateUpToTheMaximum) {
    controller->healthRecovery = 10;
    controller->healthRecoveryDelay = 1;
    controller->currentHealth = 50;
    // The running delay is set by hand, so recovery is due to start 1 s from here.
    controller->currentHealthRecoveryDelay = 1;
    s.Simulate(0.9);
    EXPECT_FLOAT_EQ(controller->currentHealth, 50);
    // 2 s in total: one of waiting and one of recovery at 10 per second take 50 to 60. The
    // tolerance covers the steps at either edge.
    s.Simulate(1.1);  // one second of recovery after the delay
    EXPECT_NEAR(controller->currentHealth, 60, 0.5f);
    // Ten more seconds would add 100 if nothing stopped it at the maximum.
    s.Simulate(10);
    EXPECT_FLOAT_EQ(controller->currentHealth, 100);
}

TEST_F(CharacterScene, DeathIsFoundOnceByTheNextPhysicsStepAndNeverRecovers) {
    controller->healthRecovery = 50;
    controller->currentHealth = 0;
    // Setting the health marks nothing by itself; the next physics step finds the death.
    EXPECT_FALSE(controller->isDead);
    UntilNextPhysicsStep(s);
    EXPECT_TRUE(controller->isDead);
    EXPECT_EQ(controller->deaths, 1);
    controller->currentHealth = -20;
    // At 50 per second, recovery could add up to 100 in this time, and a second look at health
    // below zero could count another death. Neither may happen once the character is dead.
    s.Simulate(2);
    EXPECT_EQ(controller->deaths, 1);
    EXPECT_FLOAT_EQ(controller->currentHealth, -20);
}

// A HUD of plain images, a slider and a label, without a canvas around them.
struct Hud {
    explicit Hud(SceneTestContext& s) {
        hud = &s.Add<CharacterHUD>("HUD");
        hud->Health_Filler = &s.Add<UIImage>("Filler");
        hud->damageImage = &s.Add<UIImage>("Damage");
        // Starts transparent, so that any alpha seen later comes from a flash.
        hud->damageImage->color.a = 0;
        hud->healthSlider = &s.Add<UISlider>("Slider");
        hud->fadeLabel = &s.Add<UILabel>("Message");
    }
    CharacterHUD* hud = nullptr;
};

TEST_F(CharacterScene, TheHudFollowsHealthAndFlashesOnceWhenDamaged) {
    Hud h(s);
    controller->hud = h.hud;
    controller->maxHealth = 150;
    controller->currentHealth = 120;
    // The slider's range has to follow maxHealth along with its value, since 120 would not fit a
    // range of 100.
    s.Frames(2);
    EXPECT_FLOAT_EQ(h.hud->healthSlider->maxValue, 150);
    EXPECT_FLOAT_EQ(h.hud->healthSlider->Value(), 120);

    h.hud->damaged = true;
    s.Frames(1);
    // The frame that starts the flash also clears the flag, so one hit gives one flash that then
    // fades.
    EXPECT_FALSE(h.hud->damaged);
    const float flash = h.hud->damageImage->color.a;
    EXPECT_GT(flash, 0.4f);
    s.Simulate(1);
    EXPECT_LT(h.hud->damageImage->color.a, 0.05f);

    // The bar is measured against 100 and not against the maxHealth of 150, so 25 fills a quarter
    // of it.
    h.hud->GetHealth(25);
    EXPECT_FLOAT_EQ(h.hud->Health_Filler->FillAmount(), 0.25f);
    h.hud->UpdateHealthNew();  // the slider's 120 over 100 fills the bar
    EXPECT_FLOAT_EQ(h.hud->Health_Filler->FillAmount(), 1);
}

TEST_F(CharacterScene, DeathShowsItsMessageWhichFadesInRealTimeEvenWhileFrozen) {
    Hud h(s);
    controller->hud = h.hud;
    controller->currentHealth = -1;
    // The death must be found before the freeze below, because no physics step runs at a time
    // scale of 0 and the message would never appear.
    UntilNextPhysicsStep(s);
    EXPECT_EQ(h.hud->fadeLabel->text, "You are Dead!");
    EXPECT_FLOAT_EQ(h.hud->fadeLabel->color.a, 1);

    controller->timeScale = 0;
    // Counted from the freeze, the label is still full at 1.9 s, partly faded at 2.25 s and gone
    // at 2.55 s. It holds for about two seconds and then fades quickly.
    s.Simulate(1.9);
    EXPECT_FLOAT_EQ(h.hud->fadeLabel->color.a, 1);
    s.Simulate(0.35);
    EXPECT_GT(h.hud->fadeLabel->color.a, 0);
    EXPECT_LT(h.hud->fadeLabel->color.a, 1);
    s.Simulate(0.3);
    EXPECT_FLOAT_EQ(h.hud->fadeLabel->color.a, 0);

    h.hud->FadeText("again", 1, 1);  // a new message shows at once and is not cut short
    s.Simulate(0.5);
    EXPECT_EQ(h.hud->fadeLabel->text, "again");
    EXPECT_FLOAT_EQ(h.hud->fadeLabel->color.a, 1);
}

// A controller file with a base layer and a full-body layer driven by two bools.
constexpr const char* kLayeredController = R"({
  "parameters": [ { "name": "Go", "type": "bool" }, { "name": "Aim", "type": "bool" },
                  { "name": "IsGrounded", "type": "bool" }, { "name": "IsCrouching", "type": "bool" },
                  { "name": "IsJumping", "type": "bool" } ],
  "layers": [
    { "name": "Base", "states": [ { "name": "Idle", "loop": true }, { "name": "Walk", "loop": true } ],
      "transitions": [ { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "Go" } ] } ] },
    { "name": "FullBody", "states": [ { "name": "Null", "loop": true }, { "name": "Aim_T", "loop": true } ],
      "transitions": [ { "from": "Null", "to": "Aim_T", "conditions": [ { "parameter": "Aim" } ] } ] } ] })";

TEST_F(CharacterScene, EachPhysicsStepSamplesTheBaseAndFullBodyStates) {
    // Written before SetController names it. The engine is already running, but its options come
    // from this same content folder.
    content.Write("animators/layered.json", kLayeredController);

    SceneObject& model = s.Object("Model", &controller->Owner());
    auto& animator = model.Add<Animator>();
    animator.SetController("animators/layered.json");
    controller->animator = &animator;
    EXPECT_TRUE(controller->BaseLayerState().name.empty());  // nothing sampled yet
    s.Frames(2);
    EXPECT_EQ(controller->BaseLayerState().name, "Idle");
    EXPECT_EQ(controller->FullBodyLayerState().name, "Null");

    animator.SetBool("Go", true);
    animator.SetBool("Aim", true);
    // Leaves time for the animator to take both transitions and for a later physics step to sample
    // the new states.
    s.Frames(3);
    EXPECT_EQ(controller->BaseLayerState().name, "Walk");
    EXPECT_EQ(controller->FullBodyLayerState().name, "Aim_T");

    controller->timeScale = 0;  // frozen: no physics step, no new sample
    // The factor reaches the engine only at the end of a frame. Without this frame, a physics step
    // could still run after Play and sample Idle.
    s.Frames(1);
    animator.Play("Idle", 0);
    s.Frames(3);
    EXPECT_EQ(controller->BaseLayerState().name, "Walk");
}

TEST(ThirdPersonCamera, FollowsBehindItsTargetSmoothlyAndStandsStillWhileFrozen) {
    SceneTestContext s;
    SceneObject& target = s.Object("Target");
    target.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
    auto& camera = s.Add<ThirdPersonCamera>("Camera");
    camera.target = &target.GetTransform();
    s.Frames(1);
    // Snapped behind a target facing +X: 4 back is -X, 2 up.
    EXPECT_NEAR(camera.GetTransform().Position().x, -4, 1e-3f);
    EXPECT_NEAR(camera.GetTransform().Position().y, 2, 1e-3f);
    // The tolerance leaves room for the camera to tilt, since it stands above its target: a
    // forward x of 0.85 is a tilt of about 32 degrees.
    EXPECT_NEAR(camera.GetTransform().Forward().x, 1, 0.15f);

    // The camera's goal moves along from -4 to 10 - 4 = 6. One frame must leave it between the
    // two, and three seconds must bring it there.
    target.GetTransform().SetPosition(Vec3(10, 0, 0));
    s.Frames(1);
    const float afterOneFrame = camera.GetTransform().Position().x;
    EXPECT_GT(afterOneFrame, -4);
    EXPECT_LT(afterOneFrame, 6);  // gliding, not cut
    s.Simulate(3);
    EXPECT_NEAR(camera.GetTransform().Position().x, 6, 1e-2f);

    // No controller exists here to write the time scale, so it is set directly. The goal is now
    // 16, and a camera that ignored the freeze would leave 6.
    Time::SetTimeScale(0);
    target.GetTransform().SetPosition(Vec3(20, 0, 0));
    s.Simulate(1);
    EXPECT_NEAR(camera.GetTransform().Position().x, 6, 1e-2f);
}

}  // namespace
}  // namespace hg

/*
 * Checks when the player's controller accepts a pose, how it pauses the game and how damage leads
 * to a failed level. The pose tests load a controller file with no transitions, so a played state
 * holds while the methods are called from it, and parameters keep what the code wrote. Each of
 * them puts the layers in a state, waits for the controller to sample it in a physics step, sets
 * the flags and then makes the call. The damage tests use a whole level instead, because the
 * failure passes from the player through the manager to the screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../level/LevelTestScene.h"
#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/character/CharacterHUD.h"
#include "player/PlayerController.h"

namespace hg {
namespace {

using level_test::LevelScene;

// Every state the poses look at, with no transitions, so a state played stays put.
constexpr const char* kPoseStates = R"({
  "parameters": [
    { "name": "IsJumping", "type": "bool" }, { "name": "Aim", "type": "bool" },
    { "name": "Firing", "type": "bool" }, { "name": "KnockOut", "type": "bool" },
    { "name": "CounterKnockOut", "type": "bool" }, { "name": "CounterKnockOut2", "type": "bool" },
    { "name": "throwBlades", "type": "bool" }, { "name": "IsGrounded", "type": "bool" },
    { "name": "IsCrouching", "type": "bool" },
    { "name": "WeaponShootID", "type": "int" }, { "name": "MeleeAttackID", "type": "int" },
    { "name": "ThrowAttackID", "type": "int" }, { "name": "Recoil_ID", "type": "int" },
    { "name": "MyMeleeTrigger", "type": "trigger" }, { "name": "HitReaction", "type": "trigger" },
    { "name": "ResetState", "type": "trigger" }, { "name": "HitRecoil", "type": "trigger" },
    { "name": "MeleeAttack", "type": "trigger" } ],
  "layers": [
    { "name": "Base Layer", "states": [
        { "name": "Free Movement" }, { "name": "Free Crouch" }, { "name": "Fire" }, { "name": "AutoRifle" },
        { "name": "AttackB" }, { "name": "KnockOutAnim3" }, { "name": "CounterKnockOutAnim1" },
        { "name": "CounterKnockOut2Anim1" }, { "name": "Death" } ] },
    { "name": "FullBody", "states": [ { "name": "Null" }, { "name": "Aim_T" } ] } ] })";

// Death is in the file but left out here, so the refusal tests do not cover it.
const std::vector<std::string> kBaseStates = {"Free Movement", "Free Crouch",   "Fire",
                                              "AutoRifle",     "AttackB",       "KnockOutAnim3",
                                              "CounterKnockOutAnim1", "CounterKnockOut2Anim1"};

// The player on a floor, its animator held in whatever states a test plays.
class Poses : public ::testing::Test {
protected:
    Poses() {
        SceneObject& floor = s.Object("Floor");
        floor.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
        floor.Add<BoxCollider>().size = Vec3(20, 1, 20);
        SceneObject& player = s.Object("Player");
        player.Add<CapsuleCollider>().center = Vec3(0, 1, 0);
        player.Add<Rigidbody>();
        animator = &player.Add<Animator>();
        animator->SetController("animators/poses.json");
        controller = &player.Add<PlayerController>();
    }

    // Puts the layers in these states and lets the controller sample them.
    void InState(const std::string& base, const std::string& fullBody = "Null") {
        animator->Play(base, 0);
        animator->Play(fullBody, 1);
        // Playing a state does not by itself update the controller's copy. A frame may contain no
        // physics step, so frames run until one has happened; calling a pose method earlier would
        // test it against the previous state.
        const uint64_t steps = Time::PhysicsStepCount();
        while (Time::PhysicsStepCount() == steps) s.Frames(1);
        // A failed ASSERT leaves this helper only, and the calling test goes on.
        ASSERT_EQ(controller->BaseLayerState().name, base);
        ASSERT_EQ(controller->FullBodyLayerState().name, fullBody);
    }
    // The pose flag, "IsJumping" and the pose's own bool, all set to `raised`.
    void Raise(const char* parameter, bool raised) {
        // All three are set together because the pose methods change them together; a mismatch at
        // the start would blur what the call itself did.
        controller->isJumping = raised;
        animator->SetBool("IsJumping", raised);
        animator->SetBool(parameter, raised);
    }
    void ExpectRaised(const char* parameter, bool raised) {
        EXPECT_EQ(controller->isJumping, raised);
        EXPECT_EQ(animator->GetBool("IsJumping"), raised);
        EXPECT_EQ(animator->GetBool(parameter), raised);
    }

    // The pose controller, written before the engine that reads it starts.
    struct PoseFile : TempContent {
        PoseFile() : TempContent("hg-poses") { Write("animators/poses.json", kPoseStates); }
    } content;
    // This must stay declared after the content: members are built in declaration order, and the
    // options read here come from it. Destruction runs in reverse, so the engine goes before its
    // files.
    SceneTestContext s{content.Options()};
    Animator* animator = nullptr;
    PlayerController* controller = nullptr;
};

TEST_F(Poses, EachSwitchActsOnlyFromTheStatesItAllows) {
    struct Pose {
        const char* name;
        void (*call)(PlayerController&);
        bool starts;
        // The pose's own bool, checked next to the shared jump flag.
        const char* parameter;
        std::vector<std::string> allowed;  // empty: every state
    };
    const std::vector<std::string> ready = {"Free Movement", "Free Crouch"};
    const Pose poses[] = {
        {"SetKnockoutStart", [](PlayerController& c) { c.SetKnockoutStart(); }, true, "KnockOut", ready},
        {"SetKnockoutEnd", [](PlayerController& c) { c.SetKnockoutEnd(); }, false, "KnockOut", {"KnockOutAnim3"}},
        {"SetCounterKnockoutStart", [](PlayerController& c) { c.SetCounterKnockoutStart(); }, true,
         "CounterKnockOut", ready},
        {"SetCounterKnockoutEnd", [](PlayerController& c) { c.SetCounterKnockoutEnd(); }, false, "CounterKnockOut",
         {"CounterKnockOutAnim1"}},
        {"SetCounterKnockout2Start", [](PlayerController& c) { c.SetCounterKnockout2Start(); }, true,
         "CounterKnockOut2", ready},
        {"SetCounterKnockout2End", [](PlayerController& c) { c.SetCounterKnockout2End(); }, false,
         "CounterKnockOut2", {"CounterKnockOut2Anim1"}},
        {"SetFiringStart", [](PlayerController& c) { c.SetFiringStart(1); }, true, "Firing", {"Free Movement"}},
        {"SetFiringStop", [](PlayerController& c) { c.SetFiringStop(); }, false, "Firing",
         {"Free Movement", "Fire", "AutoRifle"}},
        {"ThrowBladesAnimationStart", [](PlayerController& c) { c.ThrowBladesAnimationStart(4); }, true,
         "throwBlades", ready},
        {"ThrowBladesAnimationEnd", [](PlayerController& c) { c.ThrowBladesAnimationEnd(); }, false,
         "throwBlades", {}},
    };
    for (const Pose& pose : poses) {
        for (const std::string& state : kBaseStates) {
            SCOPED_TRACE(std::string(pose.name) + " in " + state);
            InState(state);
            // The flags begin opposite to what the call would set, so a refused call shows as no
            // change.
            Raise(pose.parameter, !pose.starts);
            pose.call(*controller);
            // A start allowed here gives true == true, raised; refused it gives true == false,
            // still lowered. An end allowed gives false == true, lowered; refused it gives false
            // == false, still raised.
            const bool allowed = pose.allowed.empty() ||
                                 std::find(pose.allowed.begin(), pose.allowed.end(), state) != pose.allowed.end();
            // An allowed Start raises everything, an allowed End lowers it; a refusal changes nothing.
            ExpectRaised(pose.parameter, pose.starts == allowed);
        }
    }
}

TEST_F(Poses, TheGunIsEquippedFromTheEmptyFullBodyStateAndPutAwayFromTheAimingOne) {
    for (const char* fullBody : {"Null", "Aim_T"}) {
        SCOPED_TRACE(fullBody);
        // Both checks below expect the same value. From Null the equip raises the flags and the
        // put-away is refused, so they stay raised; from Aim_T the equip is refused and the
        // put-away lowers them.
        const bool empty = std::string(fullBody) == "Null";
        InState("Fire", fullBody);  // the base layer does not matter
        Raise("Aim", false);
        controller->SetEquipGun();
        ExpectRaised("Aim", empty);
        Raise("Aim", true);
        controller->SetUnEqiupGun();
        ExpectRaised("Aim", empty);
    }
}

TEST_F(Poses, FiringCarriesTheWeaponsShootIdUntilStopped) {
    InState("Free Movement");
    controller->SetFiringStart(3);
    EXPECT_EQ(animator->GetInteger("WeaponShootID"), 3);
    // A stop refused here must leave the shoot ID as well as the bool, or the weapon would fire on
    // with ID 0.
    InState("AttackB");
    controller->SetFiringStop();  // from a melee state: nothing
    EXPECT_TRUE(animator->GetBool("Firing"));
    EXPECT_EQ(animator->GetInteger("WeaponShootID"), 3);
    InState("AutoRifle");
    controller->SetFiringStop();
    EXPECT_FALSE(animator->GetBool("Firing"));
    EXPECT_EQ(animator->GetInteger("WeaponShootID"), 0);
}

TEST_F(Poses, AMeleeSwingStartsFromTheReadyOrSecondAttackStateAndAlwaysEnds) {
    for (const std::string& state : kBaseStates) {
        SCOPED_TRACE(state);
        InState(state);
        Raise("Firing", false);
        animator->SetInteger("MeleeAttackID", 0);
        animator->ResetTrigger("MyMeleeTrigger");
        // The hit reaction is made pending first, to show that an accepted swing cancels it while
        // a refused one leaves it waiting.
        animator->SetTrigger("HitReaction");
        controller->SetMeleeAttack_Start(7);
        // AttackB is accepted besides the two ready states, so a second swing can follow the first
        // without a return to free movement.
        const bool allowed = state == "Free Movement" || state == "Free Crouch" || state == "AttackB";
        EXPECT_EQ(controller->isJumping, allowed);
        EXPECT_EQ(animator->GetBool("IsJumping"), allowed);
        EXPECT_EQ(animator->GetInteger("MeleeAttackID"), allowed ? 7 : 0);
        EXPECT_EQ(animator->GetBool("MyMeleeTrigger"), allowed);
        EXPECT_EQ(animator->GetBool("HitReaction"), !allowed);

        // The flag and the ID are raised again because the start may have been refused; the end
        // must clear them from whichever state is playing.
        controller->isJumping = true;
        animator->SetInteger("MeleeAttackID", 7);
        controller->SetMeleeAttack_End();
        EXPECT_FALSE(controller->isJumping);
        EXPECT_FALSE(animator->GetBool("IsJumping"));
        EXPECT_EQ(animator->GetInteger("MeleeAttackID"), 0);
    }
}

TEST_F(Poses, AThrowSetsItsIdWhichItsEndLeaves) {
    InState("Free Crouch");
    controller->ThrowBladesAnimationStart(4);
    EXPECT_EQ(animator->GetInteger("ThrowAttackID"), 4);
    // The end is called from Free Crouch, where no throw state is playing, and still lowers the
    // bool.
    controller->ThrowBladesAnimationEnd();
    EXPECT_FALSE(animator->GetBool("throwBlades"));
    EXPECT_EQ(animator->GetInteger("ThrowAttackID"), 4);
}

TEST_F(Poses, RecoilFiresItsTriggersWithItsIdAndTheTriggerResetClearsTheMeleeTrigger) {
    InState("Free Movement");
    controller->TriggerRecoil(2);
    EXPECT_EQ(animator->GetInteger("Recoil_ID"), 2);
    // The triggers stay readable because this controller file has no transition to consume them.
    EXPECT_TRUE(animator->GetBool("ResetState"));
    EXPECT_TRUE(animator->GetBool("HitRecoil"));
    animator->SetTrigger("MeleeAttack");
    controller->ResetTrigger();
    EXPECT_FALSE(animator->GetBool("MeleeAttack"));
}

TEST(PlayerController, WithoutAnAnimatorPosesAreRefusedEndsStillLowerTheFlagAndDamageStillHurts) {
    SceneTestContext s;
    // The object has no animator, rigidbody or collider, so each call below has to cope with the
    // lack of them.
    auto& controller = s.Object("Player").Add<PlayerController>();
    s.Simulate(0.1);
    controller.SetKnockoutStart();
    controller.SetMeleeAttack_Start(1);
    controller.ThrowBladesAnimationStart(1);
    EXPECT_FALSE(controller.isJumping);
    // The flag is raised by hand, as the starts above were refused, so that the end has something
    // to lower.
    controller.isJumping = true;
    controller.SetMeleeAttack_End();
    EXPECT_FALSE(controller.isJumping);
    controller.TriggerRecoil(1);
    controller.ResetTrigger();
    controller.CustomDamage(30);
    // Health starts at 100, and the missing HUD and animator do not stop the loss of 30.
    EXPECT_FLOAT_EQ(controller.currentHealth, 70);
}

TEST(PlayerController, PauseGameWinsOverTheEngineTimeScaleFromTheEndOfEachFrame) {
    LevelScene level;
    level.s.Frames(1);
    level.controller->PauseGame(0);
    level.s.Frames(1);
    EXPECT_TRUE(level.Frozen());
    // The factor given to PauseGame is still 0, so it is put back over this value by the end of
    // the next frame. Code that wants to resume has to go through PauseGame(1).
    Time::SetTimeScale(1);  // set directly, without the factor
    level.s.Frames(1);
    EXPECT_TRUE(level.Frozen());
    level.controller->PauseGame(1);
    level.s.Frames(1);
    EXPECT_FALSE(level.Frozen());
}

// The HUD of a level: the health bar and the damage flash.
CharacterHUD& AddHud(SceneTestContext& s) {
    auto& hud = s.Add<CharacterHUD>("HUD");
    hud.Health_Filler = &s.Add<UIImage>("HealthFiller");
    hud.damageImage = &s.Add<UIImage>("DamageImage");
    // The flash starts switched off, so finding it on later proves that the damage turned it on.
    hud.damageImage->SetEnabled(false);
    return hud;
}

TEST(Damage, ThirtyAtTwentyHealthEmptiesTheBarAndFailsTheLevelOnceTwoSecondsAfterTheNextStep) {
    LevelScene level;
    PlayerController& player = *level.controller;
    CharacterHUD& hud = AddHud(level.s);
    player.hud = &hud;
    // Damage restarts the wait before recovery at this value, which is checked below.
    player.healthRecoveryDelay = 4;
    player.currentHealth = 20;
    level.s.Frames(2);

    player.CustomDamage(30);
    // Health is not held at zero: 20 - 30 gives -10, while the bar's fill stops at 0.
    EXPECT_FLOAT_EQ(player.currentHealth, -10);
    EXPECT_FLOAT_EQ(player.currentHealthRecoveryDelay, 4);
    EXPECT_FLOAT_EQ(hud.Health_Filler->FillAmount(), 0);
    EXPECT_TRUE(hud.damageImage->Enabled());
    EXPECT_TRUE(hud.damaged);
    EXPECT_EQ(level.animator->GetInteger("Recoil_ID"), 1);
    EXPECT_FALSE(player.isDead);  // found by the next health check, not here

    // Death is noticed in a physics step, so the two seconds are counted from here and not from
    // the blow.
    level.UntilNextPhysicsStep();
    ASSERT_TRUE(player.isDead);
    EXPECT_TRUE(level.animator->GetCurrentStateInfo(0).IsName("Death"));  // the figure falls instead of standing
    const double diedAt = Time::GameTime();
    // The cap of 200 frames ends the wait if the failure never comes; at 60 frames a second it
    // allows over three seconds.
    for (int frame = 0; frame < 200 && !level.Frozen(); ++frame) level.s.Frames(1);
    ASSERT_TRUE(level.Frozen());
    // The tolerance is one and a half frames, 0.025 s, since the freeze can fall only on a frame.
    EXPECT_NEAR(Time::GameTime() - diedAt, 2.0, 1.5 / 60);
    // Counting the sent events shows a second request even when the panel is already open, which
    // the panel's own state could not.
    EXPECT_EQ(LevelScene::EndPanelsAsked("Fail"), 1u);
    EXPECT_TRUE(level.ui->LevelFailedPanel->ActiveSelf());

    // Hurt again after death: lower health, no second failure.
    player.CustomDamage(5);
    EXPECT_FLOAT_EQ(player.currentHealth, -15);
    // Time has to run again, or the three seconds below would not pass and a second failure could
    // not show itself.
    level.ui->ResumeGame();
    level.s.Simulate(3);
    EXPECT_FALSE(level.Frozen());
    EXPECT_EQ(LevelScene::EndPanelsAsked("Fail"), 1u);
}

TEST(Damage, DeathInALevelWithoutAManagerEndsNothing) {
    // The player option keeps its default of true, so there is someone to hurt but nothing that
    // could fail the level.
    LevelScene level({.screen = false, .manager = false});
    level.s.Frames(2);
    level.controller->CustomDamage(200);
    // Three seconds is longer than the two after which a managed level freezes.
    level.s.Simulate(3);
    EXPECT_TRUE(level.controller->isDead);
    EXPECT_FALSE(level.Frozen());
}

}  // namespace
}  // namespace hg

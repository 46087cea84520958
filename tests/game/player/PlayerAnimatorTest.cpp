/*
 * Runs the player's real animator controller file and checks that it fits what the game's code
 * asks of it. One test writes and reads back each listed parameter, and the others drive poses
 * through the controller's methods and compare the sampled state names after set times. The times
 * matter: an end call that finds the animator in another state may be refused and leave the player
 * stuck in the pose.
 */
#include <gtest/gtest.h>

#include <string>

#include "../level/LevelTestScene.h"
#include "platform/animation/AnimatorController.h"

namespace hg {
namespace {

using level_test::LevelScene;

// The player's animator controller as shipped: the parameters the game sets, and poses
// that reach and hold the states the controller's guards look for.
class PlayerAnimator : public ::testing::Test {
protected:
    // The short run lets the controller sample its layer states before a test reads them.
    PlayerAnimator() { level.s.Simulate(0.2); }

    std::string Base() const { return std::string(level.controller->BaseLayerState().name); }
    std::string FullBody() const { return std::string(level.controller->FullBodyLayerState().name); }

    LevelScene level;
};

TEST_F(PlayerAnimator, TheControllerFileIsCleanAndHasEveryParameterTheGameSets) {
    const ControllerReport report = ValidateController("animators/player.json");
    // The message is evaluated when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    EXPECT_TRUE(report.warnings.empty());

    Animator& a = *level.animator;
    for (const char* name : {"IsJumping", "Aim", "Firing", "KnockOut", "CounterKnockOut", "CounterKnockOut2",
                             "throwBlades", "VS_Action", "InDynamicAction", "Pick", "IdleLeftHands",
                             "IdleRightHands"}) {
        a.SetBool(name, true);
        EXPECT_TRUE(a.GetBool(name)) << name;
        a.SetBool(name, false);
    }
    for (const char* name : {"WeaponShootID", "MeleeAttackID", "ThrowAttackID", "Recoil_ID", "VS_ID"}) {
        a.SetInteger(name, 9);
        EXPECT_EQ(a.GetInteger(name), 9) << name;
        a.SetInteger(name, 0);
    }
    for (const char* name : {"Swim", "PickCrate"}) {
        a.SetFloat(name, 0.5f);
        EXPECT_FLOAT_EQ(a.GetFloat(name), 0.5f) << name;
        a.SetFloat(name, 0);
    }
    for (const char* name : {"MyMeleeTrigger", "HitReaction", "ResetState", "HitRecoil", "MeleeAttack"}) {
        // GetBool on a trigger tells whether it is pending. No frame runs between setting and
        // reading, so no transition can consume it first, and the reset keeps it from leaking into
        // the state checks below.
        a.SetTrigger(name);
        EXPECT_TRUE(a.GetBool(name)) << name;
        a.ResetTrigger(name);
    }
    EXPECT_EQ(Base(), "Free Movement");
    EXPECT_EQ(FullBody(), "Null");
}

TEST_F(PlayerAnimator, TakedownPosesStillPlayWhenTheirTimedEndComes) {
    struct Takedown {
        const char* name;
        void (*start)(PlayerController&);
        void (*end)(PlayerController&);
        double endAfter;  // seconds of game time, as the attacks call the end
        const char* poseState;
    };
    const Takedown takedowns[] = {
        {"knockout", [](PlayerController& c) { c.SetKnockoutStart(); },
         [](PlayerController& c) { c.SetKnockoutEnd(); }, 5, "KnockOutAnim3"},
        {"counter-knockout", [](PlayerController& c) { c.SetCounterKnockoutStart(); },
         [](PlayerController& c) { c.SetCounterKnockoutEnd(); }, 3, "CounterKnockOutAnim1"},
        {"second counter-knockout", [](PlayerController& c) { c.SetCounterKnockout2Start(); },
         [](PlayerController& c) { c.SetCounterKnockout2End(); }, 2, "CounterKnockOut2Anim1"},
    };
    for (const Takedown& t : takedowns) {
        SCOPED_TRACE(t.name);
        PlayerController& c = *level.controller;
        // A takedown starts from a ready state, so each round must have returned to free movement
        // before the next begins.
        ASSERT_EQ(Base(), "Free Movement");
        t.start(c);
        ASSERT_TRUE(c.isJumping);
        // The knockout, for example, must still be in KnockOutAnim3 after 5 s, because its end
        // acts from that state alone. A shorter clip or an early exit in the file would leave
        // isJumping raised.
        level.s.Simulate(t.endAfter);
        EXPECT_EQ(Base(), t.poseState);
        t.end(c);
        EXPECT_FALSE(c.isJumping);
        level.s.Simulate(0.5);
        EXPECT_EQ(Base(), "Free Movement");
    }
}

TEST_F(PlayerAnimator, WeaponPosesPlayAndReturnToFreeMovement) {
    PlayerController& c = *level.controller;
    // The shoot ID picks the pose: 1 leads to Fire and 2 to AutoRifle.
    c.SetFiringStart(1);
    level.s.Simulate(0.3);
    EXPECT_EQ(Base(), "Fire");
    c.SetFiringStop();
    level.s.Simulate(0.3);
    EXPECT_EQ(Base(), "Free Movement");
    c.SetFiringStart(2);
    level.s.Simulate(0.3);
    EXPECT_EQ(Base(), "AutoRifle");
    c.SetFiringStop();
    level.s.Simulate(0.3);

    c.SetMeleeAttack_Start(1);
    level.s.Simulate(0.3);
    EXPECT_EQ(Base(), "AttackA");
    // 1.1 s after the start the swing has moved on by itself from AttackA to AttackB, without a
    // second start call.
    level.s.Simulate(0.8);
    EXPECT_EQ(Base(), "AttackB");  // where a second swing may start
    c.SetMeleeAttack_End();
    level.s.Simulate(0.9);
    EXPECT_EQ(Base(), "Free Movement");

    c.ThrowBladesAnimationStart(1);
    level.s.Simulate(0.3);
    EXPECT_EQ(Base(), "ThrowBlades");
    c.ThrowBladesAnimationEnd();
    level.s.Simulate(0.3);
    EXPECT_EQ(Base(), "Free Movement");

    c.SetEquipGun();
    level.s.Simulate(0.3);
    // Aiming lives on the full-body layer, so it is read there and not from the base layer.
    EXPECT_EQ(FullBody(), "Aim_T");
    c.SetUnEqiupGun();
    level.s.Simulate(0.3);
    EXPECT_EQ(FullBody(), "Null");

    c.crouch = true;
    level.s.Simulate(0.3);
    EXPECT_EQ(Base(), "Free Crouch");
    c.crouch = false;
    level.s.Simulate(0.3);
    EXPECT_EQ(Base(), "Free Movement");
}

}  // namespace
}  // namespace hg

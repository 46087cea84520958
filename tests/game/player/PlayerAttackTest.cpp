/*
 * Plays the player's three kinds of attack in a fight scene: takedowns, melee swings and throws.
 * Takedown tests mostly set the zone's target by hand and start the attack, then check what it
 * does to both figures until its timed end; one test lets the zone find the target itself. Melee
 * tests share a rig with one weapon and drive the hit window and the trigger callback directly, so
 * no animation has to reach the right moment. Throws count the projectiles left in the scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "FightScene.h"
#include "combat/PropHealth.h"
#include "platform/assets/SceneFiles.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerWeaponScript.h"

namespace hg {
namespace {

using fight_test::EnemyParts;
using fight_test::FightScene;

// The player at the origin facing `yaw`, the enemy `reach` ahead of it.
Vec3 Ahead(float yaw, float reach) { return Math::FromEuler(Vec3(0, yaw, 0)) * Vec3(0, 0, reach); }

void Face(SceneObject& o, float yaw) { o.GetTransform().SetEulerAngles(Vec3(0, yaw, 0)); }

// The choice compares raw yaw angles, so two figures facing almost the same way can still count as
// face to face when north lies between them.
TEST(Takedowns, TheEnemysYawAgainstThePlayersChoosesKnockoutOrCounterUnwrapped) {
    struct Case {
        float player, enemy;
        const char* pose;
    };
    // Raw differences are 50, 190, 345 and 90 in case order: 50 and 90 give a knockout, 190 and
    // 345 a counter. The third pair is really 15 degrees apart, which a wrapped difference would
    // turn into a knockout.
    for (const Case c : {Case{10, 60, "KnockOut"}, Case{10, 200, "CounterKnockOut"}, Case{350, 5, "CounterKnockOut"},
                         Case{10, 100, "KnockOut"}}) {
        SCOPED_TRACE(std::to_string(c.player) + " / " + std::to_string(c.enemy));
        FightScene f;
        Face(*f.player, c.player);
        auto& enemy = f.Enemy("Thug", Ahead(c.player, 1), c.enemy);
        f.s.Frames(1);
        // Setting the target by hand skips the trigger zone, so the result depends on the angles
        // alone.
        f.zone->currentTarget = enemy.Owner();
        f.script->SpecialAttack();
        EXPECT_TRUE(f.animator->GetBool(c.pose));
        EXPECT_FALSE(f.animator->GetBool(std::string(c.pose) == "KnockOut" ? "CounterKnockOut" : "KnockOut"));
    }
}

TEST(Takedowns, EachStripsTheTargetStepsUpToItAndEndsOnTime) {
    struct Case {
        void (PlayerScript::*start)();
        float enemyYaw;     // the enemy faces away (0) or the player (180)
        float gap;          // player to enemy afterwards
        bool horizontal;    // the gap is measured over x and z
        const char* vision; // the child switched off
        const char* reaction;
        float turn;         // the enemy's yaw afterwards minus its look back at the player
        const char* pose;
        float endSeconds;
    };
    // The enemy first looks back at the player, yaw 180, and then turns. The knockout leaves it at
    // 180 - 180 = 0, the first counter at 180 - 30 = 150 and the second at 180.
    const Case cases[] = {
        {&PlayerScript::KnockOutAttackStart, 0, 0.6f, true, "EnemyVision", "GetKnockOutAnim1", -180, "KnockOut", 5},
        {&PlayerScript::CounterKnockOutAttack1Start, 180, 0.5932034f, false, "EnemyVision",
         "GetCounterKnockOutAnim1", -30, "CounterKnockOut", 3},
        {&PlayerScript::CounterKnockOutAttack2Start, 180, 1, false, "EnemyVisionFront", "GetCounterKnockOut2Anim1", 0,
         "CounterKnockOut2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reaction);
        FightScene f;
        // The enemy starts 2.5 away, further than any of the expected gaps, so a right gap
        // afterwards proves that the attack closed the distance.
        auto& enemy = f.Enemy("Thug", Vec3(0, 0, 2.5f), c.enemyYaw);
        f.s.Frames(1);
        f.zone->currentTarget = enemy.Owner();
        (f.script->*c.start)();
        f.s.Frames(2);

        SceneObject& thug = enemy.Owner();
        Vec3 gap = thug.GetTransform().Position() - f.player->GetTransform().Position();
        // The knockout's gap is compared without height; the two counters' gaps include it.
        if (c.horizontal) gap.y = 0;
        EXPECT_NEAR(glm::length(gap), c.gap, 0.02f);
        EXPECT_FALSE(thug.FindChild(c.vision)->ActiveSelf());
        EXPECT_EQ(thug.Get<AIFollow>(), nullptr);
        EXPECT_EQ(thug.Get<CharacterMover>(), nullptr);
        EXPECT_EQ(thug.Get<CapsuleCollider>(), nullptr);
        EXPECT_EQ(thug.Get<Rigidbody>(), nullptr);
        EXPECT_FLOAT_EQ(thug.Get<NavAgent>()->speed, 0);
        // The reaction may still be blending in after two frames, when it is the next state and
        // not yet the current one.
        EXPECT_TRUE(thug.Get<Animator>()->GetCurrentStateInfo(0).IsName(c.reaction) ||
                    thug.Get<Animator>()->GetNextStateInfo(0).IsName(c.reaction));
        // The enemy looked back at the player (yaw 180), then turned.
        const float yaw = thug.GetTransform().EulerAngles().y;
        EXPECT_NEAR(std::fmod(yaw - (180 + c.turn) + 720, 360.0f), 0, 0.5f);
        EXPECT_FALSE(f.controller->receiveLeftStickInput);
        EXPECT_TRUE(f.animator->GetBool(c.pose));

        // Two frames have already passed since the start, so this run goes just beyond the end
        // time. By then stick input must be back, or the player could no longer move.
        f.s.Simulate(c.endSeconds);
        EXPECT_TRUE(f.controller->receiveLeftStickInput);
        EXPECT_FALSE(f.zone->currentTarget);
        EXPECT_FALSE(f.animator->GetBool(c.pose));
    }
}

TEST(Takedowns, AKnockoutSkipsTheBodyPartsTheTargetNoLongerHas) {
    FightScene f;
    // The target is built without a mover and a body, so the strip step meets parts that are
    // already absent. It must pass over them and still remove AIFollow and raise the pose.
    auto& enemy = f.Enemy("Thug", Vec3(0, 0, 1), 0, EnemyParts{.mover = false, .body = false});
    f.s.Frames(1);
    f.zone->currentTarget = enemy.Owner();
    f.script->SpecialAttack();
    f.s.Frames(2);
    EXPECT_EQ(enemy.Owner().Get<AIFollow>(), nullptr);
    EXPECT_EQ(enemy.Owner().Get<CapsuleCollider>(), nullptr);
    EXPECT_TRUE(f.animator->GetBool("KnockOut"));
}

TEST(Takedowns, OutsideTheReadyStateOnlyTurnsThePlayer) {
    FightScene f;
    auto& enemy = f.Enemy("Thug", Vec3(2, 0, 2), 0);
    // The bool and the shoot ID are set along with the state, so that the shipped controller has
    // no reason to leave Fire before the attack is tried.
    f.animator->SetBool("Firing", true);
    f.animator->SetInteger("WeaponShootID", 1);
    f.animator->Play("Fire", 0);
    f.s.Frames(1);
    f.zone->currentTarget = enemy.Owner();
    f.script->SpecialAttack();
    f.s.Frames(1);
    // The enemy is 2 to the side and 2 ahead, which is a yaw of 45 degrees.
    EXPECT_NEAR(f.player->GetTransform().EulerAngles().y, 45, 0.5f);
    // Multiplying by (1, 0, 1) drops the height, so settling on the floor does not count as a step
    // towards the enemy.
    EXPECT_NEAR(glm::length(f.player->GetTransform().Position() * Vec3(1, 0, 1)), 0, 0.01f);
    EXPECT_FALSE(f.animator->GetBool("KnockOut"));
    EXPECT_TRUE(f.controller->receiveLeftStickInput);
    EXPECT_NE(enemy.Owner().Get<CapsuleCollider>(), nullptr);
    EXPECT_TRUE(enemy.Owner().FindChild("EnemyVision")->ActiveSelf());
}

TEST(Takedowns, TheZoneMakesAnEnemyTheTargetAndTheButtonInteractableWhileItIsInside) {
    FightScene f;
    auto& enemy = f.Enemy("Thug", Vec3(0, 0, 6), 0);
    f.s.Simulate(0.1);
    EXPECT_FALSE(f.zone->currentTarget);
    EXPECT_FALSE(f.specialButton->interactable);
    // The zone's sphere sits 0.6 ahead of the player with radius 0.7, so it reaches 1.3 forward:
    // an enemy at 1 is inside and one at 6 is outside.
    enemy.GetTransform().SetPosition(Vec3(0, 0, 1));
    f.s.Simulate(0.1);
    EXPECT_EQ(f.zone->currentTarget.Get(), &enemy.Owner());
    EXPECT_TRUE(f.specialButton->interactable);
    enemy.GetTransform().SetPosition(Vec3(0, 0, 6));
    f.s.Simulate(0.1);
    EXPECT_FALSE(f.zone->currentTarget);
    EXPECT_FALSE(f.specialButton->interactable);
}

// ---- Melee ------------------------------------------------------------------------

struct MeleeRig {
    // The scene owns the weapon and the rig keeps a plain pointer to it, so the rig must not be
    // used after its scene is gone.
    explicit MeleeRig(FightScene& f) {
        SceneObject& bat = f.s.Object("Bat", f.player);
        bat.Add<BoxCollider>().isTrigger = true;
        bat.Add<AudioSource>();
        weapon = &bat.Add<PlayerAttackCheck>();
        weapon->ps = f.script;
        weapon->hittingObject = HittingObject::specialMelee;
        weapon->targetTags = {"Enemy", "Prop"};
        // Any value but 0 will do here, as 0 is what the animator holds when no swing runs.
        weapon->MeleeAttack_ID = 3;
        weapon->isAvailable = true;
        f.script->MeleeWeaponMeshes = {weapon};
        f.script->MeleeAttack_Butt = &f.s.Object("MeleeAttack_Butt");
        f.script->Attack_Button = &f.s.Object("Attack_Button");
    }
    PlayerAttackCheck* weapon;
};

TEST(MeleeSwings, ASwingInWaterOrWhileCarryingDoesNothing) {
    for (const bool swimming : {true, false}) {
        FightScene f;
        MeleeRig rig(f);
        // The weapon is drawn first; without one in hand the swing could fail for that reason and
        // the test would prove nothing about water or carrying.
        f.script->NextMeleeWeapon();
        if (swimming) {
            f.script->swimAnimatorValue = 0.3f;
        } else {
            f.script->inDynamicAction = true;
        }
        f.script->SpecialMeleeAttack();
        EXPECT_EQ(f.animator->GetInteger("MeleeAttackID"), 0);
        EXPECT_TRUE(f.controller->receiveLeftStickInput);
    }
}

TEST(MeleeSwings, PuttingTheWeaponAwayMidSwingEndsTheSwing) {
    FightScene f;
    MeleeRig rig(f);
    f.script->NextMeleeWeapon();
    f.script->SpecialMeleeAttack();
    EXPECT_EQ(f.animator->GetInteger("MeleeAttackID"), 3);
    EXPECT_FALSE(f.controller->receiveLeftStickInput);
    f.script->SetMeleeHittingTrue();
    ASSERT_TRUE(f.script->meleeHitting);

    f.script->NextMeleeWeapon();  // past the only weapon: none
    EXPECT_FALSE(f.script->currentMeleeWeapon);
    EXPECT_FALSE(f.script->meleeHitting);
    EXPECT_TRUE(f.controller->receiveLeftStickInput);
    // The animation can still open and close the hit window after the weapon has gone, and that
    // must not leave the window open.
    f.script->SetMeleeHittingTrue();  // the swing's state still running
    f.script->SetMeleeHittingFalse();
    EXPECT_FALSE(f.script->meleeHitting);
    // A call left pending would fire later and could cut short a swing begun in the meantime.
    EXPECT_FALSE(f.script->IsCallPending("MeleeAttack_End"));
}

TEST(MeleeHits, OnlyAnOpenSpecialMeleeBoxHurtsAndAtMostOncePerPointFourSeconds) {
    struct Case {
        HittingObject box;
        bool windowOpen;
        int healthAfter;
    };
    // A blow takes 50 from an enemy. For the open special box health runs 100, 50, still 50 at the
    // immediate repeat, then 0 after 0.45 s; the three refused cases stay at 100 throughout.
    for (const Case c : {Case{HittingObject::rightHand, true, 100}, Case{HittingObject::leftFoot, true, 100},
                         Case{HittingObject::specialMelee, false, 100}, Case{HittingObject::specialMelee, true, 50}}) {
        SCOPED_TRACE(static_cast<int>(c.box));
        FightScene f;
        MeleeRig rig(f);
        rig.weapon->hittingObject = c.box;
        auto& enemy = f.Enemy("Thug", Vec3(0, 0, 5));
        f.s.Frames(1);
        f.script->meleeHitting = c.windowOpen;
        Collider& body = *enemy.Owner().Get<CapsuleCollider>();
        // The callback is called directly, so the enemy can stand 5 away and physics adds no
        // contacts of its own.
        rig.weapon->OnTriggerEnter(body);
        EXPECT_EQ(FightScene::Health(enemy), c.healthAfter);
        rig.weapon->OnTriggerEnter(body);
        EXPECT_EQ(FightScene::Health(enemy), c.healthAfter);  // inside the 0.4 s
        f.s.Simulate(0.45);
        rig.weapon->OnTriggerEnter(body);
        EXPECT_EQ(FightScene::Health(enemy), c.healthAfter == 100 ? 100 : 0);
    }
}

TEST(MeleeHits, APropWithoutAnEnemyTakesABlow) {
    FightScene f;
    MeleeRig rig(f);
    SceneObject& barrel = f.s.Object("Barrel");
    barrel.SetTag("Prop");
    auto& box = barrel.Add<BoxCollider>();
    auto& prop = barrel.Add<PropHealth>();
    prop.propHealth = 100;
    f.script->meleeHitting = true;
    rig.weapon->OnTriggerEnter(box);
    // A prop loses 25 to a blow that would cost an enemy 50.
    EXPECT_FLOAT_EQ(prop.propHealth, 75);
}

// The hand holds the box still, so a prop it already touches when the swing starts must
// still take the swing's blow, once per swing.
TEST(MeleeHits, EachSwingLandsOnceOnAPropTheWeaponAlreadyTouches) {
    FightScene f;
    MeleeRig rig(f);
    f.script->NextMeleeWeapon();
    SceneObject& barrel = f.s.Object("Barrel");
    barrel.SetTag("Prop");
    barrel.GetTransform().SetPosition(Vec3(0, 0, 0.3f));
    barrel.Add<BoxCollider>().isTrigger = true;
    auto& prop = barrel.Add<PropHealth>();
    prop.propHealth = 100;
    // These frames use up the moment of first contact while the window is shut, so the later blows
    // cannot come from a fresh trigger entry.
    f.s.Frames(3);
    EXPECT_FLOAT_EQ(prop.propHealth, 100);  // touching, the window shut

    // Each swing takes 25, so 100 becomes 75 and then 50. Three frames in the open window must
    // still give a single blow, and the second swing, opened four frames after the first, must
    // land too.
    for (const float after : {75.0f, 50.0f}) {
        f.script->SetMeleeHittingTrue();
        f.s.Frames(3);
        EXPECT_FLOAT_EQ(prop.propHealth, after);
        f.script->SetMeleeHittingFalse();
        f.s.Frames(1);
    }
}

// Content reaches the blow by name with a collider, or an object carrying one; the
// box's own gate (its kind, the hit window) is the trigger's, not the blow's.
TEST(MeleeHits, TheBlowByNameTakesAColliderOrItsObjectAndAnEmptyReferenceDoesNothing) {
    enum class Target { Collider, Object, Empty };
    struct Case {
        Target target;
        int healthAfter;
    };
    for (const Case c : {Case{Target::Collider, 50}, Case{Target::Object, 50}, Case{Target::Empty, 100}}) {
        SCOPED_TRACE(static_cast<int>(c.target));
        FightScene f;
        MeleeRig rig(f);
        auto& enemy = f.Enemy("Thug", Vec3(0, 0, 5));
        // The hit window is never opened in this test, yet the blow must land when it is called by
        // name.
        f.s.Frames(1);
        const ObjectId id = c.target == Target::Collider ? enemy.Owner().Get<CapsuleCollider>()->Id()
                            : c.target == Target::Object ? enemy.Owner().Id()
                                                         : ObjectId{};
        // The span passed below points at this value, so it has to stay alive through the call.
        const Value arg(id);
        const auto called = InvokeByName(*rig.weapon, "ApplyDamage", std::span<const Value>(&arg, 1));
        // This holds for the empty reference too: the call must be found and must succeed, and
        // then change nothing.
        ASSERT_TRUE(called) << called.ErrorMessage();
        EXPECT_EQ(FightScene::Health(enemy), c.healthAfter);
    }
}

// ---- Throws -----------------------------------------------------------------------

TEST(Throws, NoRoundsThrowNothingAndTheLastRoundThrowsOnceAndShowsZero) {
    FightScene f;
    f.content.Write("templates/test_knife.json",
                    R"({ "name": "ThrownKnife", "components": [ { "type": "Rigidbody", "useGravity": false } ] })");
    SceneObject& hand = f.s.Object("Hand", f.player);
    SceneObject& knife = f.s.Object("Knife", &hand);
    auto& weapon = knife.Add<PlayerWeaponScript>();
    weapon.isAvailable = true;
    weapon.ThrowAnim_ID = 1;
    weapon.fireRaycastOrigin = &hand.GetTransform();
    weapon.projectileWeapon_template = LoadTemplate("templates/test_knife.json").Value();
    f.script->ThrowWeaponMeshes = {&weapon};
    f.script->NextThrowableWeapon();
    ASSERT_EQ(f.script->currentThrowWeapon.Get(), &weapon);

    // One full attempt: start, let a frame run, release if the throw pose was taken, then wait
    // until the attack is over so that the next attempt is not refused as still attacking.
    auto throwOnce = [&] {
        f.script->ThrowWeaponAttack_Start();
        f.s.Frames(1);
        if (f.animator->GetBool("throwBlades")) {
            f.script->ThrowBladesFire();
            f.script->ThrowBladesFire();  // the fire window goes on: still one throw
        }
        f.s.Simulate(2.1);
    };
    weapon.roundLeft = 0;
    throwOnce();
    EXPECT_EQ(SceneObject::Find("ThrownKnife"), nullptr);
    EXPECT_TRUE(f.controller->receiveLeftStickInput);

    weapon.roundLeft = 1;
    throwOnce();
    int knives = 0;
    // The template sets no tag, so a thrown knife is found among the untagged objects. Each match
    // adds 1, and the knife in the hand has another name and is not counted.
    for (SceneObject* o : SceneObject::FindAllWithTag("Untagged")) knives += o->Name() == "ThrownKnife";
    EXPECT_EQ(knives, 1);
    EXPECT_EQ(weapon.roundLeft, 0);
    EXPECT_EQ(f.ui->throw_Count_UI->text, "0");
    EXPECT_FALSE(f.script->isAttacking);

    // With the round spent, the count must stay at the one knife already thrown.
    throwOnce();
    knives = 0;
    for (SceneObject* o : SceneObject::FindAllWithTag("Untagged")) knives += o->Name() == "ThrownKnife";
    EXPECT_EQ(knives, 1);
}

}  // namespace
}  // namespace hg

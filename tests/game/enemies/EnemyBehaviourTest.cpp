/*
 * Exercises how enemies chase, alert partners, attack and return to their route. A test sets an
 * enemy's fields and weapons, runs one frame so that it starts up, then calls PlayerDetected or a
 * routine and lets simulated time pass. Results are read from the enemy's flags, its agent and its
 * animator, whose triggers stay set until TakeTrigger reads and clears them. Weapons and partners
 * are therefore attached before the first frame, and a trigger found set twice was raised twice.
 */
#include <gtest/gtest.h>

#include "EnemyScene.h"
#include "combat/HitCheck.h"
#include "combat/WeaponScript.h"
#include "enemies/RunCirclesNavMesh.h"

namespace hg::enemy_test {
namespace {

// Height is left out, so a difference in y between two characters does not count as distance.
float GroundDistance(Vec3 a, Vec3 b) { return Math::Length(Vec3(a.x - b.x, 0, a.z - b.z)); }

TEST(EnemyBehaviour, AChasingEnemyClosesOnAStandingPlayerAtRunningPace) {
    EnemyScene scene;
    EnemyAI_Alternate& enemy = scene.Enemy("Thug", Vec3(0, 0, 12));
    scene.s.Frames(1);
    enemy.PlayerDetected();
    const Vec3 start = enemy.GetTransform().Position();
    scene.s.Simulate(1.5);
    const float covered = GroundDistance(start, enemy.GetTransform().Position());
    EXPECT_GT(covered, 3.0f);  // the chase blend of 0.8 runs near 3 units a second, not 0.8
    scene.s.Simulate(4);
    EXPECT_LT(GroundDistance(enemy.GetTransform().Position(), scene.player->GetTransform().Position()), 1.0f);
    EXPECT_TRUE(enemy.inFightingStance);
    EXPECT_TRUE(EnemyScene::Anim(enemy).GetBool("FightStance"));
}

TEST(EnemyBehaviour, PlacedHuntingButDormantItHuntsAlertsAndStaysFrozen) {
    EnemyScene scene;
    EnemyAI_Alternate& partner = scene.Enemy("Partner", Vec3(6, 0, 6));
    EnemyAI_Alternate& hunter = scene.Enemy("Hunter", Vec3(0, 0, 8),
                                            {OPTIMIZED_AI::YES, NPC_STATE::Player_Detected});
    hunter.partners = {&partner.Owner()};
    hunter.alertPartnersAfter = AlertPartnersAfter::Both;
    scene.s.Frames(1);
    EXPECT_TRUE(hunter.playerDetected);
    EXPECT_TRUE(partner.playerDetected);
    // Dormant means the agent is off and the body kinematic. Detection and the alert to the
    // partner still work, but nothing can move the hunter, as the two seconds below confirm.
    EXPECT_FALSE(EnemyScene::Agent(hunter).Enabled());
    EXPECT_TRUE(hunter.Owner().Get<Rigidbody>()->isKinematic);
    const Vec3 before = hunter.GetTransform().Position();
    scene.s.Simulate(2);
    EXPECT_LT(GroundDistance(before, hunter.GetTransform().Position()), 0.01f);
}

TEST(EnemyBehaviour, APartnerAlertedBeforeItsFirstFrameStillChases) {
    EnemyScene scene;
    EnemyAI_Alternate& hunter = scene.Enemy("Hunter", Vec3(0, 0, 8), {.state = NPC_STATE::Player_Detected});
    EnemyAI_Alternate& partner = scene.Enemy("Partner", Vec3(6, 0, 8));  // later in scene order
    hunter.partners = {&partner.Owner()};
    hunter.alertPartnersAfter = AlertPartnersAfter::PlayerDetected;
    scene.s.Frames(1);
    ASSERT_TRUE(partner.playerDetected);
    // The partner's own start-up comes after the alert in this frame and must not wipe the target
    // and chase speed that the alert gave it.
    EXPECT_EQ(partner.aicc->target.Get(), &scene.player->GetTransform());
    EXPECT_FLOAT_EQ(EnemyScene::Agent(partner).speed, 0.8f);
}

TEST(EnemyBehaviour, PlayerDetectedOnAHuntingOrDeadCharacterChangesNothing) {
    EnemyScene scene;
    EnemyAI_Alternate& hunting = scene.Enemy("Hunting", Vec3(0, 0, 10));
    EnemyAI_Alternate& dead = scene.Enemy("Dead", Vec3(3, 0, 10));
    scene.s.Frames(1);
    hunting.PlayerDetected();
    // The value 0.3 is a marker: if the second call ran the detection again, it would put the
    // chase speed of 0.8 back.
    EnemyScene::Agent(hunting).speed = 0.3f;
    hunting.PlayerDetected();
    EXPECT_FLOAT_EQ(EnemyScene::Agent(hunting).speed, 0.3f);
    // Setting the flag directly bypasses GetHit, whose lethal path also removes the tag, so the
    // tag check below judges PlayerDetected alone.
    dead.isDead = true;
    dead.PlayerDetected();
    EXPECT_FALSE(dead.playerDetected);
    EXPECT_EQ(dead.Owner().Tag(), "Enemy");
}

TEST(EnemyBehaviour, PunchesKeepTheirCadenceOutOfRangeAndAReturnStartsASecondCycle) {
    EnemyScene scene;
    // A yaw of 180 turns the enemy towards the origin, where the player is put 0.6 units away,
    // close enough for the fighting stance.
    EnemyAI_Alternate& enemy = scene.Enemy("Thug", Vec3(0, 0, 0.6f), {}, 180);
    scene.player->GetTransform().SetPosition(Vec3(0, 0, 0));
    scene.s.Frames(1);
    enemy.PlayerDetected();
    scene.s.Simulate(0.2);
    ASSERT_TRUE(enemy.inFightingStance);
    scene.s.Simulate(0.9);  // 1 s cadence: PunchA
    EXPECT_TRUE(EnemyScene::TakeTrigger(enemy, "PunchA"));
    scene.player->GetTransform().SetPosition(Vec3(0, 0, 30));  // far out of reach
    scene.s.Simulate(0.2);
    EXPECT_FALSE(enemy.inFightingStance);
    EXPECT_FALSE(EnemyScene::Anim(enemy).GetBool("FightStance"));
    // Time since detection is now 0.2 + 0.9 + 0.2 + 0.8 = 2.1 s, just past the second beat of the
    // 1 s cadence, so PunchB is due although the player is out of reach.
    scene.s.Simulate(0.8);
    EXPECT_TRUE(EnemyScene::TakeTrigger(enemy, "PunchB"));  // the cycle goes on while chasing
}

TEST(EnemyBehaviour, ARangedEnemyInReachAimsAndRequestsOneBurst) {
    EnemyScene scene;
    EnemyAI_Alternate& enemy = scene.Enemy("Gunman", Vec3(0, 0, 4), {.attack = ATTACK_TYPE::RangedWeapon});
    auto& gun = scene.s.Object("Gun", enemy.rightforearm.Get()).Add<WeaponScript>();
    gun.hasWeapon = true;
    gun.Weapon_Attack_Range = 8;
    scene.s.Frames(1);
    // The weapon's range becomes the agent's stopping distance during the first frame, so the gun
    // has to hang on the forearm before it.
    EXPECT_FLOAT_EQ(EnemyScene::Agent(enemy).stoppingDistance, 8);
    enemy.PlayerDetected();
    scene.s.Simulate(0.2);
    EXPECT_TRUE(EnemyScene::Anim(enemy).GetBool("Aim"));
    EXPECT_TRUE(enemy.rangedWeapons->isFiring);
    // Reading the trigger also clears it, so the check half a second later can only see a new
    // request.
    EXPECT_TRUE(EnemyScene::TakeTrigger(enemy, "Fire"));
    scene.s.Simulate(0.5);
    EXPECT_FALSE(EnemyScene::TakeTrigger(enemy, "Fire"));  // isFiring holds until the burst ends
}

TEST(EnemyBehaviour, AMeleeCycleWithoutAWeaponOrItsTwoTriggersEnds) {
    struct Case {
        bool weapon;
        std::vector<std::string> triggers;
    };
    const Case cases[] = {{false, {}}, {true, {"Swing1"}}, {true, {"Swing1", "Swing2"}}};
    for (const Case& c : cases) {
        EnemyScene scene;
        EnemyAI_Alternate& enemy = scene.Enemy("Thug", Vec3(0, 0, 20), {.attack = ATTACK_TYPE::MeleeWeapon});
        if (c.weapon) {
            auto& bat = scene.s.Object("Bat", enemy.rightforearm.Get()).Add<HitCheck>();
            bat.Attack_Type = AttackType::MeleeWeapon;
            bat.hasWeapon = true;
            bat.Weapon_ReHit_Time = 0.5f;
            bat.MeleeWeapon_Animation = c.triggers;
        }
        scene.s.Frames(1);
        // The routine is started directly, so the cycle is tested without detection or range
        // playing a part.
        enemy.StartRoutine("StartMeleeAttack");
        // With a re-hit time of 0.5 s, 1.1 s leaves room for both swings.
        scene.s.Simulate(1.1);
        const bool swung = EnemyScene::TakeTrigger(enemy, "Swing1") && EnemyScene::TakeTrigger(enemy, "Swing2");
        EXPECT_EQ(swung, c.triggers.size() == 2) << c.triggers.size() << " triggers";
    }
}

TEST(EnemyBehaviour, IdleWatchStopsAHunterAndRestartsItsRouteButKeepsItsDetection) {
    EnemyScene scene;
    EnemyAI_Alternate& enemy = scene.Enemy("Runner", Vec3(0, 0, 10));
    auto& runner = enemy.Owner().Add<RunCirclesNavMesh>();
    runner.nma = &EnemyScene::Agent(enemy);
    runner.aicc = enemy.Owner().Get<AIFollow>();
    runner.waypoint = {&scene.s.Object("W0"), &scene.s.Object("W1")};
    runner.waypoint[0]->GetTransform().SetPosition(Vec3(5, 0, 10));
    runner.speed = 0.5f;
    scene.s.Frames(1);
    enemy.PlayerDetected();
    // No frame runs between these calls, so the route is switched off and on inside PlayerDetected
    // and IdleWatch themselves.
    EXPECT_FALSE(runner.Enabled());
    enemy.IdleWatch();
    EXPECT_TRUE(runner.Enabled());
    // Unlike the smoke routine ResetDetection, IdleWatch keeps the detection flag while the target
    // moves from the player back to the first waypoint.
    EXPECT_TRUE(enemy.playerDetected);
    EXPECT_EQ(runner.currentWaypoint, 0);
    EXPECT_EQ(enemy.aicc->target.Get(), &runner.waypoint[0]->GetTransform());
    EXPECT_TRUE(EnemyScene::Anim(enemy).GetBool("StartAnim"));
}

}  // namespace
}  // namespace hg::enemy_test

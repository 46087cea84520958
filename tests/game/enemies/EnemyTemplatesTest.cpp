/*
 * Loads the enemy template files into a level scene and checks the copies in two ways. One test
 * reads the parts and settings of each character right after it is placed, driven by a table. The
 * others let simulated time run and look at the outcome: detection and lost player health, a
 * counted kill, a failed level, or a completed route. Every copy goes through Place, which runs a
 * frame before handing it back, so assertions see enemies that have already had their first frame.
 */
#include <gtest/gtest.h>

#include "../level/LevelTestScene.h"
#include "combat/HitCheck.h"
#include "combat/MeleeWeapons.h"
#include "combat/RangedWeapons.h"
#include "combat/WeaponScript.h"
#include "enemies/EnemyAI_Alternate.h"
#include "enemies/HealthManager.h"
#include "enemies/PlayerDetected.h"
#include "enemies/RunCirclesNavMesh.h"
#include "platform/assets/SceneFiles.h"
#include "platform/navigation/AIFollow.h"
#include "platform/navigation/CharacterMover.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "player/PlayerScript.h"

namespace hg::enemy_test {
namespace {

// The level scene on the real content, its floor baked for agents.
class TemplateScene : public level_test::LevelScene {
public:
    // The floor surface and the player's script are in place, and one frame has run, before any
    // enemy is placed, so a template's agent meets a finished level.
    TemplateScene() {
        SceneObject::Find("Floor")->Add<NavMeshSurface>();
        player->Add<PlayerScript>();
        s.Frames(1);
    }
    // A copy of the template at `at`, facing the player at the origin (yaw 180).
    SceneObject& Place(const std::string& path, Vec3 at) {
        // EXPECT is used here because the ASSERT macros only work in functions returning void. The
        // message puts the loader's own error into the test output.
        auto original = LoadTemplate(path);
        EXPECT_TRUE(original.Ok()) << original.ErrorMessage();
        SceneObject& copy = SceneObject::Copy(*original.Value(), at, Math::FromEuler(Vec3(0, 180, 0)));
        s.Frames(1);
        return copy;
    }
};

// What one template must show once placed; the test below compares each field with the live
// components.
struct TemplateCase {
    const char* path;
    ATTACK_TYPE attack;
    float reach;  // the stopping distance its attack sets
    VisionType firstVision;
    bool runsARoute;
};
const TemplateCase kTemplates[] = {
    {"templates/enemies/thug.json", ATTACK_TYPE::HandToHand, 0.7f, VisionType::FrontVision, false},
    {"templates/enemies/thug_melee.json", ATTACK_TYPE::MeleeWeapon, 1.1f, VisionType::FrontVision, false},
    {"templates/enemies/gunman.json", ATTACK_TYPE::RangedWeapon, 9, VisionType::FrontVision, false},
    {"templates/enemies/lookout.json", ATTACK_TYPE::HandToHand, 0.7f, VisionType::RunOnSight, false},
    {"templates/enemies/runner.json", ATTACK_TYPE::HandToHand, 0.7f, VisionType::FrontVision, true},
};

// Each case builds a fresh scene, so no enemy from an earlier row can affect the next. The path is
// appended to the checks to tell which row failed.
TEST(EnemyTemplates, EachCharacterCarriesItsPartsVisionAndWeapon) {
    for (const TemplateCase& c : kTemplates) {
        TemplateScene scene;
        SceneObject& root = scene.Place(c.path, Vec3(0, 0, 20));
        // The character may sit below the root of the template, so the search covers children and
        // everything after it uses the AI's owner, not the root.
        auto* ai = root.GetInChildren<EnemyAI_Alternate>();
        ASSERT_NE(ai, nullptr) << c.path;
        SceneObject& o = ai->Owner();
        EXPECT_EQ(o.Tag(), "Enemy") << c.path;
        EXPECT_NE(o.Get<AIFollow>(), nullptr) << c.path;
        EXPECT_NE(o.Get<CharacterMover>(), nullptr) << c.path;
        EXPECT_NE(o.Get<CapsuleCollider>(), nullptr) << c.path;
        EXPECT_NE(o.Get<Rigidbody>(), nullptr) << c.path;
        EXPECT_NE(o.Get<HealthManager>(), nullptr) << c.path;
        EXPECT_EQ(ai->Current_Attack_Type, c.attack) << c.path;
        EXPECT_FLOAT_EQ(o.Get<NavAgent>()->stoppingDistance, c.reach) << c.path;
        ASSERT_TRUE(ai->EnemyVision) << c.path;
        EXPECT_EQ(ai->EnemyVision->Parent(), &o);
        auto* vision = ai->EnemyVision->GetInChildren<PlayerDetected>(true);
        ASSERT_NE(vision, nullptr) << c.path;
        EXPECT_EQ(vision->visionType, c.firstVision) << c.path;
        // The volume must point back at this copy's own transform. A reference still aimed at the
        // loaded original would fail here.
        EXPECT_EQ(vision->parentEnemyObject.Get(), &o.GetTransform()) << c.path;
        // The comparison runs both ways: the runner must have the route component and the other
        // four templates must not.
        EXPECT_EQ(o.Get<RunCirclesNavMesh>() != nullptr, c.runsARoute) << c.path;
        if (c.attack == ATTACK_TYPE::MeleeWeapon) {
            EXPECT_TRUE(o.Get<MeleeWeapons>()->Current_Equipped_Weapon->Owner().ActiveSelf()) << c.path;
        }
        if (c.attack == ATTACK_TYPE::RangedWeapon) {
            EXPECT_TRUE(o.Get<RangedWeapons>()->Current_Equipped_Weapon->Owner().ActiveSelf()) << c.path;
        }
    }
}

// At distance 6 the enemy has one second to notice the player, then twelve more to close in and
// fight. The health bound of 60 leaves room for differences between fists, melee weapon and gun.
TEST(EnemyTemplates, ThugsSpotAStandingPlayerChaseAndBeatThemDown) {
    for (const char* path : {"templates/enemies/thug.json", "templates/enemies/thug_melee.json",
                             "templates/enemies/gunman.json"}) {
        TemplateScene scene;
        auto* ai = scene.Place(path, Vec3(0, 0, 6)).Get<EnemyAI_Alternate>();
        scene.s.Simulate(1);
        EXPECT_TRUE(ai->playerDetected) << path;
        scene.s.Simulate(12);
        EXPECT_LT(scene.controller->currentHealth, 60) << path;
    }
}

// The reaction state is played directly on the animator, without a hit, so the death has to come
// from the state itself. A tally of exactly 1 also shows that the kill is not counted twice.
TEST(EnemyTemplates, TheKnockoutReactionEndsByKillingTheEnemy) {
    for (const char* reaction : {"GetKnockOutAnim1", "GetCounterKnockOutAnim1", "GetCounterKnockOut2Anim1"}) {
        TemplateScene scene;
        scene.gm->levelEnemies = 1;
        auto* ai = scene.Place("templates/enemies/thug.json", Vec3(0, 0, 30)).Get<EnemyAI_Alternate>();
        ai->Owner().Get<Animator>()->Play(reaction);
        scene.s.Simulate(3.5);
        EXPECT_TRUE(ai->isDead) << reaction;
        EXPECT_EQ(scene.gm->enemiesDefeated, 1) << reaction;
        EXPECT_EQ(ai->Owner().Get<Animator>()->GetCurrentStateInfo(0).name, "Dead") << reaction;
    }
}

// The camera fails the level a second after it sees the player, so 1.2 seconds leaves 0.2 for
// noticing.
TEST(EnemyTemplates, ASecurityCameraThatSeesThePlayerFailsTheLevel) {
    TemplateScene scene;
    scene.Place("templates/enemies/camera.json", Vec3(0, 2.5f, 6));
    scene.s.Simulate(1.2);
    EXPECT_EQ(scene.EndPanelsAsked("Fail"), 1u);
}

TEST(EnemyTemplates, ARunnerWalksItsRouteRound) {
    TemplateScene scene;
    SceneObject& rig = scene.Place("templates/enemies/runner.json", Vec3(20, 0, 20));
    auto* runner = rig.GetInChildren<RunCirclesNavMesh>();
    std::vector<int> visits{runner->currentWaypoint};
    // Samples every 0.25 s and stops at five entries, or after 100 samples, which is 25 simulated
    // seconds, so a stuck runner fails the comparison and does not hang the test.
    for (int i = 0; i < 100 && visits.size() < 5; ++i) {
        scene.s.Simulate(0.25);
        if (runner->currentWaypoint != visits.back()) visits.push_back(runner->currentWaypoint);
    }
    EXPECT_EQ(visits, (std::vector<int>{0, 1, 2, 3, 0}));
}

}  // namespace
}  // namespace hg::enemy_test

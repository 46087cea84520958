/*
 * Checks what a charge does to enemies when its fuse runs out, for a grenade, C4, smoke and a
 * Molotov, and how the shipped grenade and barrel templates play out. The hand-built tests place
 * their enemies and run two frames before Explosive() adds the charge, so the characters are set
 * up when the half-second fuse starts. Simulated time then steps to either side of the moment
 * under test, and health, vision and the charge's own existence show the outcome.
 */
#include <gtest/gtest.h>

#include "../player/FightScene.h"
#include "combat/GenericExplosion.h"
#include "combat/PropHealth.h"
#include "platform/assets/SceneFiles.h"

namespace hg {
namespace {

using fight_test::FightScene;

// An explosive lying at `position` with a blast volume of radius 3, its fuse 0.5 s.
GenericExplosion& Explosive(FightScene& f, GenericExplosion::ItemType type, Vec3 position) {
    SceneObject& o = f.s.Object("Explosive");
    // The object stays inactive until its fields are set, so the explosive starts with the type,
    // damage and delay given here.
    o.SetActive(false);
    o.GetTransform().SetPosition(position);
    o.Add<Rigidbody>().isKinematic = true;
    auto& blast = o.Add<SphereCollider>();
    blast.radius = 3;
    blast.isTrigger = true;
    // The blast volume begins disabled, as an enemy standing inside it must stay unhurt while the
    // fuse burns.
    blast.SetEnabled(false);
    auto& explosive = o.Add<GenericExplosion>();
    explosive.itemType = type;
    explosive.damage = 40;
    explosive.detonateDelay = 0.5f;
    explosive.HitObjectTags = {"Enemy"};
    o.SetActive(true);
    return explosive;
}

TEST(Explosives, AGrenadeHurtsEachEnemyInItsRadiusOnceAndNoneBeyond) {
    for (const auto type : {GenericExplosion::ItemType::Grenade, GenericExplosion::ItemType::C4}) {
        FightScene f;
        auto& near1 = f.Enemy("Near1", Vec3(1, 0, 10));
        auto& near2 = f.Enemy("Near2", Vec3(-1.5f, 0, 10));
        auto& behind = f.Enemy("Behind", Vec3(0, 0, 14));
        f.s.Frames(2);
        Explosive(f, type, Vec3(0, 0.3f, 10));
        f.s.Simulate(0.4);
        EXPECT_EQ(FightScene::Health(near1), 100);  // the fuse still burns
        // This runs to 0.9 s, past the 0.5 s fuse. One hit takes 100 to 60, where a second would
        // leave 20; Behind stands 4 units further along z, outside the radius of 3.
        f.s.Simulate(0.5);
        EXPECT_EQ(FightScene::Health(near1), 60);
        EXPECT_EQ(FightScene::Health(near2), 60);
        EXPECT_EQ(FightScene::Health(behind), 100);
        EXPECT_EQ(SceneObject::Find("Explosive"), nullptr);
    }
}

TEST(Explosives, AMolotovAndADeadEnemyAreLeftAlone) {
    FightScene f;
    auto& standing = f.Enemy("Standing", Vec3(1, 0, 10));
    auto& dead = f.Enemy("Dead", Vec3(-1, 0, 10));
    f.s.Frames(2);
    dead.GetHit(1000, false);
    Explosive(f, GenericExplosion::ItemType::Moltov, Vec3(0, 0.3f, 10));
    f.s.Simulate(1);
    EXPECT_EQ(FightScene::Health(standing), 100);
    // The spent Molotov is gone before the grenade takes the same name and place, so the drop to
    // 60 below comes from the grenade alone.
    EXPECT_EQ(SceneObject::Find("Explosive"), nullptr);
    Explosive(f, GenericExplosion::ItemType::Grenade, Vec3(0, 0.3f, 10));
    f.s.Simulate(1);
    EXPECT_EQ(FightScene::Health(dead), 0);
    EXPECT_EQ(FightScene::Health(standing), 60);
}

TEST(Explosives, SmokeBlindsAHuntingEnemyForSevenSecondsAndLeavesAnUnawareOneAlone) {
    FightScene f;
    auto& hunting = f.Enemy("Hunting", Vec3(1, 0, 10));
    auto& unaware = f.Enemy("Unaware", Vec3(-1, 0, 10));
    f.s.Frames(2);
    hunting.PlayerDetected();
    ASSERT_TRUE(hunting.playerDetected);
    Explosive(f, GenericExplosion::ItemType::SmokeBomb, Vec3(0, 0.3f, 10));
    f.s.Simulate(1);
    EXPECT_FALSE(hunting.playerDetected);
    EXPECT_EQ(hunting.NPCState, NPC_STATE::Idle_Watch);
    EXPECT_FALSE(hunting.EnemyVision->ActiveSelf());
    EXPECT_TRUE(unaware.EnemyVision->ActiveSelf());
    EXPECT_EQ(FightScene::Health(hunting), 100);
    // The fuse ends about 0.5 s after placement, so seven seconds of blindness end near 7.5 s.
    // This step reaches 7.3 s and the next 7.7 s.
    f.s.Simulate(6.3);
    EXPECT_FALSE(hunting.EnemyVision->ActiveSelf());
    f.s.Simulate(0.4);
    EXPECT_TRUE(hunting.EnemyVision->ActiveSelf());
}

}  // namespace
}  // namespace hg

namespace hg {
namespace {

// The shipped templates: a thrown grenade bursts after its fuse among two thugs, and
// the barrel breaks on its fifth blow.
TEST(ExplosiveContent, TheGrenadeTemplateHurtsTheThugsAroundItAndTheBarrelTemplateBreaks) {
    level_test::LevelScene level;
    auto thug = LoadTemplate("templates/enemies/thug.json");
    auto grenade = LoadTemplate("templates/projectiles/grenade.json");
    auto barrel = LoadTemplate("templates/props/barrel.json");
    ASSERT_TRUE(thug && grenade && barrel);
    SceneObject& near = SceneObject::Copy(*thug.Value(), Vec3(1.5f, 0, 10), Quat(1, 0, 0, 0));
    SceneObject& far = SceneObject::Copy(*thug.Value(), Vec3(-6, 0, 10), Quat(1, 0, 0, 0));
    level.s.Frames(2);
    SceneObject::Copy(*grenade.Value(), Vec3(0, 0.5f, 10), Quat(1, 0, 0, 0));
    level.s.Simulate(2);
    // The template brings its own fuse, which ends between the second and the third second.
    EXPECT_EQ(near.Get<HealthManager>()->health, 100);
    level.s.Simulate(1);
    EXPECT_EQ(near.Get<HealthManager>()->health, 60);
    EXPECT_EQ(far.Get<HealthManager>()->health, 100);
    EXPECT_NE(SceneObject::Find("Explosion"), nullptr);
    EXPECT_EQ(SceneObject::Find("ThrownGrenade"), nullptr);

    SceneObject& prop = SceneObject::Copy(*barrel.Value(), Vec3(5, 0, 5), Quat(1, 0, 0, 0));
    auto& health = *prop.Get<PropHealth>();
    for (int blow = 0; blow < 5; ++blow) health.GetDamage();
    EXPECT_TRUE(health.isDestroyed);
    level.s.Simulate(1);
    // The fall is animated, so a second passes before the barrel is measured lying at 90 degrees.
    EXPECT_NEAR(prop.GetTransform().EulerAngles().x, 90, 1);
}

}  // namespace
}  // namespace hg

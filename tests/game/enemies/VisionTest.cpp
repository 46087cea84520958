/*
 * Tests how enemies and cameras notice the player, how the zone around the player wakes and
 * freezes enemies, and how the health bar follows its enemy. The vision tests share a scene with
 * one trigger box in front of a watcher; they move the player into it, let physics run briefly,
 * and read the result from the vision component, the watcher or the level's end panels. The
 * proximity and health bar tests build their own scenes, because they need several enemies or
 * other child objects.
 */
#include <gtest/gtest.h>

#include "EnemyScene.h"
#include "enemies/EnemyHealthBarScript.h"
#include "enemies/PlayerDetected.h"
#include "enemies/enemyInSight.h"
#include "platform/physics/BoxCollider.h"
#include "player/PlayerScript.h"

namespace hg::enemy_test {
namespace {

// A watcher with one vision volume: a 6-wide box reaching 8 in front of it.
class VisionScene : public EnemyScene {
public:
    // The watcher stands at z 10 and is turned 180 degrees, so the box covers z 2 to 10 and x -3
    // to 3. A player at (0, 0, 5) is therefore inside it. With character false there is no
    // EnemyAI_Alternate and watcher stays null, so such a test may only use body, visionSet and
    // vision.
    explicit VisionScene(VisionType type, bool character = true) {
        playerScript = &player->Add<PlayerScript>();
        if (character) {
            watcher = &Enemy("Watcher", Vec3(0, 0, 10), {}, 180);
            body = &watcher->Owner();
            visionSet = watcher->EnemyVision.Get();
        } else {
            body = &s.Object("CameraBody");
            body->GetTransform().SetPosition(Vec3(0, 2, 10));
            body->GetTransform().SetEulerAngles(Vec3(0, 180, 0));
            visionSet = &s.Object("EnemyVision", body);
        }
        SceneObject& volume = s.Object("Volume", visionSet);
        volume.GetTransform().SetLocalPosition(Vec3(0, 1, 4));
        auto& box = volume.Add<BoxCollider>();
        box.size = Vec3(6, 3, 8);
        box.isTrigger = true;
        vision = &volume.Add<PlayerDetected>();
        vision->parentEnemyObject = &body->GetTransform();
        vision->visionType = type;
        caught = &s.Object("CaughtText");
        // The text starts hidden, so finding it active later proves that the vision script showed
        // it.
        caught->SetActive(false);
        vision->caughtText = caught;
        s.Frames(1);
    }
    // Moving the transform alone triggers nothing; the 0.1 s of simulation gives physics time to
    // report the overlap and the script time to react.
    void PlacePlayer(Vec3 at) {
        player->GetTransform().SetPosition(at);
        s.Simulate(0.1);
    }

    PlayerScript* playerScript = nullptr;
    EnemyAI_Alternate* watcher = nullptr;
    SceneObject* body = nullptr;
    SceneObject* visionSet = nullptr;
    PlayerDetected* vision = nullptr;
    SceneObject* caught = nullptr;
};

TEST(Vision, AWallInsideTheFrontVolumeBlocksSightUntilThePlayerStepsOut) {
    VisionScene scene(VisionType::FrontVision);
    SceneObject& wall = scene.s.Object("Wall");
    wall.GetTransform().SetPosition(Vec3(0, 1.5f, 7));
    wall.Add<BoxCollider>().size = Vec3(2, 3, 0.3f);
    scene.PlacePlayer(Vec3(0, 0, 5));
    EXPECT_TRUE(scene.vision->castLine);
    EXPECT_FALSE(scene.watcher->playerDetected);
    scene.PlacePlayer(Vec3(2.4f, 0, 5));
    EXPECT_TRUE(scene.watcher->playerDetected);
    EXPECT_FALSE(scene.visionSet->ActiveSelf());
}

// The rear type is put on the same box as the other tests use, so the difference lies in its rule
// and not in its place. The player never leaves the box between the two halves: standing up alone
// must be enough, without a new entry into the trigger.
TEST(Vision, ACrouchingPlayerPassesBehindUnseenAndStandingUpIsSeen) {
    VisionScene scene(VisionType::RearVision);
    scene.controller->crouch = true;
    scene.PlacePlayer(Vec3(0, 0, 5));
    EXPECT_FALSE(scene.watcher->playerDetected);
    EXPECT_FALSE(scene.vision->castLine);
    scene.controller->crouch = false;
    scene.s.Simulate(0.1);
    EXPECT_TRUE(scene.watcher->playerDetected);
    EXPECT_FALSE(scene.visionSet->ActiveSelf());
}

TEST(Vision, ACameraWithoutACharacterFailsTheLevelOneSecondAfterSeeingThePlayer) {
    VisionScene scene(VisionType::Camera, false);
    scene.PlacePlayer(Vec3(0, 0, 5));
    EXPECT_TRUE(scene.caught->ActiveSelf());
    EXPECT_FALSE(scene.visionSet->ActiveSelf());
    // PlacePlayer has already used 0.1 s of the one-second delay, so nothing has failed yet; the
    // next full second brings the total to 1.1.
    EXPECT_EQ(scene.EndPanelsAsked("Fail"), 0u);
    scene.s.Simulate(1.0);
    EXPECT_EQ(scene.EndPanelsAsked("Fail"), 1u);
}

TEST(Vision, ARunOnSightWatcherRunsAndRepeatsItsOrderWhileThePlayerStaysInSight) {
    VisionScene scene(VisionType::RunOnSight);
    SceneObject& exit = scene.s.Object("Exit");
    exit.GetTransform().SetPosition(Vec3(10, 0, 20));
    scene.vision->runOnSightTarget = &exit.GetTransform();
    scene.PlacePlayer(Vec3(0, 0, 5));
    EXPECT_EQ(scene.watcher->aicc->target.Get(), &exit.GetTransform());
    // Unlike the types that detect the player, this one keeps its vision set active, which is what
    // lets the order repeat.
    EXPECT_TRUE(scene.visionSet->ActiveSelf());
    // Clearing the speed by hand makes a repeated order visible: only a new order can bring it
    // back to 1.
    EnemyScene::Agent(*scene.watcher).speed = 0;
    scene.s.Simulate(0.05);
    EXPECT_FLOAT_EQ(EnemyScene::Agent(*scene.watcher).speed, 1);  // ordered again
    EXPECT_FALSE(scene.watcher->playerDetected);
}

// The zone is a child of the player and reaches 10 to each side in x and z. With the player at z
// 16 it covers z 6 to 26 and takes in both enemies at z 20; at z -20 it leaves them far behind.
TEST(Proximity, WakesDormantEnemiesListsThemAndFreezesOnlyThoseNotHunting) {
    EnemyScene scene;
    auto& script = scene.player->Add<PlayerScript>();
    SceneObject& zone = scene.s.Object("Proximity", scene.player);
    auto& box = zone.Add<BoxCollider>();
    box.size = Vec3(20, 4, 20);
    box.isTrigger = true;
    zone.Add<enemyInSight>().playerscript = &script;
    EnemyAI_Alternate& calm = scene.Enemy("Calm", Vec3(3, 0, 20), {.optimized = OPTIMIZED_AI::YES});
    EnemyAI_Alternate& hunter = scene.Enemy("Hunter", Vec3(-3, 0, 20), {.optimized = OPTIMIZED_AI::YES});
    scene.s.Frames(1);
    EXPECT_FALSE(EnemyScene::Agent(calm).Enabled());
    scene.player->GetTransform().SetPosition(Vec3(0, 0, 16));
    scene.s.Simulate(0.1);
    EXPECT_TRUE(EnemyScene::Agent(calm).Enabled());
    EXPECT_TRUE(EnemyScene::Anim(calm).Enabled());
    EXPECT_FALSE(calm.Owner().Get<Rigidbody>()->isKinematic);
    EXPECT_EQ(script.enemiesInSight.size(), 2u);
    // The hunter is alerted before the player leaves, and that is the only difference between the
    // two enemies when the zone lets go of them.
    hunter.PlayerDetected();
    scene.player->GetTransform().SetPosition(Vec3(0, 0, -20));
    scene.s.Simulate(0.1);
    EXPECT_TRUE(script.enemiesInSight.empty());
    EXPECT_FALSE(EnemyScene::Agent(calm).Enabled());
    EXPECT_FALSE(calm.Enabled());
    EXPECT_TRUE(EnemyScene::Agent(hunter).Enabled());
}

// The list is filled by hand, without a proximity zone, so nothing but CheckDistance can remove
// the dead enemy. The nearer one is killed, since it would otherwise be the natural first choice
// as target.
TEST(Proximity, ADeadEnemyInSightIsDroppedAtTheNextTargetChoice) {
    EnemyScene scene;
    auto& script = scene.player->Add<PlayerScript>();
    EnemyAI_Alternate& near = scene.Enemy("Near", Vec3(0, 0, 3));
    EnemyAI_Alternate& far = scene.Enemy("Far", Vec3(0, 0, 8));
    script.enemiesInSight = {&near.Owner(), &far.Owner()};
    scene.s.Frames(1);
    near.GetHit(1000, false);
    script.CheckDistance();
    ASSERT_EQ(script.enemiesInSight.size(), 1u);
    EXPECT_EQ(script.enemiesInSight[0].Get(), &far.Owner());
    EXPECT_EQ(script.currentFireTarget.Get(), &far.Owner());
}

// A hit of 75 out of 100 leaves 25, so the bar's x scale is 0.25. The second hit exceeds what is
// left and kills the enemy; from then on the test looks at the holder's children and no longer
// touches the bar.
TEST(HealthBar, ShowsTheShareOfHealthLeftAndGoesWithTheEnemy) {
    EnemyScene scene;
    EnemyAI_Alternate& enemy = scene.Enemy("Thug", Vec3(0, 0, 10), {.health = 100});
    SceneObject& holder = scene.s.Object("BarHolder", &enemy.Owner());
    SceneObject& bar = scene.s.Object("Bar", &holder);
    bar.Add<EnemyHealthBarScript>();
    scene.s.Frames(1);
    enemy.GetHit(75, false);
    scene.s.Simulate(0.05);
    EXPECT_FLOAT_EQ(bar.GetTransform().LocalScale().x, 0.25f);
    enemy.GetHit(100, false);
    scene.s.Simulate(0.1);
    EXPECT_EQ(holder.Children().size(), 0u);
}

}  // namespace
}  // namespace hg::enemy_test

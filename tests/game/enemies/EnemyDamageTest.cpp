/*
 * Covers what happens to an enemy that is hit, killed, alerted by a partner or blinded by smoke,
 * and what the level makes of it. Most tests build their characters, run one frame so that they
 * start up, then call GetHit or the ResetDetection routine. Immediate effects are checked straight
 * after the call, and delayed ones after enough simulated time. Kills also reach the level
 * manager, whose counter, end panels and spawn conditions depend on levelEnemies, so tests that
 * use these set it first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "EnemyScene.h"
#include "enemies/PlayerDetected.h"
#include "platform/physics/BoxCollider.h"

namespace hg::enemy_test {
namespace {

TEST(EnemyDamage, ALethalHitLeavesHealthAtZeroAndCountsTheKillOnce) {
    EnemyScene scene;
    scene.gm->levelEnemies = 3;
    EnemyAI_Alternate& enemy = scene.Enemy("Thug", Vec3(0, 0, 10));
    scene.s.Frames(1);
    enemy.GetHit(100, true);
    EXPECT_EQ(EnemyScene::Health(enemy), 0);
    EXPECT_TRUE(enemy.isDead);
    EXPECT_EQ(enemy.Owner().Tag(), "Untagged");
    EXPECT_TRUE(EnemyScene::Anim(enemy).GetBool("Dead"));
    EXPECT_FALSE(enemy.Owner().Get<CapsuleCollider>()->Enabled());
    // The dead flag has to stop this call early, or the counter below would read 2 / 3.
    enemy.GetHit(100, true);  // a second blow on the dead counts nothing
    EXPECT_EQ(scene.gm->enemiesDefeated, 1);
    EXPECT_EQ(scene.Text(scene.ui->people_text_UI), "1 / 3");
    // The body stays in the scene for a while after death and is switched off by 5.1 s.
    scene.s.Simulate(5.1);
    EXPECT_FALSE(enemy.Owner().ActiveSelf());
}

TEST(EnemyDamage, TheKnockoutReactionFinishesTheEnemyThroughTheAnimator) {
    EnemyScene scene;
    scene.gm->levelEnemies = 1;
    scene.gm->allKilledComplete = true;
    EnemyAI_Alternate& enemy = scene.Enemy("Thug", Vec3(0, 0, 10), {.health = 500});
    scene.s.Frames(1);
    // The call carries no damage figure and kills whatever health is left, here all 500. As the
    // only enemy of the level, its death also completes the level.
    enemy.CallGetHitFromAnimator();
    EXPECT_TRUE(enemy.isDead);
    scene.s.Simulate(1.1);
    EXPECT_EQ(scene.EndPanelsAsked("Complete"), 1u);
}

TEST(EnemyDamage, AnyHitOnACharacterThatMustNotBeHarmedFailsTheLevel) {
    EnemyScene scene;
    EnemyAI_Alternate& enemy = scene.Enemy("Civilian", Vec3(0, 0, 10));
    scene.s.Frames(1);
    enemy.SetLevelFailIfKilled(true);
    // Ten points out of 100 leave the character alive, so the failure comes from the hit itself
    // and not from a death.
    enemy.GetHit(10, false);
    EXPECT_FALSE(enemy.isDead);
    scene.s.Simulate(1.1);
    EXPECT_EQ(scene.EndPanelsAsked("Fail"), 1u);
}

TEST(EnemyDamage, TheFirstHitMakesAWatcherHuntAtOnceLaterHitsStaggerForASecond) {
    EnemyScene scene;
    EnemyAI_Alternate& enemy = scene.Enemy("Thug", Vec3(0, 0, 10), {.health = 1000});
    scene.s.Frames(1);
    enemy.GetHit(10, false);
    EXPECT_TRUE(enemy.playerDetected);
    EXPECT_FLOAT_EQ(EnemyScene::Agent(enemy).speed, 0.8f);
    // The first hit turned the watcher into a hunter without stopping it. This one finds it
    // hunting, so the agent halts and gets its chase speed back within 1.05 s.
    enemy.GetHit(10, false);
    EXPECT_FLOAT_EQ(EnemyScene::Agent(enemy).speed, 0);
    scene.s.Simulate(1.05);
    EXPECT_FLOAT_EQ(EnemyScene::Agent(enemy).speed, 0.8f);
    EXPECT_EQ(EnemyScene::Health(enemy), 980);
}

TEST(EnemyDamage, KillsFireTheirEventsAndSpawnsByTheLevelsCount) {
    EnemyScene scene;
    scene.gm->levelEnemies = 3;
    SceneObject& crate = scene.s.Object("Crate");
    crate.SetActive(false);
    std::vector<EnemyAI_Alternate*> thugs;
    for (int i = 0; i < 3; ++i) {
        EnemyAI_Alternate& thug = scene.Enemy("Thug" + std::to_string(i), Vec3(3.0f * i, 0, 10));
        // Each says: copy the crate once all are down; the list of conditions is longer
        // than the list of objects in the first, shorter in the second.
        thug.instantiateObject = {&crate};
        // Conditions pair with objects by position. The second one, ThisEnemyKilled, has no object
        // beside it, so killing the first thug copies nothing; the middle thug has an object but
        // no condition and copies nothing either.
        if (i != 1) thug.instantiateAfter = {EnableAfter::AllEnemiesKilled, EnableAfter::ThisEnemyKilled};
        thugs.push_back(&thug);
    }
    scene.s.Frames(1);
    for (EnemyAI_Alternate* thug : thugs) {
        thug->GetHit(1000, false);
        // Dead thugs are untagged too, so the name picks out the crates, and the original is left
        // out of the count.
        const auto crates = SceneObject::FindAllWithTag("Untagged");
        int copies = 0;
        for (SceneObject* o : crates) copies += o->Name() == "Crate" && o != &crate ? 1 : 0;
        EXPECT_EQ(copies, thug == thugs.back() ? 1 : 0) << thug->Owner().Name();
    }
}

// Pairs an alert mode with whether partners start hunting when its owner is hit and survives. Such
// a hit counts as detecting the player, so the Killed mode alone passes nothing on.
struct AlertCase {
    AlertPartnersAfter mode;
    bool partnerHunts;
};
const AlertCase kAlerts[] = {{AlertPartnersAfter::None, false},
                             {AlertPartnersAfter::Killed, false},
                             {AlertPartnersAfter::PlayerDetected, true},
                             {AlertPartnersAfter::Both, true}};

TEST(EnemyDamage, AHitOnAWatcherAlertsItsPartnersByItsMode) {
    for (const AlertCase& c : kAlerts) {
        EnemyScene scene;
        EnemyAI_Alternate& first = scene.Enemy("First", Vec3(0, 0, 10), {.health = 1000});
        EnemyAI_Alternate& second = scene.Enemy("Second", Vec3(3, 0, 10));
        EnemyAI_Alternate& third = scene.Enemy("Third", Vec3(6, 0, 10));
        first.partners = {&second.Owner()};
        first.alertPartnersAfter = c.mode;
        // Second also lists First, which makes a loop. The alert has to end there because First is
        // already hunting.
        second.partners = {&third.Owner(), &first.Owner()};
        second.alertPartnersAfter = AlertPartnersAfter::Both;
        scene.s.Frames(1);
        first.GetHit(10, false);
        EXPECT_EQ(second.playerDetected, c.partnerHunts) << static_cast<int>(c.mode);
        EXPECT_EQ(third.playerDetected, c.partnerHunts) << "the alert passes down the chain";
        EXPECT_EQ(first.partnersAlerted, c.partnerHunts);
    }
}

TEST(EnemyDamage, SmokeMakesAHunterForgetThePlayerAndBeBlindForSevenSeconds) {
    EnemyScene scene;
    EnemyAI_Alternate& enemy = scene.Enemy("Thug", Vec3(0, 0, 10));
    // The sensor hangs below EnemyVision, so switching that object off silences it as well.
    SceneObject& front = scene.s.Object("Front", enemy.EnemyVision.Get());
    auto& vision = front.Add<PlayerDetected>();
    scene.s.Frames(1);
    enemy.PlayerDetected();
    // Set by hand so that the reset of the sensor shows.
    vision.castLine = true;
    enemy.StartRoutine("ResetDetection");
    // No frame has run since the routine started, so everything up to its first wait happens
    // within the StartRoutine call.
    EXPECT_FALSE(enemy.playerDetected);
    EXPECT_FALSE(vision.castLine);
    EXPECT_FALSE(enemy.EnemyVision->ActiveSelf());
    EXPECT_FALSE(enemy.aicc->target);
    EXPECT_FLOAT_EQ(EnemyScene::Agent(enemy).speed, 0);
    // The checks at 6.9 s and 7.1 s enclose the end of the seven seconds.
    scene.s.Simulate(6.9);
    EXPECT_FALSE(enemy.EnemyVision->ActiveSelf());
    scene.s.Simulate(0.2);
    EXPECT_TRUE(enemy.EnemyVision->ActiveSelf());
    EXPECT_EQ(enemy.Owner().Tag(), "Enemy");
}

TEST(EnemyDamage, SmokeOnAnEnemyThatNeverSawThePlayerChangesNothing) {
    EnemyScene scene;
    EnemyAI_Alternate& enemy = scene.Enemy("Thug", Vec3(0, 0, 10));
    scene.s.Frames(1);
    // An enemy that is not hunting leaves the routine before the blinding, so its vision stays on.
    enemy.StartRoutine("ResetDetection");
    EXPECT_TRUE(enemy.EnemyVision->ActiveSelf());
    EXPECT_EQ(enemy.NPCState, NPC_STATE::Idle_Watch);
}

TEST(EnemyDamage, PartsATakedownStrippedAreSkippedByHitsAlertsAndSmoke) {
    EnemyScene scene;
    EnemyAI_Alternate& enemy = scene.Enemy("Thug", Vec3(0, 0, 10), {.health = 1000});
    EnemyAI_Alternate& caller = scene.Enemy("Caller", Vec3(4, 0, 10));
    caller.partners = {&enemy.Owner()};
    caller.alertPartnersAfter = AlertPartnersAfter::Both;
    scene.s.Frames(1);
    SceneObject& o = enemy.Owner();
    // Follow, mover, capsule and rigidbody go while the enemy lives on. The alert, the smoke and
    // both hits below must each cope with finding none of them.
    SceneObject::Destroy(*o.Get<AIFollow>());
    SceneObject::Destroy(*o.Get<CharacterMover>());
    SceneObject::Destroy(*o.Get<CapsuleCollider>());
    SceneObject::Destroy(*o.Get<Rigidbody>());
    scene.s.Frames(1);
    caller.PlayerDetected();
    EXPECT_TRUE(enemy.playerDetected);
    enemy.StartRoutine("ResetDetection");
    enemy.GetHit(10, true);
    enemy.GetHit(1000, false);
    EXPECT_TRUE(enemy.isDead);
    // Delayed steps begun by the calls above get time to run on the stripped body.
    scene.s.Simulate(0.5);
}

TEST(EnemyDamage, WithoutHitSoundsAHitIsSilentAndWithThemOnePlays) {
    EnemyScene scene;
    EnemyAI_Alternate& quiet = scene.Enemy("Quiet", Vec3(0, 0, 10));
    EnemyAI_Alternate& loud = scene.Enemy("Loud", Vec3(3, 0, 10));
    std::ifstream tone(std::string(HG_CONTENT_DIR) + "/audio/test_tone.wav", std::ios::binary);
    // Clips load from the scene's own content folder, so the shipped tone is copied there first,
    // read as binary to keep its bytes unchanged.
    scene.content.Write("audio/tone.wav", std::string(std::istreambuf_iterator<char>(tone), {}));
    loud.getHitAudio = {AudioClip::Load("audio/tone.wav").Value()};
    scene.s.Frames(1);
    quiet.GetHit(10, false);
    loud.GetHit(10, false);
    EXPECT_FALSE(quiet.Owner().Get<AudioSource>()->IsPlaying());
    EXPECT_TRUE(loud.Owner().Get<AudioSource>()->IsPlaying());
}

TEST(EnemyDamage, ThePlayersCarKillsAnEnemyWithoutBlood) {
    EnemyScene scene;
    EnemyAI_Alternate& enemy = scene.Enemy("Thug", Vec3(0, 0, 10));
    SceneObject& blood = scene.s.Object("Blood");
    blood.SetActive(false);
    enemy.bloodParticle = &blood;
    SceneObject& car = scene.s.Object("Car");
    car.SetTag("PlayerCar");
    car.GetTransform().SetPosition(Vec3(0, 1, 6));
    // The car is 4 long and centred at z = 6, so its front is at 8. The enemy's capsule begins at
    // 9.7, and at 10 units a second the gap of 1.7 closes in about 0.17 s, well within the half
    // second.
    car.Add<BoxCollider>().size = Vec3(2, 1.5f, 4);
    auto& body = car.Add<Rigidbody>();
    body.useGravity = false;
    scene.s.Frames(1);
    body.SetVelocity(Vec3(0, 0, 10));
    scene.s.Simulate(0.5);
    EXPECT_TRUE(enemy.isDead);
    // The original is inactive and Find passes over it, so a result here would mean that blood had
    // been shown.
    EXPECT_EQ(SceneObject::Find("Blood"), nullptr);
}

TEST(EnemyDamage, AMeleeHitBoxMayNotHitAgainWithinFourTenthsOfASecond) {
    EnemyScene scene;
    EnemyAI_Alternate& enemy = scene.Enemy("Thug", Vec3(0, 0, 10));
    scene.s.Frames(1);
    enemy.SetCanBeHit();
    EXPECT_FALSE(enemy.canBeHit);
    // The block lasts 0.4 s: still on at 0.35 s, lifted by 0.45 s.
    scene.s.Simulate(0.35);
    EXPECT_FALSE(enemy.canBeHit);
    scene.s.Simulate(0.1);
    EXPECT_TRUE(enemy.canBeHit);
}

}  // namespace
}  // namespace hg::enemy_test

/*
 * Throws real punches through the player's controller at targets placed in front of it and reads
 * the outcome as health, received messages and sound. The first test moves a small box up and down
 * to tell the fist's points apart, with a second enemy far away as a control. The second times
 * repeated punches against one enemy. Both let a physics step pass before punching, so the
 * colliders are in place and the controller has sampled its state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FightScene.h"
#include "platform/audio/AudioSource.h"

namespace hg {
namespace {

using fight_test::FightScene;

// Counts the "TakeDamage" messages its object receives.
class DamageLog : public Behaviour {
public:
    int taken = 0;
    int messages = 0;
    void TakeDamage(int damage) {
        taken += damage;
        ++messages;
    }
    // Registering the method under its name is what lets a message sent by name reach it.
    static void Describe(TypeInfo<DamageLog>& t) { t.base<Behaviour>().method("TakeDamage", &DamageLog::TakeDamage); }
};
HG_REGISTER_TYPE(DamageLog)

TEST(FistPunches, AHitAtTheCentreAlsoDeals20AndATopHitOnlyTheMessage) {
    // The box is 0.1 high, so a centre at 1.5 spans 1.45 to 1.55 and meets the top point: one
    // message, health still 100. At 1.2 it meets the centre point as well as sending the message,
    // so health falls to 80.
    struct Case {
        float height;      // the target box's centre above the ground
        int messages;      // "TakeDamage" received
        int enemyHealth;   // the enemy's health afterwards
        bool heard;        // a punch sound plays as the blow lands
    };
    // The fist's points are at 1.45 (top), 1.2 (centre) and 0.95 (bottom).
    for (const Case c : {Case{1.2f, 1, 80, true}, Case{1.5f, 1, 100, true}, Case{0.9f, 0, 100, false},
                         Case{3, 0, 100, false}}) {
        SCOPED_TRACE(c.height);
        FightScene f;
        std::filesystem::create_directories(f.content.root + "/audio");
        std::filesystem::copy_file(std::string(HG_CONTENT_DIR) + "/audio/punch_1.wav",
                                   f.content.root + "/audio/punch_1.wav");
        f.controller->punchAudio = {AudioClip::Load("audio/punch_1.wav").Value()};
        auto& voice = f.player->Add<AudioSource>();
        auto& enemy = f.Enemy("Thug", Vec3(0, 0, 8));
        SceneObject& target = f.s.Object("Target");
        // The target stays inactive until its parts and their values are set, so none of them
        // starts half configured.
        target.SetActive(false);
        target.GetTransform().SetPosition(Vec3(0, c.height, 0.6f));
        target.Add<BoxCollider>().size = Vec3(0.3f, 0.1f, 0.3f);
        target.Add<Rigidbody>().isKinematic = true;
        auto& log = target.Add<DamageLog>();
        target.Add<EnemyAI_Alternate>().Optimized_AI = OPTIMIZED_AI::NO;
        target.Add<HealthManager>().health = 100;
        target.SetActive(true);
        f.s.Frames(2);
        f.UntilNextPhysicsStep();
        f.controller->Punch();
        f.s.Simulate(0.3);
        EXPECT_EQ(voice.IsPlaying(), c.heard);
        f.s.Simulate(0.3);
        EXPECT_EQ(log.messages, c.messages);
        EXPECT_EQ(log.taken, c.messages * f.controller->punchDamage);
        EXPECT_EQ(target.Get<HealthManager>()->health, c.enemyHealth);
        EXPECT_EQ(FightScene::Health(enemy), 100);  // out of reach
    }
}

TEST(FistPunches, APunchHitsOnceAndTheNextWaitsForTheFirstToEnd) {
    FightScene f;
    auto& enemy = f.Enemy("Thug", Vec3(0, 0, 0.9f));
    f.s.Frames(2);
    f.UntilNextPhysicsStep();
    f.controller->Punch();
    f.controller->Punch();  // still the first punch
    // At 0.45 s one blow has landed, 100 to 80; had the second call counted, health would be 60
    // already.
    f.s.Simulate(0.45);
    EXPECT_EQ(FightScene::Health(enemy), 80);
    f.s.Simulate(0.3);
    f.controller->Punch();
    f.s.Simulate(0.6);
    EXPECT_EQ(FightScene::Health(enemy), 60);
}

}  // namespace
}  // namespace hg

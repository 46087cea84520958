// The blocky figure's poses: every state the game's animators name reads as its own
// pose, and the poses show what they stand for.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/render/CharacterPose.h"

namespace hg {
namespace {

Vec3 Center(const Figure& f, int part) { return Vec3(f[static_cast<size_t>(part)].transform * Vec4(0, 0, 0, 1)); }

Figure FigureOf(PoseKind kind, float time, CharacterMotion motion = {}) {
    Figure f;
    BuildFigure(PoseFor(kind, time, motion), 1.8f, f);
    return f;
}

// How far apart two figures' parts are, at the part that moved most.
float Difference(const Figure& a, const Figure& b) {
    float most = 0;
    for (int i = 0; i < kBodyPartCount; ++i) most = std::max(most, Math::Distance(Center(a, i), Center(b, i)));
    return most;
}

// Every state of an animator's base layer but its resting one (which stands, walks or
// runs by speed) takes a pose of its own that moves a part well away from standing.
void ExpectEveryBaseStatePosed(const std::string& file, const std::string& resting) {
    std::ifstream in(std::string(HG_CONTENT_DIR) + "/" + file);
    ASSERT_TRUE(in) << "content/" << file;
    const auto controller = nlohmann::json::parse(in);
    const Figure standing = FigureOf(PoseKind::Locomotion, 0);
    int checked = 0;
    for (const auto& state : controller["layers"][0]["states"]) {
        const std::string name = state["name"];
        const PoseKind kind = PoseKindOf(name);
        if (name == resting) {
            EXPECT_EQ(kind, PoseKind::Locomotion) << file;
            continue;
        }
        EXPECT_NE(kind, PoseKind::Locomotion) << file << ": " << name << " would just stand";
        // Somewhere in its clip every pose moves a part well away from standing.
        float most = 0;
        for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.95f}) most = std::max(most, Difference(FigureOf(kind, t), standing));
        EXPECT_GT(most, 0.15f) << file << ": " << name;
        ++checked;
    }
    EXPECT_GT(checked, 0) << file;
}

TEST(CharacterPose, EveryBaseStateOfThePlayersAnimatorHasAPoseOfItsOwn) {
    ExpectEveryBaseStatePosed("animators/player.json", "Free Movement");
}

TEST(CharacterPose, EveryBaseStateOfTheEnemiesAnimatorHasAPoseOfItsOwn) {
    ExpectEveryBaseStatePosed("animators/enemy.json", "Idle");
}

TEST(CharacterPose, StateNamesPickTheirPoses) {
    const std::pair<const char*, PoseKind> cases[] = {
        {"GetKnockOutAnim1", PoseKind::KnockedOut}, {"GetCounterKnockOut2Anim1", PoseKind::KnockedOut},
        {"KnockOutAnim3", PoseKind::Chokehold},     {"CounterKnockOutAnim1", PoseKind::Uppercut},
        {"CounterKnockOut2Anim1", PoseKind::Kick},  {"AttackA", PoseKind::Punch},
        {"AttackB", PoseKind::PunchLeft},           {"PunchB", PoseKind::PunchLeft},
        {"ThrowBlades", PoseKind::Throw},           {"AutoRifle", PoseKind::Aim},
        {"Fire", PoseKind::Aim},                    {"HitRecoil2", PoseKind::Recoil},
        {"Dead", PoseKind::Dead},                   {"Free Crouch", PoseKind::Crouch},
        {"Swimming", PoseKind::Swim},               {"Carry_Crate", PoseKind::Carry},
        {"PickFromGround", PoseKind::PickUp},       {"DigAndPlant", PoseKind::Kneel},
        {"WaterGround", PoseKind::Water},           {"WorkingOnTable", PoseKind::Work},
        {"Driving", PoseKind::Drive},               {"Alert", PoseKind::Stance},
        {"Cradle Baby", PoseKind::Cradle},          {"CarryBaby", PoseKind::Cradle},
        {"Watch", PoseKind::Watch},                 {"FightStance", PoseKind::Stance},
        {"SwingB", PoseKind::Swing},                {"GetHit", PoseKind::Recoil},
        {"Idle", PoseKind::Locomotion},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(PoseKindOf(name), kind) << name;
}

TEST(CharacterPose, PosesShowWhatTheyStandFor) {
    const Figure standing = FigureOf(PoseKind::Locomotion, 0);
    const float headHeight = Center(standing, kHead).y;
    EXPECT_GT(headHeight, 1.5f);

    // Knocked out and dead: lying on the ground by the end of the clip.
    EXPECT_LT(Center(FigureOf(PoseKind::KnockedOut, 1), kHead).y, 0.5f);
    EXPECT_LT(Center(FigureOf(PoseKind::Dead, 1), kHead).y, 0.5f);
    // A right punch at its reach: the right fist well ahead of the chest, the left one not.
    const Figure punch = FigureOf(PoseKind::Punch, 0.3f);
    EXPECT_GT(Center(punch, kRightLowerArm).z, Center(punch, kTorso).z + 0.35f);
    EXPECT_GT(Center(punch, kRightLowerArm).z, Center(punch, kLeftLowerArm).z + 0.2f);
    // Crouching and kneeling bring the head down; swimming lays the body flat.
    EXPECT_LT(Center(FigureOf(PoseKind::Crouch, 0), kHead).y, headHeight - 0.3f);
    EXPECT_LT(Center(FigureOf(PoseKind::Kneel, 0), kHead).y, headHeight - 0.4f);
    const Figure swim = FigureOf(PoseKind::Swim, 0);
    EXPECT_LT(std::abs(Center(swim, kHead).y - Center(swim, kHips).y), 0.4f);
    // Aiming holds the right hand out at shoulder height.
    const Figure aim = FigureOf(PoseKind::Aim, 0.5f);
    EXPECT_GT(Center(aim, kRightLowerArm).y, 1.2f);
    EXPECT_GT(Center(aim, kRightLowerArm).z, 0.4f);
}

TEST(CharacterPose, WalkingSwingsTheFeetInTurnAndStandingKeepsThemTogether) {
    CharacterMotion motion;
    motion.speed = 1.5f;
    motion.stride = 0.25f;
    const Figure a = FigureOf(PoseKind::Locomotion, 0, motion);
    motion.stride = 0.75f;
    const Figure b = FigureOf(PoseKind::Locomotion, 0, motion);
    EXPECT_GT(Center(a, kLeftFoot).z - Center(a, kRightFoot).z, 0.3f);
    EXPECT_GT(Center(b, kRightFoot).z - Center(b, kLeftFoot).z, 0.3f);
    const Figure still = FigureOf(PoseKind::Locomotion, 0);
    EXPECT_NEAR(Center(still, kLeftFoot).z, Center(still, kRightFoot).z, 0.02f);
    // The feet stay on the ground, at the object's origin.
    EXPECT_NEAR(Center(still, kLeftFoot).y, 0.035f, 0.03f);
}

TEST(CharacterPose, TheSwimBlendTakesAWalkerIntoTheWater) {
    CharacterMotion motion;
    motion.swim = 1;
    const Figure swimming = FigureOf(PoseKind::Locomotion, 0, motion);
    EXPECT_LT(Difference(swimming, FigureOf(PoseKind::Swim, 0, motion)), 1e-4f);
    motion.swim = 0.5f;
    const float half = Center(FigureOf(PoseKind::Locomotion, 0, motion), kHead).y;
    EXPECT_LT(half, Center(FigureOf(PoseKind::Locomotion, 0), kHead).y);
    EXPECT_GT(half, Center(swimming, kHead).y);
}

}  // namespace
}  // namespace hg

/*
 * Checks the distance a CharacterMover covers in one second of Move calls, with and without the
 * reading of velocity as an animation blend. Each call moves by one physics step, so the distance
 * after a second equals the speed.
 */
#include "platform/navigation/CharacterMover.h"

#include <gtest/gtest.h>

#include "SceneTestContext.h"

namespace hg {
namespace {

struct PaceCase {
    float blend;
    float groundSpeed;  // scene units per second
};
// The speed rises by 3 per unit of blend up to 0.5, then by 5 up to 1: blend 0.8 gives 1.5 + 0.3 *
// 5 = 3. At 1.5 it is 4 * 1.5 = 6.
const PaceCase kPaces[] = {{0, 0}, {0.25f, 0.75f}, {0.5f, 1.5f}, {0.8f, 3.0f}, {1, 4}, {1.5f, 6}};

TEST(CharacterMover, TurnsAnAnimationBlendIntoTheWalkAndRunCyclesGroundSpeed) {
    for (const PaceCase& c : kPaces) {
        SceneTestContext s;
        auto& mover = s.Object("Character").Add<CharacterMover>();
        mover.blendSpeeds = true;
        // The cast drops any fraction, so the steps have to add up to a whole second for distance
        // and speed to agree.
        const int steps = static_cast<int>(1 / Time::kPhysicsStep);
        for (int i = 0; i < steps; ++i) mover.Move(Vec3(0, 0, c.blend));
        EXPECT_NEAR(mover.GetTransform().Position().z, c.groundSpeed, 1e-3f) << "blend " << c.blend;
    }
}

TEST(CharacterMover, WithoutBlendSpeedsTheVelocityIsTheGroundSpeed) {
    SceneTestContext s;
    auto& mover = s.Object("Character").Add<CharacterMover>();
    const int steps = static_cast<int>(1 / Time::kPhysicsStep);
    for (int i = 0; i < steps; ++i) mover.Move(Vec3(0, 0, 0.8f));
    EXPECT_NEAR(mover.GetTransform().Position().z, 0.8f, 1e-3f);
}

}  // namespace
}  // namespace hg

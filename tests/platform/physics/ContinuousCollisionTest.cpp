#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

namespace hg {
namespace {

using ContinuousCollision = PhysicsScene;

// A 10 cm ball at 300 m/s covers 6 m in one physics step: a 5 cm wall in its path is
// met only when the body sweeps its motion.
TEST_F(ContinuousCollision, AFastSmallBodyMeetsAThinWallOnlyWhenSwept) {
    struct Case {
        bool swept;
        bool stoppedByWall;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.swept ? "swept" : "not swept");
        SceneObject& wall = Box("Wall", Vec3(0, 0, 5), Vec3(4, 4, 0.05f)).Owner();
        Rigidbody& blade = Ball("Blade", Vec3(0, 0, 0), 0.05f);
        blade.continuousCollisionDetection = c.swept;
        blade.SetVelocity(Vec3(0, 0, 300));
        s.Simulate(0.1);
        EXPECT_EQ(blade.GetTransform().Position().z < 5, c.stoppedByWall);
        SceneObject::Destroy(wall);
        SceneObject::Destroy(blade.Owner());
        s.Frames(1);
    }
}

}  // namespace
}  // namespace hg

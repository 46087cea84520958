#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsTestSupport.h"

namespace hg {
namespace {

struct Pose {
    Vec3 position;
    Quat rotation;
};

// A heap of boxes, balls and capsules dropped and thrown onto a ramp, run in a
// fresh engine; the pose of every body after three seconds.
std::vector<Pose> RunPile() {
    SceneTestContext s(TestDataOptions());
    SceneObject& ground = s.Object("Ground");
    ground.GetTransform().SetEulerAngles(Vec3(0, 0, 8));
    ground.Add<BoxCollider>().size = Vec3(30, 1, 30);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 40; ++i) {
        SceneObject& o = s.Object("Piece");
        o.GetTransform().SetPosition(Vec3(static_cast<float>(i % 5) * 0.9f - 2, 2.0f + i * 0.7f, (i % 3) * 0.8f));
        o.GetTransform().SetEulerAngles(Vec3(i * 17.0f, i * 31.0f, 0));
        switch (i % 3) {
            case 0: o.Add<BoxCollider>().size = Vec3(0.8f, 0.5f, 0.6f); break;
            case 1: o.Add<SphereCollider>().radius = 0.4f; break;
            default: o.Add<CapsuleCollider>().height = 1.2f; break;
        }
        auto& body = o.Add<Rigidbody>();
        body.mass = 1.0f + static_cast<float>(i % 4);
        body.SetVelocity(Vec3((i % 7) - 3.0f, 0, 1));
        body.AddTorque(Vec3(0, 2, 1), ForceMode::Impulse);
        bodies.push_back(&body);
    }
    s.Simulate(3);
    std::vector<Pose> poses;
    for (Rigidbody* b : bodies) poses.push_back({b->GetTransform().Position(), b->GetTransform().Rotation()});
    return poses;
}

TEST(PhysicsDeterminism, TheSameSceneRunTwiceEndsBitForBitTheSame) {
    const auto first = RunPile();
    const auto second = RunPile();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(Pose)), 0);
    }
    // The pile really moved and settled on the ramp rather than floating where it began.
    EXPECT_LT(first.back().position.y, 10.0f);
}

}  // namespace
}  // namespace hg

#include <gtest/gtest.h>

#include <numbers>

#include "SceneTestContext.h"
#include "platform/render/RollingWheel.h"

namespace hg::test {
namespace {

constexpr float kRadius = 0.35f;
constexpr float kHalfTurn = std::numbers::pi_v<float> * kRadius;  // scene units rolled in half a turn

// A car turned to face world +X with a wheel under it.
struct WheelScene {
    WheelScene() {
        car.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
        wheel.Add<RollingWheel>().radius = kRadius;
        s.Frames(1);
    }
    void Drive(Vec3 worldStep) {
        car.GetTransform().SetPosition(car.GetTransform().Position() + worldStep);
        s.Frames(1);
    }
    float Spin() const { return wheel.Get<RollingWheel>()->SpinDegrees(); }

    SceneTestContext s;
    SceneObject& car = s.Object("Car");
    SceneObject& wheel = s.Object("Wheel", &car);
};

TEST(RollingWheel, TurnsByTheDistanceRolledAlongTheCarsForward) {
    struct Case {
        Vec3 step;
        float spin;  // degrees after the step
    };
    const Case kCases[] = {{{kHalfTurn / 2, 0, 0}, 90},
                           {{kHalfTurn, 0, 0}, 180},
                           {{-kHalfTurn / 2, 0, 0}, 270},
                           {{0, 0, 3}, 0},
                           {{4 * kHalfTurn, 0, 0}, 0}};
    for (const Case& c : kCases) {
        WheelScene scene;
        scene.Drive(c.step);
        EXPECT_NEAR(Math::DeltaAngle(scene.Spin(), c.spin), 0, 0.05f) << c.step.x << " " << c.step.z;
        // A quarter turn forward brings the top of the wheel round to the front.
        const Vec3 top = scene.wheel.GetTransform().TransformDirection(Vec3(0, 1, 0));
        if (c.spin == 90) {
            EXPECT_NEAR(top.x, 1, 1e-3f);
        }
    }
}

TEST(RollingWheel, AJumpWhileInactiveTurnsNothing) {
    WheelScene scene;
    scene.Drive(Vec3(kHalfTurn / 2, 0, 0));
    scene.car.SetActive(false);
    scene.car.GetTransform().SetPosition(Vec3(-100, 0, 0));
    scene.car.SetActive(true);
    scene.s.Frames(1);
    EXPECT_NEAR(scene.Spin(), 90, 0.05f);
    scene.Drive(Vec3(kHalfTurn / 2, 0, 0));
    EXPECT_NEAR(scene.Spin(), 180, 0.05f);
}

}  // namespace
}  // namespace hg::test

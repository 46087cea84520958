/*
 * Moves a car with two wheels frame by frame and checks the angle the wheels have turned. Distance
 * along the car's forward turns them by distance over radius, while sideways movement and jumps
 * made while the car is inactive add nothing.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "SceneTestContext.h"
#include "platform/render/RollingWheels.h"

namespace hg::test {
namespace {

constexpr float kRadius = 0.35f;
constexpr float kHalfTurn = std::numbers::pi_v<float> * kRadius;  // scene units rolled in half a turn

// A car turned to face world +X with two wheels.
struct WheelScene {
    WheelScene() {
        car.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
        RollingWheels& rolling = car.Add<RollingWheels>();
        rolling.radius = kRadius;
        rolling.wheels = {front.GetTransform(), rear.GetTransform()};
        // This first frame lets the component take in its starting position before the first
        // Drive.
        s.Frames(1);
    }
    void Drive(Vec3 worldStep) {
        car.GetTransform().SetPosition(car.GetTransform().Position() + worldStep);
        s.Frames(1);
    }
    float Spin() const { return car.Get<RollingWheels>()->SpinDegrees(); }

    // The order of these members matters: the objects are made from s, and the wheels need the car
    // as their parent.
    SceneTestContext s;
    SceneObject& car = s.Object("Car");
    SceneObject& front = s.Object("Front", &car);
    SceneObject& rear = s.Object("Rear", &car);
};

TEST(RollingWheels, TurnByTheDistanceRolledAlongTheCarsForward) {
    struct Case {
        Vec3 step;
        float spin;  // degrees after the step
    };
    // A step of kHalfTurn / 2 is about 0.55 units; divided by the radius 0.35 that is 1.57
    // radians, or 90 degrees. Rolling back the same way gives 270, and two full turns give 0.
    const Case kCases[] = {{{kHalfTurn / 2, 0, 0}, 90},
                           {{kHalfTurn, 0, 0}, 180},
                           {{-kHalfTurn / 2, 0, 0}, 270},
                           {{0, 0, 3}, 0},
                           {{4 * kHalfTurn, 0, 0}, 0}};
    for (const Case& c : kCases) {
        WheelScene scene;
        scene.Drive(c.step);
        // Compares round the circle, so 359.99 counts as close to 0.
        EXPECT_NEAR(Math::DeltaAngle(scene.Spin(), c.spin), 0, 0.05f) << c.step.x << " " << c.step.z;
        for (const SceneObject* wheel : {&scene.front, &scene.rear}) {
            // A quarter turn forward brings the top of the wheel round to the front.
            const Vec3 top = wheel->GetTransform().TransformDirection(Vec3(0, 1, 0));
            if (c.spin == 90) {
                EXPECT_NEAR(top.x, 1, 1e-3f) << wheel->Name();
            }
        }
    }
}

TEST(RollingWheels, AJumpWhileInactiveTurnsNothing) {
    WheelScene scene;
    scene.Drive(Vec3(kHalfTurn / 2, 0, 0));
    scene.car.SetActive(false);
    scene.car.GetTransform().SetPosition(Vec3(-100, 0, 0));
    scene.car.SetActive(true);
    scene.s.Frames(1);
    EXPECT_NEAR(scene.Spin(), 90, 0.05f);
    // The next quarter turn adds to the 90 kept from before, measured from the new place.
    scene.Drive(Vec3(kHalfTurn / 2, 0, 0));
    EXPECT_NEAR(scene.Spin(), 180, 0.05f);
}

}  // namespace
}  // namespace hg::test

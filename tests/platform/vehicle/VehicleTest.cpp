/*
 * Runs cars, a bare raycast vehicle and a floating raft in real physics for a few simulated
 * seconds and checks where they end up. CarScene assembles a car and lets it settle, and a test
 * then sets controls on the controller, simulates, and reads position, speed or wheel poses. The
 * limits are mostly loose bounds on direction and distance, so they test behaviour without fixing
 * the exact tuning.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SceneTestContext.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Buoyancy.h"
#include "platform/vehicle/VehicleController.h"

namespace hg {
namespace {

// Degrees between where the two poses point a wheel's top.
float Turned(Quat a, Quat b) {
    // A turn about the vertical axis leaves this vector where it is, so steering alone reads as 0
    // and it is rolling that shows. A whole number of wheel turns would read as 0 too.
    return Math::Angle(Math::RotateVector(a, Vec3(0, 1, 0)), Math::RotateVector(b, Vec3(0, 1, 0)));
}

// A 1200 kg car on four wheels standing on a wide floor, facing +Z.
struct CarScene {
    CarScene() {
        SceneObject& floor = s.Object("Floor");
        // The floor box is 1 thick, so centring it at -0.5 puts its top at y 0.
        floor.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
        floor.Add<BoxCollider>().size = Vec3(400, 1, 400);

        car = &s.Object("Car");
        // The car stays inactive until its mass, collider and wheel lists are all in place, so the
        // controller does not start on a half-built car. Anything it needs at the start belongs
        // before the SetActive(true) below.
        car->SetActive(false);
        car->GetTransform().SetPosition(Vec3(0, 0.1f, 0));
        auto& box = car->Add<BoxCollider>();
        // The box reaches from 0.4 to 1.3 above the car's origin, which keeps its underside above
        // the wheel mounts at 0.35.
        box.center = Vec3(0, 0.85f, 0);
        box.size = Vec3(1.8f, 0.9f, 4);
        body = &car->Add<Rigidbody>();
        body->mass = 1200;
        controller = &car->Add<VehicleController>();
        const Vec3 wheels[] = {
            {-0.85f, 0.35f, 1.3f}, {0.85f, 0.35f, 1.3f}, {-0.85f, 0.35f, -1.3f}, {0.85f, 0.35f, -1.3f}};
        // The order of the mounts matters: the first two, at positive z, become the front wheels
        // and the other two the rear.
        for (int i = 0; i < 4; ++i) {
            SceneObject& w = s.Object("Wheel", car);
            w.GetTransform().SetLocalPosition(wheels[i]);
            (i < 2 ? controller->frontWheels : controller->rearWheels).push_back(Ref<Transform>(&w.GetTransform()));
        }
        car->SetActive(true);
        s.Simulate(1);  // settles on its springs
    }
    Vec3 Position() const { return car->GetTransform().Position(); }

    SceneTestContext s;
    SceneObject* car = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* controller = nullptr;
};

TEST(VehicleController, StandsOnItsFourWheelsAtRest) {
    CarScene c;
    EXPECT_EQ(c.controller->WheelsOnGround(), 4);
    const Vec3 settled = c.Position();
    c.s.Simulate(1);
    EXPECT_NEAR(c.Position().y, settled.y, 0.01f);
    EXPECT_NEAR(c.Position().z, 0, 0.05f);
    // The chassis rides on its springs, clear of the floor.
    EXPECT_GT(c.Position().y + 0.4f, 0.2f);
}

TEST(VehicleController, ThrottleAndSteeringDriveTheCarWhereTheyPoint) {
    struct Case {
        float throttle, steer;
        int sideways;  // sign of the x travelled
        int forward;   // sign of the z travelled
    };
    const Case cases[] = {{1, 0, 0, 1}, {1, 1, 1, 1}, {1, -1, -1, 1}, {-1, 0, 0, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "throttle " << k.throttle << " steer " << k.steer);
        // Each case gets a new car, so its final position is also the distance travelled from the
        // start.
        CarScene c;
        c.controller->Throttle(k.throttle);
        c.controller->Steer(k.steer);
        c.s.Simulate(2.5);
        const Vec3 moved = c.Position();
        // Multiplying by the expected sign lets one bound serve both directions: a z of -3 with
        // forward -1 gives 3, which passes.
        EXPECT_GT(moved.z * k.forward, 2.0f);
        if (k.sideways == 0) {
            EXPECT_NEAR(moved.x, 0, 0.1f);
        } else {
            EXPECT_GT(moved.x * k.sideways, 0.5f);
        }
        EXPECT_GT(c.controller->Speed() * k.forward, 1.0f);
    }
}

TEST(VehicleController, WheelsSteerAndSpinAndBrakesStopTheCar) {
    CarScene c;
    const Quat still = c.controller->frontWheels[0]->LocalRotation();
    c.controller->Throttle(1);
    c.controller->Steer(1);
    c.s.Simulate(1.5);
    EXPECT_NEAR(c.controller->SteerAngle(), c.controller->maxSteerAngle, 1e-3f);
    EXPECT_GT(Turned(still, c.controller->frontWheels[0]->LocalRotation()), 1.0f);
    // The rear wheel is compared with the front wheel's rest pose, which works as long as both
    // rest at the same local rotation.
    EXPECT_GT(Turned(still, c.controller->rearWheels[0]->LocalRotation()), 1.0f);

    c.controller->Throttle(0);
    c.controller->Steer(0);
    c.controller->Brake(1);
    c.s.Simulate(3);
    EXPECT_NEAR(c.controller->Speed(), 0, 0.05f);
}

TEST(VehicleController, AParkedCarGoesNowhere) {
    CarScene c;
    // Forces do not move a kinematic body, so full throttle must leave the car in place.
    c.body->isKinematic = true;
    c.controller->Throttle(1);
    c.s.Simulate(2);
    EXPECT_NEAR(c.Position().z, 0, 1e-3f);

    // Driven again after parking, it picks up its running gear anew.
    c.body->isKinematic = false;
    // The throttle is not set again, so the movement checked below also needs the earlier 1 to
    // survive being switched off and on.
    c.controller->SetEnabled(false);
    c.controller->SetEnabled(true);
    c.s.Simulate(2);
    EXPECT_GT(c.Position().z, 1.0f);
}

TEST(RaycastVehicle, OutlivingItsWorldIsHarmless) {
    std::unique_ptr<RaycastVehicle> vehicle;
    {
        // The inner block destroys the engine, and the chassis with it, while the vehicle lives on
        // outside. The calls after the block, and then the vehicle's own destruction, must cope
        // with that.
        SceneTestContext s;
        auto& body = s.Object("Chassis").Add<Rigidbody>();
        const WheelMount wheel{Vec3(0, 0.5f, 0)};
        vehicle = std::make_unique<RaycastVehicle>(body, std::span(&wheel, 1), Suspension{});
        s.Simulate(0.1);
    }
    vehicle->SetEngineForce(0, 100);
    EXPECT_EQ(vehicle->WheelCount(), 1);
    vehicle.reset();
}

TEST(Buoyancy, ABodyWithLiftTwoFloatsHalfSunk) {
    SceneTestContext s;
    SceneObject& raft = s.Object("Raft");
    raft.SetActive(false);
    raft.GetTransform().SetPosition(Vec3(0, 2, 0));
    raft.Add<BoxCollider>().center = Vec3(0, 0.2f, 0);
    raft.Add<Rigidbody>().mass = 60;
    auto& water = raft.Add<Buoyancy>();
    water.waterLevel = 0;
    water.depth = 0.4f;
    raft.SetActive(true);
    // Long enough for the drop from y 2 and the bobbing after it to die down.
    s.Simulate(8);
    // With twice its weight in lift when fully under, the raft balances at half depth: 0.4 / 2 =
    // 0.2 below the water level of 0, which Submerged reports as 0.5.
    EXPECT_NEAR(raft.GetTransform().Position().y, -0.2f, 0.03f);
    EXPECT_NEAR(water.Submerged(), 0.5f, 0.08f);
}

}  // namespace
}  // namespace hg

#pragma once
// A car on bare Bullet's raycast vehicle, built as Bullet's own vehicle demo builds one
// and sized as the game's car template is: a 1200 kg box chassis on four wheels, the
// front ones steered and the rear ones driven. Vehicle benchmarks drive it beside the
// engine's cars as their baseline.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>
#include <glm/trigonometric.hpp>

#include <array>
#include <memory>

#include "platform/core/Math.h"
#include "platform/physics/RaycastVehicle.h"

namespace hg::bench {

namespace car {
constexpr float kMass = 1200;
constexpr Vec3 kChassisCentre{0, 0.85f, 0};
constexpr Vec3 kChassisSize{1.8f, 0.9f, 4};
// The tops of the springs: front left, front right, rear left, rear right.
constexpr std::array<Vec3, 4> kMounts{
    {{-0.85f, 0.75f, 1.3f}, {0.85f, 0.75f, 1.3f}, {-0.85f, 0.75f, -1.3f}, {0.85f, 0.75f, -1.3f}}};
constexpr float kWheelRadius = 0.35f;
constexpr float kRestLength = 0.4f;
}  // namespace car

class BareCar {
public:
    // Places the car with its object's origin at `start`, its front wheels turned by
    // `steerDegrees` and `enginePerWheel` newtons on each rear wheel, and adds it to `world`.
    BareCar(btDiscreteDynamicsWorld& world, btVehicleRaycaster& raycaster, Vec3 start, float steerDegrees,
            float enginePerWheel)
        : world(world) {
        btVector3 inertia;
        chassisShape.calculateLocalInertia(car::kMass, inertia);
        body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(car::kMass, nullptr, &chassisShape, inertia));
        const Vec3 at = start + car::kChassisCentre;
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());

        const Suspension suspension;
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = suspension.stiffness;
        tuning.m_suspensionCompression = suspension.compressionDamping;
        tuning.m_suspensionDamping = suspension.relaxationDamping;
        tuning.m_maxSuspensionTravelCm = suspension.maxTravel * 100;
        tuning.m_frictionSlip = suspension.frictionSlip;
        tuning.m_maxSuspensionForce = 3 * car::kMass * 9.81f;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int w = 0; w < 4; ++w) {
            const Vec3 m = car::kMounts[w] - car::kChassisCentre;
            btWheelInfo& wheel = vehicle->addWheel(btVector3(m.x, m.y, m.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                   car::kRestLength, car::kWheelRadius, tuning, false);
            wheel.m_rollInfluence = suspension.rollInfluence;
            vehicle->setSteeringValue(w < 2 ? glm::radians(steerDegrees) : 0, w);
            vehicle->applyEngineForce(w < 2 ? 0 : enginePerWheel, w);
        }
        world.addAction(vehicle.get());
    }
    ~BareCar() {
        world.removeAction(vehicle.get());
        world.removeRigidBody(body.get());
    }
    BareCar(const BareCar&) = delete;
    BareCar& operator=(const BareCar&) = delete;

    float ForwardSpeed() const { return vehicle->getCurrentSpeedKmHour() / 3.6f; }

private:
    btDiscreteDynamicsWorld& world;
    btBoxShape chassisShape{btVector3(car::kChassisSize.x, car::kChassisSize.y, car::kChassisSize.z) * 0.5f};
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

}  // namespace hg::bench

// Raycast vehicles against bare Bullet's doing the same work: eight cars of 1200 kg on
// four wheels each, driving in circles on a floor, one physics step at a time. Ours run
// through the physics world (a Rigidbody chassis, RaycastVehicle); the bare world is
// built as Bullet's own vehicle demo builds it (a static ground body, the default ray
// caster).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <array>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "TempDir.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace hg;

constexpr int kCars = 8;
constexpr float kStep = Time::kPhysicsStep;
constexpr float kMass = 1200;
constexpr float kEngine = 1200;  // newtons per driven wheel
constexpr float kSteer = 20;     // degrees
constexpr Vec3 kChassisCentre{0, 0.85f, 0};
constexpr Vec3 kChassisSize{1.8f, 0.9f, 4};
constexpr std::array<Vec3, 4> kMounts{
    {{-0.85f, 0.75f, 1.3f}, {0.85f, 0.75f, 1.3f}, {-0.85f, 0.75f, -1.3f}, {0.85f, 0.75f, -1.3f}}};
constexpr float kRadius = 0.35f;
constexpr float kRest = 0.4f;

Vec3 Start(int car) { return Vec3(static_cast<float>(car % 4) * 30 - 45, 0, static_cast<float>(car / 4) * 30 - 15); }

void BM_VehicleStep(benchmark::State& state) {
    bench::TempDir dir("hg-vehicle-bench");
    EngineOptions options;
    options.contentDir = HG_CONTENT_DIR;
    options.dataDir = dir.path;
    Engine engine(options);
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return state.SkipWithError("no physics world");

    SceneObject& floor = SceneObject::Create("Floor");
    floor.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    floor.Add<BoxCollider>().size = Vec3(400, 1, 400);
    std::vector<WheelMount> mounts;
    for (Vec3 m : kMounts) mounts.push_back({m, kRadius, kRest});
    std::vector<std::unique_ptr<RaycastVehicle>> cars;
    for (int i = 0; i < kCars; ++i) {
        SceneObject& car = SceneObject::Create("Car");
        car.GetTransform().SetPosition(Start(i));
        auto& box = car.Add<BoxCollider>();
        box.center = kChassisCentre;
        box.size = kChassisSize;
        auto& body = car.Add<Rigidbody>();
        body.mass = kMass;
        cars.push_back(std::make_unique<RaycastVehicle>(body, mounts, Suspension{}));
        for (int w = 0; w < 4; ++w) {
            cars.back()->SetSteering(w, w < 2 ? kSteer : 0);
            cars.back()->SetEngineForce(w, w < 2 ? 0 : kEngine);
        }
    }
    for (int i = 0; i < 100; ++i) world->PhysicsStep(kStep);
    const long long allocationsBefore = bench::Allocations();
    for (auto _ : state) world->PhysicsStep(kStep);
    state.counters["allocations/step"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - allocationsBefore) / state.iterations());
    state.counters["speed m/s"] = cars.front()->ForwardSpeed();
}

void BM_VehicleStep_Baseline(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));

    btBoxShape groundShape(btVector3(200, 0.5f, 200));
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addRigidBody(&ground);

    btBoxShape chassisShape(btVector3(kChassisSize.x, kChassisSize.y, kChassisSize.z) * 0.5f);
    btVector3 inertia;
    chassisShape.calculateLocalInertia(kMass, inertia);
    btDefaultVehicleRaycaster raycaster(&world);
    Suspension suspension;
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspension.stiffness;
    tuning.m_suspensionCompression = suspension.compressionDamping;
    tuning.m_suspensionDamping = suspension.relaxationDamping;
    tuning.m_maxSuspensionTravelCm = suspension.maxTravel * 100;
    tuning.m_frictionSlip = suspension.frictionSlip;
    tuning.m_maxSuspensionForce = 3 * kMass * 9.81f;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> cars;
    for (int i = 0; i < kCars; ++i) {
        const Vec3 at = Start(i) + kChassisCentre;
        auto body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(kMass, nullptr, &chassisShape, inertia));
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        auto car = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
        car->setCoordinateSystem(0, 1, 2);
        for (int w = 0; w < 4; ++w) {
            const Vec3 m = kMounts[w] - kChassisCentre;
            btWheelInfo& wheel = car->addWheel(btVector3(m.x, m.y, m.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), kRest,
                                               kRadius, tuning, false);
            wheel.m_rollInfluence = suspension.rollInfluence;
            car->setSteeringValue(w < 2 ? glm::radians(kSteer) : 0, w);
            car->applyEngineForce(w < 2 ? 0 : kEngine, w);
        }
        world.addAction(car.get());
        bodies.push_back(std::move(body));
        cars.push_back(std::move(car));
    }
    for (int i = 0; i < 100; ++i) world.stepSimulation(kStep, 0);
    for (auto _ : state) world.stepSimulation(kStep, 0);
    state.counters["speed m/s"] = cars.front()->getCurrentSpeedKmHour() / 3.6f;
    for (auto& car : cars) world.removeAction(car.get());
    for (auto& body : bodies) world.removeRigidBody(body.get());
    world.removeRigidBody(&ground);
}

}  // namespace

BENCHMARK(BM_VehicleStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VehicleStep_Baseline)->Unit(benchmark::kMicrosecond);

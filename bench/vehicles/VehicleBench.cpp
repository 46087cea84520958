// Raycast vehicles against bare Bullet's doing the same work: eight cars of 1200 kg on
// four wheels each, driving in circles on a floor, one physics step at a time. Ours run
// through the physics world (a Rigidbody chassis, RaycastVehicle); the bare world is
// built as Bullet's own vehicle demo builds it (a static ground body, the default ray
// caster).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "BareCar.h"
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
constexpr float kEngine = 1200;  // newtons per driven wheel
constexpr float kSteer = 20;     // degrees

// Four columns and two rows, 30 apart and centred on the origin: car 0 stands at (-45, 0, -15),
// car 5 at (-15, 0, 15).
Vec3 Start(int car) { return Vec3(static_cast<float>(car % 4) * 30 - 45, 0, static_cast<float>(car / 4) * 30 - 15); }

void BM_VehicleStep(benchmark::State& state) {
    // Declared before the engine so that the folder is destroyed after it, as locals go in reverse
    // order.
    bench::TempDir dir("hg-vehicle-bench");
    EngineOptions options;
    options.contentDir = HG_CONTENT_DIR;
    options.dataDir = dir.path;
    Engine engine(options);
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return state.SkipWithError("no physics world");

    SceneObject& floor = SceneObject::Create("Floor");
    // A box 1 high centred at -0.5 has its top at y = 0, the height Start gives the cars.
    floor.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    floor.Add<BoxCollider>().size = Vec3(400, 1, 400);
    std::vector<WheelMount> mounts;
    for (Vec3 m : bench::car::kMounts) mounts.push_back({m, bench::car::kWheelRadius, bench::car::kRestLength});
    std::vector<std::unique_ptr<RaycastVehicle>> cars;
    for (int i = 0; i < kCars; ++i) {
        SceneObject& car = SceneObject::Create("Car");
        car.GetTransform().SetPosition(Start(i));
        auto& box = car.Add<BoxCollider>();
        box.center = bench::car::kChassisCentre;
        box.size = bench::car::kChassisSize;
        auto& body = car.Add<Rigidbody>();
        body.mass = bench::car::kMass;
        cars.push_back(std::make_unique<RaycastVehicle>(body, mounts, Suspension{}));
        // Wheels 0 and 1 steer, 2 and 3 drive.
        for (int w = 0; w < 4; ++w) {
            cars.back()->SetSteering(w, w < 2 ? kSteer : 0);
            cars.back()->SetEngineForce(w, w < 2 ? 0 : kEngine);
        }
    }
    // A hundred untimed steps get the cars going. The allocation count is read after them, so
    // building the scene and these steps stay out of the average.
    for (int i = 0; i < 100; ++i) world->PhysicsStep(kStep);
    const long long allocationsBefore = bench::Allocations();
    for (auto _ : state) world->PhysicsStep(kStep);
    state.counters["allocations/step"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - allocationsBefore) / state.iterations());
    state.counters["speed m/s"] = cars.front()->ForwardSpeed();
}

void BM_VehicleStep_Baseline(benchmark::State& state) {
    // The world keeps pointers to these four and does not own them, so they are declared first and
    // outlive it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));

    // Bullet takes half extents, so this is the same 400 x 1 x 400 floor.
    btBoxShape groundShape(btVector3(200, 0.5f, 200));
    // Mass 0 makes the body static.
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addRigidBody(&ground);

    btDefaultVehicleRaycaster raycaster(&world);
    std::vector<std::unique_ptr<bench::BareCar>> cars;
    for (int i = 0; i < kCars; ++i) {
        cars.push_back(std::make_unique<bench::BareCar>(world, raycaster, Start(i), kSteer, kEngine));
    }
    // With 0 substeps Bullet takes one step of exactly kStep instead of splitting or saving up
    // time, so an iteration is one step here too.
    for (int i = 0; i < 100; ++i) world.stepSimulation(kStep, 0);
    for (auto _ : state) world.stepSimulation(kStep, 0);
    state.counters["speed m/s"] = cars.front()->ForwardSpeed();
    // The cars go while the world they were built on still stands. The ground is declared after
    // the world and so destroyed before it, which is why the world must let go of it here.
    cars.clear();
    world.removeRigidBody(&ground);
}

}  // namespace

BENCHMARK(BM_VehicleStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VehicleStep_Baseline)->Unit(benchmark::kMicrosecond);

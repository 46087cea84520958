// A street frame: 40 pedestrians from the pedestrian template walking a waypoint graph
// (agents, movers, bodies, node triggers), 30 cars from the traffic template running
// their lanes in the traffic pool and the player's car from the car template driving in
// circles on its raycast wheels, against the same agent and lane work done with a
// bare Detour crowd, a bare Bullet world and plain vector math.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BareFloorCrowd.h"
#include "BareCar.h"
#include "TempDir.h"
#include "level/GameManager.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicles/Nodes.h"
#include "vehicles/PedestrianManager.h"
#include "vehicles/TrafficPool.h"

namespace {

using namespace hg;
using hg::bench::TempDir;

constexpr int kPedestrians = 40;
constexpr int kCars = 30;
constexpr int kNodes = 16;
constexpr float kRingRadius = 16;
constexpr float kStep = 0.02f;
constexpr float kFloor = 80;
constexpr float kRunLength = 100;
constexpr int kLanes = 3;
constexpr float kLaneWidth = 3.5f;
constexpr int kCarSpeed = 8;
const Vec3 kRoadStart(-50, 0, 40);  // the pool's origin; its run goes along world +X
constexpr int kWarmupFrames = 150;
constexpr float kWalkBlend = 0.5f;     // the agent speed a placed pedestrian walks at
constexpr float kWalkGroundSpeed = 1.3f;  // the template's walk cycle
const Vec3 kFistOffset(0.25f, 1.2f, 0.5f);   // the template's fist hit box, from the feet
const Vec3 kDrivenCarStart(-28, 0, 28);  // its circle keeps clear of the ring and the road
// The driven car's controls: 0.6 of its 4000 N over the two driven wheels is the bare
// car's 1200 N a wheel, at its full 30 degree lock.
constexpr float kDrivenThrottle = 0.6f;
constexpr float kDrivenSteer = 1;
constexpr float kBareEnginePerWheel = 1200;
constexpr float kBareSteerDegrees = 30;

// The graph is a ring; each node leads to both of its neighbours.
Vec3 NodeSpot(int i) {
    // Node 0 is at (0, 0, 16) and node 4, a quarter turn on, at (16, 0, 0).
    const float angle = 6.2831853f * static_cast<float>(i) / kNodes;
    return Vec3(std::sin(angle) * kRingRadius, 0, std::cos(angle) * kRingRadius);
}
// Car i's lane and its place along the run at the start.
float LaneOf(int i) { return (static_cast<float>(i % kLanes) - 1) * kLaneWidth; }
// The inner division is a whole-number one, so three cars share a row, one in each lane, and the
// ten rows are 10 apart: car 7 is in row 2, at 20.
float StartAlong(int i) { return kRunLength * static_cast<float>(i / kLanes) / (kCars / kLanes); }

// The game's street: floor, player, level manager, the node graph, the pedestrian
// manager with 40 placed and the traffic pool with 30 running.
struct StreetLevel {
    // Comes before the engine so that the engine is destroyed first, while its data folder still
    // exists.
    TempDir dir{"hg-street-bench"};
    std::unique_ptr<Engine> engine;
    // Stays false when the constructor returns early; drivenController is then null, so check this
    // before using the level.
    bool ok = false;

    StreetLevel() {
        EngineOptions options;
        options.contentDir = HG_CONTENT_DIR;
        options.dataDir = dir.path;
        engine = std::make_unique<Engine>(options);

        SceneObject& floor = SceneObject::Create("Floor");
        floor.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
        floor.Add<BoxCollider>().size = Vec3(kFloor, 1, kFloor);
        floor.Add<NavMeshSurface>();
        // Baked once the floor has its collider and surface, and before the player, the nodes and
        // the cars are created.
        engine->Get<NavigationSystem>()->Bake();

        SceneObject& player = SceneObject::Create("Player");
        player.SetTag("Player");
        player.GetTransform().SetPosition(Vec3(0, 0, -25));
        auto& capsule = player.Add<CapsuleCollider>();
        // Half the height of 1.8, so the capsule's lower end is at the object's origin.
        capsule.center = Vec3(0, 0.9f, 0);
        capsule.radius = 0.35f;
        capsule.height = 1.8f;
        player.Add<Rigidbody>().mass = 70;
        SceneObject& gm = SceneObject::Create("GameManager");
        // Switched off while its field is filled and on again after, so that whatever the
        // component does on activation finds the player set. The two pools below are set up in the
        // same way.
        gm.SetActive(false);
        gm.Add<GameManager>().player = &player;
        gm.SetActive(true);

        std::vector<SceneObject*> nodes;
        for (int i = 0; i < kNodes; ++i) {
            SceneObject& node = SceneObject::Create("Node");
            node.SetTag("PedestrianNode");
            node.GetTransform().SetPosition(NodeSpot(i));
            auto& trigger = node.Add<SphereCollider>();
            trigger.isTrigger = true;
            trigger.center = Vec3(0, 0.5f, 0);
            trigger.radius = 0.6f;
            node.Add<Nodes>();
            nodes.push_back(&node);
        }
        // A second pass, because a node's links may point to nodes made after it. Adding kNodes
        // before taking 1 keeps the index from going negative: node 0 links to 1 and 15.
        for (int i = 0; i < kNodes; ++i) {
            auto& links = nodes[i]->Get<Nodes>()->connect_Nodes;
            links.push_back(*nodes[(i + 1) % kNodes]);
            links.push_back(*nodes[(i + kNodes - 1) % kNodes]);
        }

        auto pedestrian = LoadTemplate("templates/world/pedestrian.json");
        auto car = LoadTemplate("templates/vehicles/traffic_car.json");
        auto drivenCar = LoadTemplate("templates/vehicles/car.json");
        // Leaves ok false, which makes the benchmark report an error instead of timing a
        // half-built street.
        if (!pedestrian || !car || !drivenCar) return;

        SceneObject& managerObject = SceneObject::Create("PedestrianManager");
        managerObject.SetActive(false);
        auto& manager = managerObject.Add<PedestrianManager>();
        manager.pedsToPool.push_back(*pedestrian.Value());
        manager.noOfPeds = kPedestrians;
        managerObject.SetActive(true);

        SceneObject& poolObject = SceneObject::Create("Traffic");
        poolObject.SetActive(false);
        poolObject.GetTransform().SetPosition(kRoadStart);
        // A quarter turn about Y takes the pool's local +Z to world +X, so local x is the lane and
        // local z the distance along the road.
        poolObject.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
        auto& pool = poolObject.Add<TrafficPool>();
        pool.objectsToPool.push_back(*car.Value());
        pool.amountToPool = kCars;
        pool.poolStartPos = &poolObject;
        poolObject.SetActive(true);

        SceneObject& driven = SceneObject::Copy(*drivenCar.Value(), kDrivenCarStart, Quat(1, 0, 0, 0));
        // The copy must be a dynamic body for its wheel forces to move it. Its controls are set
        // once and held for the whole run.
        driven.Get<Rigidbody>()->isKinematic = false;
        auto* controller = driven.Get<VehicleController>();
        controller->SetEnabled(true);
        controller->Throttle(kDrivenThrottle);
        controller->Steer(kDrivenSteer);
        drivenController = controller;

        Frame();  // both pools are built before their first frame
        // The 40 pedestrians are dealt round the 16 nodes, so nodes 0 to 7 get three each and the
        // others two.
        for (int i = 0; i < kPedestrians; ++i) manager.Shoot(*nodes[i % kNodes]);
        for (int i = 0; i < kCars; ++i) {
            // Indexing up to kCars relies on the pool having made amountToPool cars, which the
            // frame above sees to.
            SceneObject& copy = *pool.pooledObjects[i];
            copy.GetTransform().SetLocalPosition(Vec3(LaneOf(i), 0, StartAlong(i)));
            copy.SetActive(true);
        }
        ok = true;
    }

    // The frame time is fixed, so the simulated time depends on the number of frames and not on
    // how fast they run.
    void Frame() { engine->Frame(kStep); }

    // Borrowed from an object in the engine's scene; use it only while the engine lives.
    VehicleController* drivenController = nullptr;
};

void BM_StreetFrame(benchmark::State& state) {
    StreetLevel level;
    if (!level.ok) return state.SkipWithError("the pedestrian or traffic template did not load");
    // 150 frames of 0.02 s let the street run for 3 simulated seconds before timing starts.
    for (int i = 0; i < kWarmupFrames; ++i) level.Frame();
    long allocations = 0;
    for (auto _ : state) {
        // The difference is taken around each frame, so only what the frame itself allocates is
        // added up.
        const long before = hg::bench::Allocations();
        level.Frame();
        allocations += hg::bench::Allocations() - before;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["car_m/s"] = level.drivenController->Speed();
}

// ---- The same work, bare ------------------------------------------------------------

// A bare crowd over the same floor walking 40 agents from node to node (a random
// neighbour on arrival), their capsules and fist hit boxes in a bare Bullet world
// beside the node triggers, every trigger's touching pairs read after each step as
// contacts are, 30 kinematic car boxes moved along their lanes and wrapped at the
// end of the run in the pool's frame, and one car on bare raycast wheels driving in circles.
struct BareStreet {
    // Member order matters from here on: the world points to the dispatcher, broadphase, solver
    // and configuration, so they are declared before it and destroyed after it. The shapes
    // likewise come before the bodies that use them.
    hg::bench::BareFloorCrowd nav{kFloor, kPedestrians};
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Bullet's capsule height leaves out the round ends: 1.2 + 2 * 0.3 gives 1.8 in all, with the
    // centre 0.9 above the feet.
    btCapsuleShape capsule{0.3f, 1.2f};
    btSphereShape nodeShape{0.6f};
    // Half extents: the car is 1.8 wide, 1.4 high and 4 long, so its centre rides 0.7 above the
    // road.
    btBoxShape carShape{btVector3(0.9f, 0.7f, 2)};
    btBoxShape fistShape{btVector3(0.125f, 0.125f, 0.3f)};
    std::vector<btRigidBody*> fists;
    btBoxShape floorShape{btVector3(kFloor / 2, 0.5f, kFloor / 2)};
    btRigidBody floor{btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floorShape)};
    // Owns every body AddBody makes; walkers, fists and cars hold plain pointers into it.
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> walkers;
    // The node each walker is heading for. Entry i here, in walkers and in fists belongs to crowd
    // agent i, so the four must stay in step.
    std::vector<int> walkerTarget;
    std::vector<btRigidBody*> cars;
    // World positions at road level; the boxes are placed 0.7 higher.
    std::vector<Vec3> carPositions;
    Mat4 poolToWorld{1};
    Mat4 worldToPool{1};
    std::vector<dtPolyRef> nodeRefs;
    std::vector<Vec3> nodePoints;
    // A fixed seed, so the walkers draw the same sequence of turns in every run.
    std::mt19937 random{7};
    btDefaultVehicleRaycaster raycaster{&world};
    std::unique_ptr<hg::bench::BareCar> drivenCar;
    bool ok = false;

    BareStreet() {
        if (!nav.ok) return;

        world.setGravity(btVector3(0, -9.81f, 0));
        // The floor is a fixed body, as raycast wheels stand only on bodies.
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(&floor, btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::CharacterFilter | btBroadphaseProxy::DefaultFilter);
        AddBody(capsule, Vec3(0, 0.9f, -25), false);  // the player
        // Half the size of the box searched for a polygon around each node.
        const float extents[3] = {2, 4, 2};
        dtQueryFilter filter;
        for (int i = 0; i < kNodes; ++i) {
            const Vec3 at = NodeSpot(i);
            AddStatic(nodeShape, at + Vec3(0, 0.5f, 0), true);
            dtPolyRef ref = 0;
            float nearest[3];
            // Detour reads three floats from the pointer, so this needs a Vec3's x, y and z to lie
            // one after another.
            nav.query->findNearestPoly(&at.x, extents, &filter, &ref, nearest);
            nodeRefs.push_back(ref);
            // The snapped point is kept, not the node's own spot, because a move target has to go
            // with the polygon it is given with.
            nodePoints.push_back(Vec3(nearest[0], nearest[1], nearest[2]));
        }
        dtCrowdAgentParams params{};
        params.radius = 0.3f;
        params.height = 1.8f;
        params.maxAcceleration = 8;
        // The agents walk at the blend value 0.5; Step turns that into ground speed.
        params.maxSpeed = kWalkBlend;
        // Both ranges grow with the radius: 0.3 * 12 = 3.6 for neighbours and 0.3 * 30 = 9 for
        // path shortcuts.
        params.collisionQueryRange = params.radius * 12;
        params.pathOptimizationRange = params.radius * 30;
        params.separationWeight = 2;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        for (int i = 0; i < kPedestrians; ++i) {
            const int node = i % kNodes;
            walkers.push_back(AddBody(capsule, NodeSpot(node) + Vec3(0, 0.9f, 0), false));
            fists.push_back(AddBody(fistShape, NodeSpot(node) + kFistOffset, true));
            // Makes the fist a sensor: its contacts are reported but push nothing.
            fists.back()->setCollisionFlags(fists.back()->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // The fist box reaches into its own walker's capsule, so without this each walker
            // would count as touching itself in every step.
            walkers.back()->setIgnoreCollisionCheck(fists.back(), true);
            nav.crowd->addAgent(&nodePoints[node].x, &params);
            walkerTarget.push_back(Neighbour(node));
            // i serves as the agent's index, as the crowd hands out its first free slot and no
            // agent is ever removed.
            nav.crowd->requestMoveTarget(i, nodeRefs[walkerTarget[i]], &nodePoints[walkerTarget[i]].x);
        }
        // The turn is applied first and the shift second, giving the same frame as the pool's:
        // local (0, 0, 10) becomes (-40, 0, 40).
        poolToWorld = glm::translate(Mat4(1), kRoadStart) * glm::mat4_cast(Math::FromEuler(Vec3(0, 90, 0)));
        worldToPool = glm::inverse(poolToWorld);
        for (int i = 0; i < kCars; ++i) {
            carPositions.push_back(Vec3(poolToWorld * Vec4(LaneOf(i), 0, StartAlong(i), 1)));
            cars.push_back(AddBody(carShape, carPositions.back() + Vec3(0, 0.7f, 0), true));
        }
        drivenCar = std::make_unique<hg::bench::BareCar>(world, raycaster, kDrivenCarStart, kBareSteerDegrees,
                                                          kBareEnginePerWheel);
        ok = true;
    }
    ~BareStreet() {
        // The car goes first, while the world and ray caster it was built with exist. The bodies
        // and objects are declared after the world, so they would be freed before it; they are
        // taken out here so that it holds no dangling pointers.
        drivenCar.reset();
        world.removeRigidBody(&floor);
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    int Neighbour(int node) {
        // One step on or one back round the ring, going back as + 15 to stay positive: from node 0
        // it is 1 or 15.
        return (node + (random() % 2 == 0 ? 1 : kNodes - 1)) % kNodes;
    }
    void AddStatic(btCollisionShape& shape, Vec3 at, bool trigger) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        // Bullet tests a pair only if each side's mask accepts the other's group. Triggers accept
        // walkers and kinematic boxes, and both of those accept triggers in AddBody.
        world.addCollisionObject(object.get(), trigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::StaticFilter,
                                 trigger ? btBroadphaseProxy::CharacterFilter | btBroadphaseProxy::KinematicFilter
                                         : btBroadphaseProxy::CharacterFilter);
        objects.push_back(std::move(object));
    }
    btRigidBody* AddBody(btCollisionShape& shape, Vec3 at, bool kinematic) {
        btVector3 inertia(0, 0, 0);
        // A moving body needs its inertia worked out from the shape. A kinematic one has mass 0
        // and keeps zero inertia.
        if (!kinematic) shape.calculateLocalInertia(65, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : 65, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        auto body = std::make_unique<btRigidBody>(info);
        // Turning is allowed about the upright axis only, so a capsule cannot tip over.
        body->setAngularFactor(btVector3(0, 1, 0));
        if (kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Step moves these bodies by hand, so they must not fall asleep.
            body->setActivationState(DISABLE_DEACTIVATION);
            // Kinematic boxes meet walkers and triggers but not the floor or one another, which
            // saves testing car against car and fist against car.
            world.addRigidBody(body.get(), btBroadphaseProxy::KinematicFilter,
                               btBroadphaseProxy::CharacterFilter | btBroadphaseProxy::SensorTrigger);
        } else {
            world.addRigidBody(body.get(), btBroadphaseProxy::CharacterFilter, btBroadphaseProxy::AllFilter);
        }
        // The pointer stays good after the move and as the vector grows, since only the owning
        // pointer changes place.
        btRigidBody* raw = body.get();
        bodies.push_back(std::move(body));
        return raw;
    }

    void Step() {
        for (int i = 0; i < nav.crowd->getAgentCount(); ++i) {
            const dtCrowdAgent* agent = nav.crowd->getAgent(i);
            // Height is dropped from the agent's position, so arrival is in effect judged on the
            // flat. The distance of 0.6 equals the node trigger's radius.
            const Vec3 at(agent->npos[0], 0, agent->npos[2]);
            if (Math::Length(at - nodePoints[walkerTarget[i]]) < 0.6f) {
                walkerTarget[i] = Neighbour(walkerTarget[i]);
                nav.crowd->requestMoveTarget(i, nodeRefs[walkerTarget[i]], &nodePoints[walkerTarget[i]].x);
            }
            const float* v = agent->vel;
            // 1.3 / 0.5 = 2.6, so an agent at its full 0.5 gives its body 1.3 m/s.
            const float scale = kWalkGroundSpeed / kWalkBlend;
            // The body's own vertical speed is kept, or gravity's work would be wiped out in every
            // step.
            walkers[i]->setLinearVelocity(btVector3(v[0] * scale, walkers[i]->getLinearVelocity().y(), v[2] * scale));
            // Setting a velocity does not wake a sleeping body.
            walkers[i]->activate(true);
            // This is the body's origin, the capsule's centre 0.9 above the floor, so 0.9 comes
            // off the fist's height below: 1.2 - 0.9 = 0.3 above the centre.
            const btVector3& feet = walkers[i]->getWorldTransform().getOrigin();
            const btTransform fist(btQuaternion::getIdentity(),
                                   feet + btVector3(kFistOffset.x, kFistOffset.y - 0.9f, kFistOffset.z));
            fists[i]->setWorldTransform(fist);
            fists[i]->setInterpolationWorldTransform(fist);
        }
        // Runs after the loop, so the velocities just given to the bodies are those of the step
        // before.
        nav.crowd->update(kStep, nullptr);
        // A w of 0 leaves the shift out and only turns the direction, giving world +X.
        const Vec3 forward = Vec3(poolToWorld * Vec4(0, 0, 1, 0));
        for (int i = 0; i < kCars; ++i) {
            Vec3& p = carPositions[i];
            // 8 * 0.02 = 0.16 a step, so the run of 100 takes 625 steps.
            p += forward * (kStep * static_cast<float>(kCarSpeed));
            const Vec3 local = Vec3(worldToPool * Vec4(p, 1));
            // The overshoot is carried over, so 100.06 goes back to 0.06 and the rows keep their
            // spacing.
            if (local.z >= kRunLength) p = Vec3(poolToWorld * Vec4(local.x, 0, local.z - kRunLength, 1));
            // The quarter turn lays the box's long side along the road.
            btTransform pose(btQuaternion(btVector3(0, 1, 0), 1.5707963f), btVector3(p.x, p.y + 0.7f, p.z));
            cars[i]->setWorldTransform(pose);
            // With both transforms the same, Bullet finds no difference to turn into a velocity,
            // so the jump back to the start is not taken for a very fast move.
            cars[i]->setInterpolationWorldTransform(pose);
        }
        world.stepSimulation(kStep, 0);
        int touching = 0;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            // A pair is a trigger's if either side has no contact response. A manifold can exist
            // for boxes that merely come near each other, hence the check for real contacts.
            const bool sensor = !manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse();
            touching += sensor && manifold->getNumContacts() > 0 ? 1 : 0;
        }
        // Keeps the compiler from dropping the loop above, whose count is otherwise unused.
        benchmark::DoNotOptimize(touching);
    }
};

void BM_StreetFrame_Baseline(benchmark::State& state) {
    BareStreet street;
    if (!street.ok) return state.SkipWithError("the bare floor mesh did not build");
    for (int i = 0; i < kWarmupFrames; ++i) street.Step();
    for (auto _ : state) street.Step();
    state.counters["car_m/s"] = street.drivenCar->ForwardSpeed();
}

// A fixed count gives both benchmarks the same 300 timed frames after the same warm-up, so their
// car speeds are read at about the same simulated time.
BENCHMARK(BM_StreetFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_StreetFrame_Baseline)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

// A fight frame: enemies from the thug template hunting the player across a baked
// floor (agents, movers, bodies, vision volumes and their line tests, punches), beside
// 2,000 dormant ones, each against the same agent and physics work done with a bare
// Detour crowd and a bare Bullet world.
//
// Line tests: a hunter's own vision switches itself off once it has seen the player,
// so the steady frame also carries one front volume per hunter whose line to the
// player is blocked by cover; those volumes test their line on every physics step.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "TempDir.h"
#include "enemies/EnemyAI_Alternate.h"
#include "enemies/PlayerDetected.h"
#include "level/GameManager.h"
#include "platform/assets/Content.h"
#include "platform/assets/Layers.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"
#include "player/PlayerScript.h"

namespace {

using namespace hg;
using hg::bench::TempDir;

constexpr int kDormant = 2000;
constexpr float kStep = 0.02f;
constexpr float kFloor = 60;        // the side of the floor the hunters walk (the baked one)
// Between dormant enemies across and along their facing, so their volumes never meet.
constexpr float kSpacing = 9;
constexpr float kRowSpacing = 14;
constexpr int kWarmupFrames = 150;  // hunters close in and start their fight

Vec3 HunterStart(int i, int count) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    const float radius = 6.0f + static_cast<float>(i % 5) * 1.5f;
    return Vec3(std::sin(angle) * radius, 0, std::cos(angle) * radius);
}

// Dormant enemies stand in a grid of 50 columns on ground beyond the fight's floor.
Vec3 DormantSpot(int i) {
    const int row = i / 50, column = i % 50;
    return Vec3(kSpacing * (static_cast<float>(column) - 25), 0, 40 + kRowSpacing * static_cast<float>(row));
}
const Vec3 kOuterGroundCenter(0, -0.5f, 320);
const Vec3 kOuterGroundSize(480, 1, 600);
const Vec3 kSentryVolume(1.2f, 3, 1.2f);  // around the player

// The game's level: floor, player, level manager, hunters, dormant enemies, sentries.
struct FightLevel {
    TempDir dir{"hg-fight-bench"};
    std::unique_ptr<Engine> engine;
    bool ok = false;

    explicit FightLevel(int hunters) {
        EngineOptions options;
        options.contentDir = HG_CONTENT_DIR;
        options.dataDir = dir.path;
        engine = std::make_unique<Engine>(options);

        SceneObject& floor = SceneObject::Create("Floor");
        floor.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
        floor.Add<BoxCollider>().size = Vec3(kFloor, 1, kFloor);
        floor.Add<NavMeshSurface>();
        SceneObject& outer = SceneObject::Create("OuterGround");
        outer.GetTransform().SetPosition(kOuterGroundCenter);
        outer.Add<BoxCollider>().size = kOuterGroundSize;
        engine->Get<NavigationSystem>()->Bake();

        SceneObject& player = SceneObject::Create("Player");
        player.SetTag("Player");
        player.SetLayer(Layers::NameToLayer("Player"));
        auto& capsule = player.Add<CapsuleCollider>();
        capsule.center = Vec3(0, 0.9f, 0);
        capsule.radius = 0.35f;
        capsule.height = 1.8f;
        player.Add<Rigidbody>().mass = 70;
        auto& controller = player.Add<PlayerController>();
        controller.maxHealth = 1e9f;
        controller.currentHealth = 1e9f;
        player.Add<PlayerScript>();

        SceneObject& manager = SceneObject::Create("GameManager");
        manager.SetActive(false);
        manager.Add<GameManager>().player = &player;
        manager.SetActive(true);

        auto thug = LoadTemplate("templates/enemies/thug.json");
        if (!thug) return;
        for (int i = 0; i < hunters; ++i) {
            SceneObject& o = SceneObject::Copy(*thug.Value(), HunterStart(i, hunters), Quat(1, 0, 0, 0));
            auto* ai = o.Get<EnemyAI_Alternate>();
            ai->NPCState = NPC_STATE::Player_Detected;
            ai->Optimized_AI = OPTIMIZED_AI::NO;
            AddSentry(i, hunters, o);
        }
        for (int i = 0; i < kDormant; ++i) {
            SceneObject& o = SceneObject::Copy(*thug.Value(), DormantSpot(i), Quat(1, 0, 0, 0));
            o.Get<EnemyAI_Alternate>()->Optimized_AI = OPTIMIZED_AI::YES;
        }
        ok = true;
    }

    // A front volume about the player, watched from 20 away through a pillar.
    static void AddSentry(int i, int count, SceneObject& watcher) {
        const float angle = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const Vec3 out(std::sin(angle), 0, std::cos(angle));
        SceneObject& post = SceneObject::Create("SentryPost");
        post.GetTransform().SetPosition(out * 20.0f);
        SceneObject& pillar = SceneObject::Create("Pillar");
        pillar.GetTransform().SetPosition(out * 18.0f + Vec3(0, 1.5f, 0));
        pillar.Add<BoxCollider>().size = Vec3(1, 3, 1);
        SceneObject& set = SceneObject::Create("EnemyVision", &post);
        SceneObject& volume = SceneObject::Create("Volume", &set);
        volume.SetActive(false);
        volume.GetTransform().SetPosition(Vec3(0));
        auto& box = volume.Add<BoxCollider>();
        box.center = Vec3(0, 1.5f, 0);
        box.size = kSentryVolume;
        box.isTrigger = true;
        box.meetsTriggers = false;
        box.contactLayers = {"Player"};  // as the enemy templates' vision volumes
        auto& vision = volume.Add<PlayerDetected>();
        vision.parentEnemyObject = &post.GetTransform();
        volume.SetActive(true);
        (void)watcher;
    }

    void Frame() { engine->Frame(kStep); }
};

void RunFight(benchmark::State& state, int hunters) {
    FightLevel level(hunters);
    if (!level.ok) return state.SkipWithError("the thug template did not load");
    for (int i = 0; i < kWarmupFrames; ++i) level.Frame();
    long allocations = 0;
    for (auto _ : state) {
        const long before = hg::bench::Allocations();
        level.Frame();
        allocations += hg::bench::Allocations() - before;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}

// ---- The same work, bare ------------------------------------------------------------

// A bare crowd over the same floor and a bare Bullet world with the same bodies: the
// hunters' capsules (their own vision is off once they hunt), the dormant ones'
// kinematic capsules and volumes, the player, the sentries' volumes and pillars; each
// step the hunters chase the player and one line is cast per sentry.
struct BareFight {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btCapsuleShape capsule{0.35f, 1.1f};
    btBoxShape volumeShape{btVector3(3.5f, 1.2f, 4.5f)};
    btBoxShape nearShape{btVector3(1.1f, 1.2f, 0.9f)};
    btBoxShape sentryShape{btVector3(kSentryVolume.x / 2, kSentryVolume.y / 2, kSentryVolume.z / 2)};
    btBoxShape floorShape{btVector3(kFloor / 2, 0.5f, kFloor / 2)};
    btBoxShape outerShape{btVector3(kOuterGroundSize.x / 2, 0.5f, kOuterGroundSize.z / 2)};
    btBoxShape pillarShape{btVector3(0.5f, 1.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> hunterBodies;
    std::vector<Vec3> sentries;
    btRigidBody* player = nullptr;
    bool ok = false;

    explicit BareFight(int hunters) {
        const std::vector<Vec3> vertices = {{-kFloor / 2, 0, -kFloor / 2}, {kFloor / 2, 0, -kFloor / 2},
                                            {kFloor / 2, 0, kFloor / 2}, {-kFloor / 2, 0, kFloor / 2}};
        const std::vector<int> indices = {0, 2, 1, 0, 3, 2};
        auto data = NavMeshBuilder::Build(vertices, indices, {});
        if (!data) return;
        auto* bytes = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.Value().bytes.size()), DT_ALLOC_PERM));
        std::copy(data.Value().bytes.begin(), data.Value().bytes.end(), bytes);
        mesh = dtAllocNavMesh();
        if (dtStatusFailed(mesh->init(bytes, static_cast<int>(data.Value().bytes.size()), DT_TILE_FREE_DATA))) return;
        query = dtAllocNavMeshQuery();
        query->init(mesh, 2048);
        crowd = dtAllocCrowd();
        crowd->init(hunters, 0.5f, mesh);

        world.setGravity(btVector3(0, -9.81f, 0));
        AddStatic(floorShape, Vec3(0, -0.5f, 0), false);
        AddStatic(outerShape, kOuterGroundCenter, false);
        player = AddBody(Vec3(0, 0.9f, 0), false);
        dtCrowdAgentParams params{};
        params.radius = 0.35f;
        params.height = 1.8f;
        params.maxAcceleration = 8;
        params.maxSpeed = 0.8f;
        params.collisionQueryRange = params.radius * 12;
        params.pathOptimizationRange = params.radius * 30;
        params.separationWeight = 2;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        const float extents[3] = {2, 4, 2};
        dtQueryFilter filter;
        for (int i = 0; i < hunters; ++i) {
            const Vec3 start = HunterStart(i, hunters);
            hunterBodies.push_back(AddBody(start + Vec3(0, 0.9f, 0), false));
            dtPolyRef ref = 0;
            float nearest[3];
            query->findNearestPoly(&start.x, extents, &filter, &ref, nearest);
            crowd->addAgent(nearest, &params);
            const float angle = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(hunters);
            const Vec3 out(std::sin(angle), 0, std::cos(angle));
            sentries.push_back(out * 20.0f + Vec3(0, 1.3f, 0));
            AddStatic(pillarShape, out * 18.0f + Vec3(0, 1.5f, 0), false);
            AddStatic(sentryShape, Vec3(0, 1.5f, 0), true);
        }
        // A dormant enemy's front, rear and near volumes, where the template has them;
        // like the engine, a body's own volumes are never tested against it.
        const Vec3 volumes[] = {{0, 1.35f, 5}, {0, 1.35f, -1.2f}, {0, 1.35f, 1.2f}};
        for (int i = 0; i < kDormant; ++i) {
            btRigidBody* body = AddBody(DormantSpot(i) + Vec3(0, 0.9f, 0), true);
            for (const Vec3& v : volumes) {
                AddStatic(v.z == 5 ? volumeShape : nearShape, DormantSpot(i) + v, true);
                body->setIgnoreCollisionCheck(objects.back().get(), true);
            }
        }
        ok = true;
    }
    ~BareFight() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    void AddStatic(btCollisionShape& shape, Vec3 at, bool trigger) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        world.addCollisionObject(object.get(), trigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::StaticFilter,
                                 trigger ? btBroadphaseProxy::CharacterFilter | btBroadphaseProxy::KinematicFilter
                                         : btBroadphaseProxy::CharacterFilter);
        objects.push_back(std::move(object));
    }
    btRigidBody* AddBody(Vec3 at, bool kinematic) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic) capsule.calculateLocalInertia(70, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : 70, nullptr, &capsule, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setAngularFactor(btVector3(0, 1, 0));
        if (kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // As the engine does: kinematic bodies never meet static ground.
        if (kinematic) {
            world.addRigidBody(body.get(), btBroadphaseProxy::KinematicFilter,
                               btBroadphaseProxy::CharacterFilter | btBroadphaseProxy::SensorTrigger);
        } else {
            world.addRigidBody(body.get(), btBroadphaseProxy::CharacterFilter, btBroadphaseProxy::AllFilter);
        }
        btRigidBody* raw = body.get();
        bodies.push_back(std::move(body));
        return raw;
    }

    void Step() {
        const btVector3& p = player->getWorldTransform().getOrigin();
        const float target[3] = {p.x(), 0, p.z()};
        const float extents[3] = {2, 4, 2};
        dtQueryFilter filter;
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(target, extents, &filter, &ref, nearest);
        for (int i = 0; i < crowd->getAgentCount(); ++i) {
            const dtCrowdAgent* agent = crowd->getAgent(i);
            const btVector3& at = hunterBodies[i]->getWorldTransform().getOrigin();
            const float feet[3] = {at.x(), 0, at.z()};
            crowd->requestMoveTarget(i, ref, nearest);
            const float* v = agent->vel;
            const float scale = 3.0f / 0.8f;  // the chase blend's ground speed
            hunterBodies[i]->setLinearVelocity(btVector3(v[0] * scale, hunterBodies[i]->getLinearVelocity().y(), v[2] * scale));
            hunterBodies[i]->activate(true);
            benchmark::DoNotOptimize(feet);
        }
        crowd->update(kStep, nullptr);
        world.stepSimulation(kStep, 0);
        for (const Vec3& eye : sentries) {
            btCollisionWorld::ClosestRayResultCallback ray(btVector3(eye.x, eye.y, eye.z), p + btVector3(0, -0.3f, 0));
            world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
            benchmark::DoNotOptimize(ray.m_collisionObject);
        }
    }
};

void RunBare(benchmark::State& state, int hunters) {
    BareFight fight(hunters);
    if (!fight.ok) return state.SkipWithError("the bare floor mesh did not build");
    for (int i = 0; i < kWarmupFrames; ++i) fight.Step();
    for (auto _ : state) fight.Step();
}

void BM_FightFrame(benchmark::State& s) { RunFight(s, 40); }
void BM_FightFrame_Baseline(benchmark::State& s) { RunBare(s, 40); }
void BM_FightFrame300(benchmark::State& s) { RunFight(s, 300); }
void BM_FightFrame300_Baseline(benchmark::State& s) { RunBare(s, 300); }
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_FightFrame_Baseline)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_FightFrame300)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_FightFrame300_Baseline)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace

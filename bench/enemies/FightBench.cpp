// A fight frame: enemies from the thug template hunting the player across a baked
// floor (agents, movers, bodies, vision volumes and their line tests, punches), beside
// 2,000 dormant ones, each against the same agent and physics work done with a bare
// Detour crowd and a bare Bullet world.
//
// Line tests: a hunter's own vision switches itself off once it has seen the player;
// hunters whose line to the player the crowd blocks keep their volumes and test the
// line on every physics step. The steady frame also carries one front volume per
// hunter whose line to the player is blocked by cover, testing its line every step.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BareFloorCrowd.h"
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
// Hunters close in, and those in reach start punching: the frames measured are the fight.
constexpr int kWarmupFrames = 500;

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
    std::vector<PlayerDetected*> hunterVisions;  // the hunters' and the sentries'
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
            for (PlayerDetected* vision : o.GetAllInChildren<PlayerDetected>(true)) hunterVisions.push_back(vision);
            hunterVisions.push_back(&AddSentry(i, hunters));
        }
        for (int i = 0; i < kDormant; ++i) {
            SceneObject& o = SceneObject::Copy(*thug.Value(), DormantSpot(i), Quat(1, 0, 0, 0));
            o.Get<EnemyAI_Alternate>()->Optimized_AI = OPTIMIZED_AI::YES;
        }
        ok = true;
    }

    // A front volume about the player, watched from 20 away through a pillar.
    static PlayerDetected& AddSentry(int i, int count) {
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
        return vision;
    }

    void Frame() { engine->Frame(kStep); }

    // Line tests a step: the volumes holding the player that have not yet seen it.
    int ArmedLineTests() const {
        int armed = 0;
        for (const PlayerDetected* vision : hunterVisions) armed += vision->castLine && vision->IsActiveAndEnabled();
        return armed;
    }
};

void RunFight(benchmark::State& state, int hunters) {
    FightLevel level(hunters);
    if (!level.ok) return state.SkipWithError("the thug template did not load");
    for (int i = 0; i < kWarmupFrames; ++i) level.Frame();
    long allocations = 0;
    long lineTests = 0;
    for (auto _ : state) {
        const long before = hg::bench::Allocations();
        level.Frame();
        allocations += hg::bench::Allocations() - before;
        state.PauseTiming();
        lineTests += level.ArmedLineTests();
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["line_tests_per_step"] = benchmark::Counter(static_cast<double>(lineTests) / state.iterations());
}

// ---- The same work, bare ------------------------------------------------------------

// A bare crowd over the same floor and a bare Bullet world with the same bodies: the
// hunters' capsules with their fists and vision volumes, the dormant ones' kinematic
// capsules, fists and volumes, the player, the sentries' volumes and pillars. Each step
// the hunters chase the player, standing once within punch reach as the engine's agents
// stand within their stopping distance; their fists and volumes follow them, a line is
// cast per sentry or hunter volume holding the player, and a watcher whose line reaches
// the player (or who has the player standing in its rear volume) drops that vision.
struct BareFight {
    // A volume's or fist's place on its enemy, from the feet.
    struct Part {
        Vec3 at;
        btBoxShape* shape;
        int vision;  // 0: the fist; 1: the vision with front and rear; 2: the near vision
        bool rear;
    };
    struct Hunter {
        btRigidBody* body = nullptr;
        std::vector<btCollisionObject*> parts;  // as in `parts`, null once dropped
        float yaw = 0;
        bool standing = false;
        bool holdsPlayer[3] = {};  // per vision, as of the last step's pairs
        bool seenFromBehind = false;
    };
    struct Sentry {
        btVector3 eyes;
        btCollisionObject* volume = nullptr;  // null once it has seen the player
        bool holdsPlayer = false;
    };
    static constexpr int kPlayerGroup = 64;  // the player's own group: the volumes meet only it
    static constexpr float kPunchReach = 0.7f;  // the hand-to-hand hunters' stopping distance

    hg::bench::BareFloorCrowd nav;  // sized by the hunters the fight holds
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
    btBoxShape fistShape{btVector3(0.125f, 0.125f, 0.3f)};
    // As the thug template has them.
    const std::vector<Part> parts = {{{0.25f, 1.2f, 0.5f}, &fistShape, 0, false},
                                     {{0, 1.35f, 5}, &volumeShape, 1, false},
                                     {{0, 1.35f, -1.2f}, &nearShape, 1, true},
                                     {{0, 1.35f, 1.2f}, &nearShape, 2, false}};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<Hunter> hunterList;
    std::vector<Sentry> sentries;
    btRigidBody* player = nullptr;
    dtCrowdAgentParams agentParams{};
    bool ok = false;

    explicit BareFight(int hunters) : nav(kFloor, hunters) {
        if (!nav.ok) return;

        world.setGravity(btVector3(0, -9.81f, 0));
        // Like the engine, bounds of objects that stand still are left alone.
        world.setForceUpdateAllAabbs(false);
        AddStatic(floorShape, Vec3(0, -0.5f, 0), false);
        AddStatic(outerShape, kOuterGroundCenter, false);
        player = AddBody(Vec3(0, 0.9f, 0), false, kPlayerGroup | btBroadphaseProxy::CharacterFilter);
        dtCrowdAgentParams& params = agentParams;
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
            Hunter& hunter = hunterList.emplace_back();
            hunter.body = AddBody(start + Vec3(0, 0.9f, 0), false, btBroadphaseProxy::CharacterFilter);
            for (const Part& part : parts) {
                hunter.parts.push_back(AddCarried(*part.shape, start + part.at, part.vision == 0));
                hunter.parts.back()->setUserIndex(i);
                hunter.body->setIgnoreCollisionCheck(hunter.parts.back(), true);
            }
            dtPolyRef ref = 0;
            float nearest[3];
            nav.query->findNearestPoly(&start.x, extents, &filter, &ref, nearest);
            nav.crowd->addAgent(nearest, &params);
            const float angle = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(hunters);
            const Vec3 out(std::sin(angle), 0, std::cos(angle));
            const Vec3 eyes = out * 20.0f + Vec3(0, 1.3f, 0);
            AddStatic(pillarShape, out * 18.0f + Vec3(0, 1.5f, 0), false);
            AddStatic(sentryShape, Vec3(0, 1.5f, 0), true);
            objects.back()->setUserIndex2(i);
            sentries.push_back({btVector3(eyes.x, eyes.y, eyes.z), objects.back().get()});
        }
        // A dormant enemy's fist and volumes stand still with it; like the engine, a
        // body's own parts are never tested against it, and the parts of a body that
        // stands still sleep with it, so Bullet leaves their bounds alone.
        for (int i = 0; i < kDormant; ++i) {
            btRigidBody* body = AddBody(DormantSpot(i) + Vec3(0, 0.9f, 0), true, btBroadphaseProxy::KinematicFilter);
            for (const Part& part : parts) {
                btCollisionObject* carried = AddCarried(*part.shape, DormantSpot(i) + part.at, part.vision == 0);
                body->setIgnoreCollisionCheck(carried, true);
                carried->forceActivationState(ISLAND_SLEEPING);
            }
        }
        ok = true;
    }
    ~BareFight() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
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
    // A fist meets everything; a vision volume only the player.
    btCollisionObject* AddCarried(btCollisionShape& shape, Vec3 at, bool fist) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(object.get(), btBroadphaseProxy::SensorTrigger,
                                 fist ? btBroadphaseProxy::AllFilter : kPlayerGroup);
        objects.push_back(std::move(object));
        return objects.back().get();
    }
    btRigidBody* AddBody(Vec3 at, bool kinematic, int group) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic) capsule.calculateLocalInertia(70, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : 70, nullptr, &capsule, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setAngularFactor(btVector3(0, 1, 0));
        if (kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // As the engine does: kinematic bodies never meet static ground.
        if (kinematic) {
            world.addRigidBody(body.get(), group, btBroadphaseProxy::CharacterFilter | btBroadphaseProxy::SensorTrigger);
        } else {
            world.addRigidBody(body.get(), group, btBroadphaseProxy::AllFilter);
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
        nav.query->findNearestPoly(target, extents, &filter, &ref, nearest);
        for (int i = 0; i < nav.crowd->getAgentCount(); ++i) {
            const dtCrowdAgent* agent = nav.crowd->getAgent(i);
            Hunter& hunter = hunterList[i];
            Stand(i, hunter, Arrived(*agent));
            nav.crowd->requestMoveTarget(i, ref, nearest);
            const float* v = agent->vel;
            const float scale = 3.0f / 0.8f;  // the chase blend's ground speed
            hunter.body->setLinearVelocity(btVector3(v[0] * scale, hunter.body->getLinearVelocity().y(), v[2] * scale));
            hunter.body->activate(true);
            if (v[0] * v[0] + v[2] * v[2] > 1e-6f) hunter.yaw = std::atan2(v[0], v[2]);
            Follow(hunter);
        }
        nav.crowd->update(kStep, nullptr);
        world.stepSimulation(kStep, 0);
        const btVector3 chest = p + btVector3(0, -0.3f, 0);
        ReadPairs();
        for (Sentry& sentry : sentries) {
            if (!sentry.holdsPlayer || CastLine(sentry.eyes, chest) != player) continue;
            world.removeCollisionObject(sentry.volume);
            sentry.volume = nullptr;
            sentry.holdsPlayer = false;
        }
        for (Hunter& hunter : hunterList) {
            const btVector3 eyes = hunter.body->getWorldTransform().getOrigin() + btVector3(0, 0.4f, 0);
            for (int vision = 1; vision <= 2; ++vision) {
                if (hunter.holdsPlayer[vision] && CastLine(eyes, chest) == player) DropVision(hunter, vision);
            }
        }
    }

    // As the engine's agents: at the end of its path and within the punch reach.
    static bool Arrived(const dtCrowdAgent& agent) {
        if (agent.ncorners == 0 || !(agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END)) return false;
        float left = 0;
        const float* from = agent.npos;
        for (int i = 0; i < agent.ncorners; ++i) {
            left += dtVdist(from, &agent.cornerVerts[i * 3]);
            from = &agent.cornerVerts[i * 3];
        }
        return left <= kPunchReach;
    }

    // An agent that has arrived stands: no speed, and no velocity left over.
    void Stand(int index, Hunter& hunter, bool standing) {
        if (standing != hunter.standing) {
            hunter.standing = standing;
            dtCrowdAgentParams params = agentParams;
            if (standing) params.maxSpeed = 0;
            nav.crowd->updateAgentParameters(index, &params);
        }
        if (!standing) return;
        dtCrowdAgent* agent = nav.crowd->getEditableAgent(index);
        dtVset(agent->vel, 0, 0, 0);
        dtVset(agent->dvel, 0, 0, 0);
        dtVset(agent->nvel, 0, 0, 0);
    }

    // The hunter's fist and volumes where its body is, turned its way.
    void Follow(Hunter& hunter) {
        const btVector3 feet = hunter.body->getWorldTransform().getOrigin() - btVector3(0, 0.9f, 0);
        const btQuaternion facing(btVector3(0, 1, 0), hunter.yaw);
        for (size_t k = 0; k < parts.size(); ++k) {
            if (!hunter.parts[k]) continue;
            const Vec3 at = parts[k].at;
            hunter.parts[k]->setWorldTransform(btTransform(facing, feet + quatRotate(facing, btVector3(at.x, at.y, at.z))));
        }
    }

    // As the engine's queries: every solid object stops it, triggers never do.
    const btCollisionObject* CastLine(const btVector3& from, const btVector3& to) {
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        ray.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
        ray.m_collisionFilterMask = btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::SensorTrigger;
        world.rayTest(from, to, ray);
        benchmark::DoNotOptimize(ray.m_collisionObject);
        return ray.m_collisionObject;
    }

    // Which volumes hold the player after this step; the player standing in a rear
    // volume is seen at once.
    void ReadPairs() {
        for (Hunter& hunter : hunterList) {
            std::fill(std::begin(hunter.holdsPlayer), std::end(hunter.holdsPlayer), false);
            hunter.seenFromBehind = false;
        }
        for (Sentry& sentry : sentries) sentry.holdsPlayer = false;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* other = m->getBody0() == player ? m->getBody1() : m->getBody1() == player ? m->getBody0() : nullptr;
            if (other && other->getUserIndex2() >= 0) sentries[other->getUserIndex2()].holdsPlayer = true;
            if (!other || other->getUserIndex() < 0) continue;
            Hunter& hunter = hunterList[other->getUserIndex()];
            for (size_t k = 0; k < parts.size(); ++k) {
                if (hunter.parts[k] != other || parts[k].vision == 0) continue;
                if (parts[k].rear) {
                    hunter.seenFromBehind = true;
                } else {
                    hunter.holdsPlayer[parts[k].vision] = true;
                }
            }
        }
        // Dropped after the pass: dropping a volume ends its pairs.
        for (Hunter& hunter : hunterList) {
            if (hunter.seenFromBehind) DropVision(hunter, 1);
        }
    }

    void DropVision(Hunter& hunter, int vision) {
        for (size_t k = 0; k < parts.size(); ++k) {
            if (parts[k].vision != vision || !hunter.parts[k]) continue;
            world.removeCollisionObject(hunter.parts[k]);
            hunter.parts[k] = nullptr;
        }
        hunter.holdsPlayer[vision] = false;
    }

    int ArmedLineTests() const {
        int armed = 0;
        for (const Hunter& hunter : hunterList) armed += hunter.holdsPlayer[1] + hunter.holdsPlayer[2];
        for (const Sentry& sentry : sentries) armed += sentry.holdsPlayer;
        return armed;
    }
};

void RunBare(benchmark::State& state, int hunters) {
    BareFight fight(hunters);
    if (!fight.ok) return state.SkipWithError("the bare floor mesh did not build");
    for (int i = 0; i < kWarmupFrames; ++i) fight.Step();
    long lineTests = 0;
    for (auto _ : state) {
        fight.Step();
        state.PauseTiming();
        lineTests += fight.ArmedLineTests();
        state.ResumeTiming();
    }
    state.counters["line_tests_per_step"] = benchmark::Counter(static_cast<double>(lineTests) / state.iterations());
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

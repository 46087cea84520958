// The physics world against bare Bullet doing the same work:
// - one physics step of a crowded level: N walking capsule characters, 20N/3 static
//   boxes and N trigger volumes at the same density whatever N (BM_PhysicsStep/300 is
//   the level of the budget: 300 characters, 2,000 boxes, 300 triggers; the bare world
//   also reads every trigger's pairs);
// - 10,000 ray casts against the dungeon level mesh.
// And on its own: forty enemies querying the world every physics step through the
// buffer-filling query forms, which must allocate nothing.
#include <benchmark/benchmark.h>

#include "TempDir.h"
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriangleMesh.h"

namespace {

using hg::bench::TempDir;

using namespace hg;

// Runs one generated workload through two worlds and reports time beside a few counters. A Level
// is built once per size and cached; BM_PhysicsStep turns it into scene objects and its baseline
// turns it into raw Bullet objects, and both take their headings from WalkVelocity, so the
// characters are asked to move alike. The ray pair shares one Rays instance in the same way. The
// stepping benchmarks run 100 untimed steps or frames first and take counters as differences
// around the timed loop, which keeps warm-up out of the figures.
constexpr float kStep = Time::kPhysicsStep;
constexpr float kAreaOf300 = 160;  // the level of 300 characters is this square around the origin
constexpr float kCapsuleRadius = 0.4f;
// The full height, caps included: 1.8 with a radius of 0.4 leaves 1.0 between the cap centres.
constexpr float kCapsuleHeight = 1.8f;
constexpr float kWalkSpeed = 2;

// An axis-aligned box: position is the centre and size the full extents, so Bullet's half-extent
// shapes need size / 2.
struct Placed {
    Vec3 position;
    Vec3 size;
};

// The level both worlds build: the same boxes, volumes and starting points.
struct Level {
    float area = 0;
    std::vector<Placed> boxes;
    std::vector<Placed> triggers;
    std::vector<Vec3> starts;

    // The side grows with the square root of the count, which keeps the characters per unit of
    // ground constant: 300 gives 160 and 30 gives about 50.6. The fixed seed repeats the layout
    // from run to run. One generator feeds the three loops, so changing the draws in an earlier
    // loop moves what the later ones place.
    explicit Level(int characters) : area(kAreaOf300 * std::sqrt(static_cast<float>(characters) / 300)) {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> across(-area / 2, area / 2), extent(0.5f, 2.5f);
        // Multiplied before the integer division: 100 characters give 666 boxes, where dividing
        // first would give 660.
        for (int i = 0; i < characters * 20 / 3; ++i) {
            const Vec3 size(extent(random), extent(random), extent(random));
            // A centre at half the height puts the underside on the ground's top face at y = 0.
            // Boxes may overlap, since spots already taken are not checked.
            boxes.push_back({Vec3(across(random), size.y / 2, across(random)), size});
        }
        // A centre at 1.5 and a height of 3 make the volume span y = 0 to 3, enough for a 1.8
        // capsule standing on the ground.
        for (int i = 0; i < characters; ++i) triggers.push_back({Vec3(across(random), 1.5f, across(random)), Vec3(6, 3, 6)});
        for (int i = 0; i < characters; ++i) starts.push_back(Vec3(across(random), 0.05f, across(random)));
    }
};

// Builds a level on the first request and returns the cached one afterwards, so a benchmark and
// its baseline read identical data. Earlier references stay valid when another size is added,
// because std::map does not move its nodes. There is no lock around the map, so calls must come
// from one thread.
const Level& TheLevel(int characters) {
    static std::map<int, Level> levels;
    return levels.try_emplace(characters, characters).first->second;
}

// Each character walks straight and turns to a new heading every second.
Vec3 WalkVelocity(int character, int step) {
    // step / 50 holds its value for 50 steps, and so does the heading. Unsigned overflow wraps by
    // definition. For character 1 at step 0, turn is 40503 and 40503 % 3600 is 903, read as tenths
    // of a degree: 90.3 degrees, about 1.576 radians.
    const uint32_t turn = static_cast<uint32_t>(step / 50) * 2654435761u + static_cast<uint32_t>(character) * 40503u;
    const float heading = static_cast<float>(turn % 3600) * (Math::kPi / 1800);
    // y is zero here; callers put the body's own vertical speed back, or the fall gravity has
    // built up would be lost.
    return Vec3(std::cos(heading), 0, std::sin(heading)) * kWalkSpeed;
}

// Counts what a trigger volume is told, as a game's zone would look at it.
class ZoneCounter final : public Behaviour {
public:
    void OnTriggerEnter(Collider&) override { ++touches; }
    void OnTriggerStay(Collider&) override { ++touches; }
    void OnTriggerExit(Collider&) override { ++touches; }
    long long touches = 0;
};

// A character's capsule and upright body of 70 kg.
Rigidbody& AddCharacterBody(SceneObject& o) {
    auto& capsule = o.Add<CapsuleCollider>();
    capsule.radius = kCapsuleRadius;
    capsule.height = kCapsuleHeight;
    // Half a height up, which leaves the object's origin at the character's feet, so start points
    // can be given near ground level.
    capsule.center = Vec3(0, kCapsuleHeight / 2, 0);
    auto& body = o.Add<Rigidbody>();
    body.mass = 70;
    // Turning about Y stays free; the baseline expresses the same with an angular factor of (0, 1,
    // 0).
    body.constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    return body;
}

// The level's static part: a ground under the area and its crates, colliders only.
void BuildGroundAndCrates(const Level& level) {
    SceneObject& ground = SceneObject::Create("Ground");
    // A slab 1 thick centred at -0.5 has its top face at y = 0. The extra 20 in its size leaves a
    // margin of 10 beyond each edge of the area.
    ground.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    ground.Add<BoxCollider>().size = Vec3(level.area + 20, 1, level.area + 20);
    for (const Placed& b : level.boxes) {
        SceneObject& o = SceneObject::Create("Crate");
        o.GetTransform().SetPosition(b.position);
        o.Add<BoxCollider>().size = b.size;
    }
}

// Steps the physics world directly instead of running engine frames, so the timed part is setting
// the velocities and one PhysicsStep call.
void BM_PhysicsStep(benchmark::State& state) {
    const Level& level = TheLevel(static_cast<int>(state.range(0)));
    const int characterCount = static_cast<int>(level.starts.size());
    TempDir dir("hg-physics-bench");
    EngineOptions options;
    options.contentDir = HG_CONTENT_DIR;
    options.dataDir = dir.path;
    Engine engine(options);
    // Looked up after the Engine is constructed; without a world the benchmark is reported as
    // skipped.
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return state.SkipWithError("no physics world");

    BuildGroundAndCrates(level);
    std::vector<ZoneCounter*> zones;
    for (const Placed& t : level.triggers) {
        SceneObject& o = SceneObject::Create("Zone");
        o.GetTransform().SetPosition(t.position);
        auto& box = o.Add<BoxCollider>();
        box.size = t.size;
        box.isTrigger = true;
        zones.push_back(&o.Add<ZoneCounter>());
    }
    std::vector<Rigidbody*> characters;
    for (Vec3 start : level.starts) {
        SceneObject& o = SceneObject::Create("Character");
        o.GetTransform().SetPosition(start);
        Rigidbody& body = AddCharacterBody(o);
        characters.push_back(&body);
    }

    int step = 0;
    auto runStep = [&] {
        for (int i = 0; i < characterCount; ++i) {
            Vec3 v = WalkVelocity(i, step);
            v.y = characters[i]->Velocity().y;
            characters[i]->SetVelocity(v);
        }
        world->PhysicsStep(kStep);
        ++step;
    };
    for (int i = 0; i < 100; ++i) runStep();  // settle onto the ground and into the volumes
    long long touches = 0;
    // Subtracting the totals here and adding them after the loop leaves the calls of the timed
    // steps: 500 before and 1700 after give 1200.
    for (ZoneCounter* z : zones) touches -= z->touches;
    const long long allocationsBefore = hg::bench::Allocations();
    for (auto _ : state) runStep();
    for (ZoneCounter* z : zones) touches += z->touches;
    // A plain Counter is shown as it stands, so the division by the iteration count is done here,
    // after the loop has ended.
    state.counters["allocations/step"] =
        benchmark::Counter(static_cast<double>(hg::bench::Allocations() - allocationsBefore) / state.iterations());
    state.counters["trigger calls/step"] = benchmark::Counter(static_cast<double>(touches) / state.iterations());
}

// The same level in a bare Bullet world set up as a careful Bullet user would: static
// pieces never tested against each other, triggers as contact-free objects whose
// overlapping pairs are read after each step.
void BM_PhysicsStep_Baseline(benchmark::State& state) {
    const Level& level = TheLevel(static_cast<int>(state.range(0)));
    const int characterCount = static_cast<int>(level.starts.size());
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to these four parts without owning them, so they are declared first
    // and outlive it.
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));

    // The world does not own shapes or objects either. These vectors do, and being declared after
    // the world they are destroyed before it, which is why bodies and objects are removed from it
    // at the end.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    const int staticGroup = btBroadphaseProxy::StaticFilter;
    const int triggerGroup = btBroadphaseProxy::SensorTrigger;
    const int characterGroup = btBroadphaseProxy::CharacterFilter;
    auto addStatic = [&](Vec3 position, Vec3 size, bool trigger) {
        auto box = std::make_unique<btBoxShape>(btVector3(size.x / 2, size.y / 2, size.z / 2));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(box.get());
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(position.x, position.y, position.z)));
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        // Bullet tests a pair when each side's mask accepts the other's group. Static pieces and
        // triggers accept characters alone, which drops the pairs among themselves in the
        // broadphase; characters accept all groups, so they still collide with one another.
        world.addCollisionObject(object.get(), trigger ? triggerGroup : staticGroup, characterGroup);
        shapes.push_back(std::move(box));
        objects.push_back(std::move(object));
    };
    addStatic(Vec3(0, -0.5f, 0), Vec3(level.area + 20, 1, level.area + 20), false);
    for (const Placed& b : level.boxes) addStatic(b.position, b.size, false);
    std::vector<const btCollisionObject*> triggers;
    for (const Placed& t : level.triggers) {
        addStatic(t.position, t.size, true);
        triggers.push_back(objects.back().get());
    }
    // Bullet's capsule height leaves out the caps: 1.8 - 2 * 0.4 = 1.0. One shape and one inertia
    // serve all the characters, as size and mass are the same.
    btCapsuleShape capsule(kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius);
    btVector3 inertia;
    capsule.calculateLocalInertia(70, inertia);
    std::vector<std::unique_ptr<btRigidBody>> characters;
    for (Vec3 start : level.starts) {
        btRigidBody::btRigidBodyConstructionInfo info(70, nullptr, &capsule, inertia);
        // Bullet places a body by its centre while start is at the feet, hence the added 0.9. With
        // no motion state, the body takes its first transform from this field.
        info.m_startWorldTransform.setOrigin(btVector3(start.x, start.y + kCapsuleHeight / 2, start.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setAngularFactor(btVector3(0, 1, 0));
        // Bullet scales spin by (1 - damping)^dt in a step. This damping turns that factor into 1
        // / (1 + 0.05 * dt), so a step of 0.02 would divide the spin by 1.001. Linear damping
        // stays zero.
        body->setDamping(0, 1 - std::pow(1 + 0.05f * kStep, -1 / kStep));
        world.addRigidBody(body.get(), characterGroup, btBroadphaseProxy::AllFilter);
        characters.push_back(std::move(body));
    }
    // The binary searches in runStep need the pointers in order, so they are sorted once the last
    // trigger is in.
    std::sort(triggers.begin(), triggers.end());

    int step = 0;
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> overlaps;
    auto runStep = [&] {
        for (int i = 0; i < characterCount; ++i) {
            btRigidBody& body = *characters[i];
            const Vec3 v = WalkVelocity(i, step);
            body.setLinearVelocity(btVector3(v.x, body.getLinearVelocity().y(), v.z));
            // Setting a velocity does not wake a sleeping body in Bullet, so it is activated by
            // force.
            body.activate(true);
        }
        // With zero substeps Bullet advances once by exactly kStep instead of cutting time into
        // fixed steps of its own.
        world.stepSimulation(kStep, 0);
        overlaps.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // A manifold can exist while just the bounding boxes overlap; without contact points
            // it is not a touch.
            if (m->getNumContacts() == 0) continue;
            if (std::binary_search(triggers.begin(), triggers.end(), m->getBody0()) ||
                std::binary_search(triggers.begin(), triggers.end(), m->getBody1())) {
                overlaps.emplace_back(m->getBody0(), m->getBody1());
            }
        }
        benchmark::DoNotOptimize(overlaps.data());
        ++step;
    };
    for (int i = 0; i < 100; ++i) runStep();
    long long pairs = 0;
    for (auto _ : state) {
        runStep();
        pairs += static_cast<long long>(overlaps.size());
    }
    state.counters["trigger pairs/step"] = benchmark::Counter(static_cast<double>(pairs) / state.iterations());
    for (auto& body : characters) world.removeRigidBody(body.get());
    for (auto& object : objects) world.removeCollisionObject(object.get());
}

// ---- Forty query callers ---------------------------------------------------------------

constexpr int kHunters = 40;

// An enemy's look around each physics step: who is near, what its sight line crosses,
// whether the target is in the open, what lies ahead, and its own colliders.
class Hunter final : public Behaviour {
public:
    Ref<SceneObject> target;
    // Must be set before the first physics step, because OnPhysicsStep uses it without the test
    // that target gets.
    Rigidbody* body = nullptr;
    int index = 0;
    int step = 0;
    long long queries = 0;
    long long found = 0;

    // Steers the body, then queries into member arrays and a local hit, so no container is built
    // per step. found adds up the returned counts and hits.
    void OnPhysicsStep() override {
        const Transform& t = GetTransform();
        const Vec3 eye = t.Position() + Vec3(0, 1.5f, 0);
        const Vec3 ahead = WalkVelocity(index, step++);
        Vec3 v = ahead;
        v.y = body->Velocity().y;
        body->SetVelocity(v);
        found += Physics::OverlapSphere(t.Position(), 6, nearby);
        found += Physics::RaycastAll(eye, ahead, hits, 20);
        RaycastHit hit;
        if (target) found += Physics::Linecast(eye, target->GetTransform().Position(), hit) ? 1 : 0;
        found += Physics::SphereCast(eye, 0.3f, ahead, hit, 10) ? 1 : 0;
        found += Owner().GetAll<Collider>(own);
        found += Owner().GetAllInChildren<Collider>(own);
        // Has to match the number of query calls above, the Linecast included, which is made while
        // target is set.
        queries += 6;
    }

private:
    std::array<Collider*, 32> nearby{};
    std::array<RaycastHit, 8> hits{};
    // Used by the last two queries, the second overwriting the first. An enemy here has two
    // colliders, its capsule and the fist's sphere, so four slots suffice.
    std::array<Collider*, 4> own{};
};

void BM_QueryCallers40(benchmark::State& state) {
    const Level& level = TheLevel(300);
    TempDir dir("hg-physics-bench");
    EngineOptions options;
    options.contentDir = HG_CONTENT_DIR;
    options.dataDir = dir.path;
    Engine engine(options);

    BuildGroundAndCrates(level);
    SceneObject& player = SceneObject::Create("Player");
    player.GetTransform().SetPosition(Vec3(0, 1, 0));
    std::vector<Hunter*> hunters;
    for (int i = 0; i < kHunters; ++i) {
        // Spread over the middle of the level, where the crates are as dense as anywhere.
        SceneObject& o = SceneObject::Create("Enemy");
        // A quarter of the start point brings it from within 80 of the centre on each axis to
        // within 20.
        o.GetTransform().SetPosition(level.starts[i] * 0.25f);
        Rigidbody& body = AddCharacterBody(o);
        SceneObject& fist = SceneObject::Create("Fist", &o);
        fist.GetTransform().SetLocalPosition(Vec3(0, 1.2f, 0.6f));
        auto& reach = fist.Add<SphereCollider>();
        reach.radius = 0.3f;
        reach.isTrigger = true;
        auto& hunter = o.Add<Hunter>();
        hunter.target = Ref<SceneObject>(player);
        hunter.body = &body;
        hunter.index = i;
        hunters.push_back(&hunter);
    }

    for (int i = 0; i < 100; ++i) engine.Frame(kStep);  // settle, and let every scratch list grow
    long long queries = 0;
    long long found = 0;
    for (Hunter* h : hunters) {
        queries -= h->queries;
        found -= h->found;
    }
    const long long allocationsBefore = hg::bench::Allocations();
    // The divisor is the change in the step count, so the figures stay per physics step even if a
    // frame runs none or several.
    const long long stepsBefore = static_cast<long long>(Time::PhysicsStepCount());
    for (auto _ : state) engine.Frame(kStep);
    const double steps = static_cast<double>(static_cast<long long>(Time::PhysicsStepCount()) - stepsBefore);
    for (Hunter* h : hunters) {
        queries += h->queries;
        found += h->found;
    }
    state.counters["allocations/step"] =
        benchmark::Counter(static_cast<double>(hg::bench::Allocations() - allocationsBefore) / steps);
    state.counters["queries/step"] = benchmark::Counter(static_cast<double>(queries) / steps);
    state.counters["results/step"] = benchmark::Counter(static_cast<double>(found) / steps);
}

// ---- Rays against the dungeon ---------------------------------------------------------

constexpr int kRays = 10000;

struct Rays {
    TriangleMesh mesh;
    std::vector<Vec3> origins;
    std::vector<Vec3> directions;

    Rays() {
        const std::string path = std::string(HG_TEST_DATA_DIR) + "/meshes/dungeon.obj";
        std::ifstream in(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A parse failure leaves the mesh empty, which both ray benchmarks test for before they go
        // on.
        if (auto parsed = ParseObj(text, path)) mesh = std::move(parsed.Value());
        std::mt19937 random(5);
        std::uniform_real_distribution<float> x(-25, 49), y(0, 40), z(0, 9), unit(-1, 1);
        for (int i = 0; i < kRays; ++i) {
            origins.push_back(Vec3(x(random), y(random), z(random)));
            directions.push_back(Math::Normalized(Vec3(unit(random), unit(random), unit(random))));
        }
    }
};

// Built on first use and kept, so both benchmarks cast identical rays and the file is parsed once.
const Rays& TheRays() {
    static const Rays rays;
    return rays;
}

constexpr float kRayLength = 60;

void BM_Raycast10k(benchmark::State& state) {
    const Rays& rays = TheRays();
    if (rays.mesh.indices.empty()) return state.SkipWithError("no dungeon mesh");
    TempDir dir("hg-physics-bench");
    EngineOptions options;
    options.contentDir = HG_CONTENT_DIR;
    options.dataDir = dir.path;
    Engine engine(options);
    if (!SceneObject::Create("Dungeon").Add<MeshCollider>().SetTriangles(rays.mesh)) {
        return state.SkipWithError("dungeon triangles refused");
    }
    long long hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        for (int i = 0; i < kRays; ++i) {
            if (Physics::Raycast(rays.origins[i], rays.directions[i], hit, kRayLength)) ++hits;
        }
        benchmark::DoNotOptimize(hit);
    }
    // Dividing by the iterations and by the 10,000 rays gives the share of rays that hit, from 0
    // to 1, to hold against the baseline's.
    state.counters["hits/ray"] = benchmark::Counter(static_cast<double>(hits) / state.iterations() / kRays);
}

void BM_Raycast10k_Baseline(benchmark::State& state) {
    const Rays& rays = TheRays();
    if (rays.mesh.indices.empty()) return state.SkipWithError("no dungeon mesh");
    // Bullet's array takes non-const pointers and reads through them without copying, so these
    // copies must outlive the shape and must not be resized.
    std::vector<Vec3> vertices = rays.mesh.vertices;
    std::vector<int> indices = rays.mesh.indices;
    btTriangleIndexVertexArray array(static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
                                     static_cast<int>(vertices.size()), &vertices[0].x, sizeof(Vec3));
    btBvhTriangleMeshShape shape(&array, true);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject level;
    level.setCollisionShape(&shape);
    world.addCollisionObject(&level);
    world.updateAabbs();
    long long hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRays; ++i) {
            const Vec3 from = rays.origins[i];
            const Vec3 to = from + rays.directions[i] * kRayLength;
            // The callback remembers the closest hit fraction so far; one reused from an earlier
            // ray would reject hits that lie farther along.
            btCollisionWorld::ClosestRayResultCallback callback(btVector3(from.x, from.y, from.z),
                                                                btVector3(to.x, to.y, to.z));
            world.rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
            if (callback.hasHit()) ++hits;
            benchmark::DoNotOptimize(callback.m_hitPointWorld);
        }
    }
    state.counters["hits/ray"] = benchmark::Counter(static_cast<double>(hits) / state.iterations() / kRays);
    // The object is declared after the world and so destroyed before it; it has to be taken out
    // first.
    world.removeCollisionObject(&level);
}

BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000);
BENCHMARK(BM_PhysicsStep_Baseline)->Unit(benchmark::kMicrosecond)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000);
BENCHMARK(BM_QueryCallers40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raycast10k_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

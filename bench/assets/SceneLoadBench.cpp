// Building a scene of N objects from its JSON file (BM_SceneLoad/<N>: 85% plain objects
// with components and references, 15% instances of a 3-object template with overrides;
// 2,000 objects is the budget's scene), against the same objects made by hand-written
// code from the same parsed JSON, with no registry and no checks.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

#include "platform/assets/Content.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/Core.h"
#include "platform/core/EngineAccess.h"

namespace bench_assets {

using namespace hg;
using Json = nlohmann::ordered_json;

// Times building a scene through BuildSceneFile against a hand-written loop that makes the same
// objects from the same files. The fixture writes one scene per size and a shared crate template
// into a temporary folder, then starts an engine on it; whichever benchmark runs first causes it
// to be made. The baseline reads the JSON by fixed keys and positions, so it must change together
// with SceneText and TemplateText. Both benchmarks count and destroy what they built with the
// timer paused.
class BenchProp : public Behaviour {
public:
    int health = 0;
    float mass = 0;
    Vec3 offset{0};
    std::string label;
    Ref<BenchProp> link;
    // The field names are the keys that the generated JSON uses, so renaming one here means
    // renaming it there and in the baseline.
    static void Describe(TypeInfo<BenchProp>& t) {
        t.base<Behaviour>()
            .field("health", &BenchProp::health)
            .field("mass", &BenchProp::mass)
            .field("offset", &BenchProp::offset)
            .field("label", &BenchProp::label)
            .field("link", &BenchProp::link);
    }
};
HG_REGISTER_TYPE(BenchProp)

class BenchLight : public Behaviour {
public:
    float intensity = 1;
    Color color;
    static void Describe(TypeInfo<BenchLight>& t) {
        t.base<Behaviour>().field("intensity", &BenchLight::intensity).field("color", &BenchLight::color);
    }
};
HG_REGISTER_TYPE(BenchLight)

constexpr int kChildren = 4;            // each block is a root with 4 children
// Both the files written and the benchmark arguments come from this list; a size passed to a
// benchmark but absent here would have no scene file.
constexpr int kSizes[] = {100, 1000, 2000, 10000};
// The divisions round down, so a size should split evenly. 2000 gives 1700 / 5 = 340 blocks and
// 300 / 3 = 100 instances, which is 2000 objects again; 50 would give 8 blocks and 2 instances,
// only 46 objects.
int BlocksOf(int objects) { return objects * 85 / 100 / (kChildren + 1); }
int InstancesOf(int objects) { return objects * 15 / 100 / 3; }  // of a 3-object template
std::string ScenePath(int objects) { return "scenes/bench" + std::to_string(objects) + ".json"; }

Json Light(int i) { return {{"type", "BenchLight"}, {"intensity", 0.5 + i % 3}, {"color", {1.0, 0.5, 0.25, 1.0}}}; }

// Crate i links to block i, so there must be at least as many blocks as instances. The 85 to 15
// split ensures it: the smallest scene has 17 blocks and 5 crates.
std::string SceneText(int blocks, int instances) {
    Json objects = Json::array();
    for (int b = 0; b < blocks; ++b) {
        Json children = Json::array();
        for (int c = 0; c < kChildren; ++c) {
            children.push_back({{"name", "Part" + std::to_string(c)},
                                {"position", {c, 0.5, 0}},
                                {"components", Json::array({Light(c)})}});
        }
        // The links form a ring: of 17 blocks, b0 links to b1 and b16 back to b0. Every block but
        // the last thus refers to one further down the file, so a loader cannot settle the links
        // in a single pass.
        Json prop = {{"type", "BenchProp"},
                     {"health", 100 + b},
                     {"mass", 2.5},
                     {"offset", {b, 1, 2}},
                     {"label", "block " + std::to_string(b)},
                     {"link", {{"ref", "b" + std::to_string((b + 1) % blocks)}}}};
        // Json::array makes the one-element list explicit, because bare braces round a single Json
        // value may be taken as a copy of it.
        objects.push_back({{"id", "b" + std::to_string(b)},
                           {"name", "Block" + std::to_string(b)},
                           {"position", {b, 0, 0}},
                           {"rotation", {0, b % 360, 0}},
                           {"components", Json::array({prop})},
                           {"children", children}});
    }
    for (int i = 0; i < instances; ++i) {
        // An instance states only what differs from the template: name, position, health and link.
        // Mass, offset and label are left to the template.
        objects.push_back(
            {{"template", "templates/crate.json"},
             {"name", "Crate" + std::to_string(i)},
             {"position", {i, 0, 5}},
             {"override", {{"BenchProp", {{"health", i}, {"link", {{"ref", "b" + std::to_string(i)}}}}}}}});
    }
    return Json{{"name", "Bench"}, {"objects", objects}}.dump();
}

std::string TemplateText() {
    // The scene's override replaces this link to the lid in each crate, whereas the lid's link
    // back to the root stays as written here.
    Json prop = {{"type", "BenchProp"}, {"health", 10},     {"mass", 1},
                 {"offset", {0, 0, 0}}, {"label", "crate"}, {"link", {{"ref", "lid"}}}};
    Json lidProp = {{"type", "BenchProp"}, {"label", "lid"}, {"link", {{"ref", "root"}}}};
    return Json{{"id", "root"},
                {"name", "Crate"},
                {"components", Json::array({prop})},
                {"children", Json::array({Json{{"id", "lid"}, {"name", "Lid"}, {"components", Json::array({lidProp})}},
                                          Json{{"name", "Glow"}, {"components", Json::array({Light(0)})}}})}}
        .dump();
}

// One engine and one content folder for the whole program.
struct Fixture {
    // mkdtemp fills in the pattern in place, hence the writable array. If it fails, `root` stays
    // empty and `engine` null; the benchmarks test for the null engine and skip.
    Fixture() {
        char pattern[] = "/tmp/hg-scene-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        root = pattern;
        std::filesystem::create_directories(root + "/scenes");
        std::filesystem::create_directories(root + "/templates");
        for (int objects : kSizes) {
            // The temporary stream closes at the end of the statement, so each file is complete
            // before the engine starts.
            std::ofstream(root + "/" + ScenePath(objects)) << SceneText(BlocksOf(objects), InstancesOf(objects));
        }
        std::ofstream(root + "/templates/crate.json") << TemplateText();
        EngineOptions options;
        options.contentDir = root;
        options.dataDir = root;
        engine = std::make_unique<Engine>(options);
    }
    ~Fixture() {
        // The engine has to go before its folder does. Left to the member's own destructor it
        // would go only after this body, with the folder already removed.
        engine.reset();
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    std::string root;
    std::unique_ptr<Engine> engine;
};

// A local static is built on the first call, which both benchmarks make before their timed loops,
// and destroyed at program exit.
Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// Walks the trees with its own stack in place of recursion. The scene of size 100 should give 17 *
// 5 + 5 * 3 = 100.
int CountObjects(const std::vector<SceneObject*>& roots) {
    int count = 0;
    std::vector<const SceneObject*> stack(roots.begin(), roots.end());
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        ++count;
        for (const SceneObject* child : o->Children()) stack.push_back(child);
    }
    return count;
}

void DestroyAll(const std::vector<SceneObject*>& roots) {
    EngineAccess::DestroyNow(roots);
}

void BM_SceneLoad(benchmark::State& state) {
    if (!TheFixture().engine) {
        state.SkipWithError("cannot make the content folder");
        return;
    }
    const std::string path = ScenePath(static_cast<int>(state.range(0)));
    int objects = 0;
    for (auto _ : state) {
        auto built = BuildSceneFile(path);
        if (!built) {
            state.SkipWithError(built.ErrorMessage().c_str());
            return;
        }
        state.PauseTiming();
        objects = CountObjects(built.Value());
        // Without this each iteration would leave another whole scene in the engine, and later
        // ones would run in an ever fuller world.
        DestroyAll(built.Value());
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}

Vec3 ReadVec3(const Json& j) { return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()); }

void FillLight(BenchLight& light, const Json& j) {
    light.intensity = j["intensity"].get<float>();
    const Json& c = j["color"];
    light.color = Color{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
}

// The same objects straight from the parsed JSON: what any loader must at least do.
void BM_SceneLoad_Baseline(benchmark::State& state) {
    if (!TheFixture().engine) {
        state.SkipWithError("cannot make the content folder");
        return;
    }
    const std::string path = ScenePath(static_cast<int>(state.range(0)));
    int objects = 0;
    for (auto _ : state) {
        // Both files are read and parsed anew in every iteration, inside the timed part.
        const Json scene = Json::parse(Content::ReadText(path).Value());
        const Json crate = Json::parse(Content::ReadText("templates/crate.json").Value());
        std::vector<SceneObject*> roots;
        std::unordered_map<std::string, BenchProp*> ids;
        // Links wait here with the id they name until all blocks exist, since the target may not
        // have been made yet.
        std::vector<std::pair<BenchProp*, std::string>> links;
        for (const Json& o : scene["objects"]) {
            // Crates are told apart by this key. On a const Json, operator[] with a missing key is
            // undefined, so each branch may read only keys that the generators write for its kind
            // of object.
            if (o.contains("template")) {
                SceneObject& root = EngineAccess::CreateAsleep(o["name"].get<std::string>(), nullptr);
                root.GetTransform().SetLocalPosition(ReadVec3(o["position"]));
                auto& prop = root.Add<BenchProp>();
                const Json& p = crate["components"][0];
                prop.mass = p["mass"].get<float>();
                prop.offset = ReadVec3(p["offset"]);
                prop.label = p["label"].get<std::string>();
                const Json& over = o["override"]["BenchProp"];
                prop.health = over["health"].get<int>();
                links.emplace_back(&prop, over["link"]["ref"].get<std::string>());
                SceneObject& lid = EngineAccess::CreateAsleep("Lid", &root);
                auto& lidProp = lid.Add<BenchProp>();
                lidProp.label = crate["children"][0]["components"][0]["label"].get<std::string>();
                // Set at once, because the root's component is already at hand; only links into
                // the scene go through `ids`.
                lidProp.link = Ref<BenchProp>(&prop);
                SceneObject& glow = EngineAccess::CreateAsleep("Glow", &root);
                FillLight(glow.Add<BenchLight>(), crate["children"][1]["components"][0]);
                roots.push_back(&root);
                continue;
            }
            SceneObject& root = EngineAccess::CreateAsleep(o["name"].get<std::string>(), nullptr);
            root.GetTransform().SetLocalPosition(ReadVec3(o["position"]));
            root.GetTransform().SetLocalEulerAngles(ReadVec3(o["rotation"]));
            const Json& p = o["components"][0];
            auto& prop = root.Add<BenchProp>();
            prop.health = p["health"].get<int>();
            prop.mass = p["mass"].get<float>();
            prop.offset = ReadVec3(p["offset"]);
            prop.label = p["label"].get<std::string>();
            links.emplace_back(&prop, p["link"]["ref"].get<std::string>());
            // Only blocks are entered, as no link in the scene names a crate.
            ids[o["id"].get<std::string>()] = &prop;
            for (const Json& c : o["children"]) {
                SceneObject& child = EngineAccess::CreateAsleep(c["name"].get<std::string>(), &root);
                child.GetTransform().SetLocalPosition(ReadVec3(c["position"]));
                FillLight(child.Add<BenchLight>(), c["components"][0]);
            }
            roots.push_back(&root);
        }
        // at() throws on an unknown id, where operator[] would quietly add a null target.
        for (auto& [prop, id] : links) prop->link = Ref<BenchProp>(ids.at(id));
        benchmark::DoNotOptimize(roots.data());
        state.PauseTiming();
        objects = CountObjects(roots);
        DestroyAll(roots);
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int objects : kSizes) b->Arg(objects);
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond)->Apply(Sizes);
BENCHMARK(BM_SceneLoad_Baseline)->Unit(benchmark::kMillisecond)->Apply(Sizes);

}  // namespace bench_assets

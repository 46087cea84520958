// One frame of N animators with 4 layers each (BM_AnimatorAdvance/<N>; 200 is the
// budget's crowd): every animator has one bool set by name (as game code does each
// frame), then the animation step advances every layer, evaluates its transitions and
// fades. The baseline is the same state machines written out by hand in plain C++: no
// names, no content, no engine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/animation/internal/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Core.h"
#include "TempDir.h"

namespace {

// Times the same animation state machines twice: through the engine, which loads them from a JSON
// controller written to a temporary folder, and as plain structs stepped by hand. The structs and
// Step restate the states, lengths and transitions of the JSON, so a change to one side has to be
// made on the other for the comparison to hold. Both sides take the walking flag from the same
// function and frame counter, and both run 120 untimed frames first, so timing starts at the same
// point of the cycle.
constexpr int kLayers = 4;
constexpr float kFrame = 1.0f / 60.0f;

// Each layer: Idle and Walk loop; Walk is left with a fade; a trigger reaches Hit
// from any state; Attack and Hit go back at their exit time.
std::string LayerJson(int index) {
    return R"({ "name": "Layer)" + std::to_string(index) + R"(",
      "states": [ { "name": "Idle", "loop": true }, { "name": "Walk", "length": 0.8, "loop": true, "speedParameter": "Pace" },
                  { "name": "Attack", "length": 0.6 }, { "name": "Hit", "length": 0.4 } ],
      "transitions": [
        { "from": "Any State", "to": "Hit", "conditions": [ { "parameter": "Hurt" } ] },
        { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "Moving" } ] },
        { "from": "Idle", "to": "Attack", "conditions": [ { "parameter": "AttackID", "test": "greater", "value": 0 } ] },
        { "from": "Walk", "to": "Idle", "conditions": [ { "parameter": "Moving", "test": "false" } ], "duration": 0.25 },
        { "from": "Attack", "to": "Idle", "exitTime": 0.9, "duration": 0.1 },
        { "from": "Hit", "to": "Idle", "exitTime": 1 } ] })";
}

std::string ControllerJson() {
    std::string layers;
    // The comma goes before every layer but the first, since JSON allows none after the last.
    for (int l = 0; l < kLayers; ++l) layers += (l ? "," : "") + LayerJson(l);
    return R"({ "parameters": [ { "name": "Moving", "type": "bool" }, { "name": "AttackID", "type": "int" },
                                { "name": "Pace", "type": "float", "default": 1 }, { "name": "Hurt", "type": "trigger" } ],
                "layers": [ )" +
           layers + "] }";
}

// Whether animator `i` walks on frame `frame`: each switches every second, staggered.
bool Moving(long frame, int i) { return ((frame + i * 7) / 60) % 2 == 0; }

void BM_AnimatorAdvance(benchmark::State& state) {
    // Declared before the engine and so destroyed after it: the folder has to outlast the engine
    // that uses it for content and data.
    const hg::bench::TempDir folder("hg-bench-animation");
    const std::string& root = folder.path;
    std::filesystem::create_directories(root + "/animators");
    std::ofstream(root + "/animators/bench.json") << ControllerJson();
    hg::Log::SetConsoleLevel(hg::LogLevel::Warning);

    hg::EngineOptions options;
    options.contentDir = root;
    options.dataDir = root;
    hg::Engine engine(options);
    const int count = static_cast<int>(state.range(0));
    std::vector<hg::Animator*> animators;
    for (int i = 0; i < count; ++i) {
        auto& a = hg::SceneObject::Create("Character" + std::to_string(i)).Add<hg::Animator>();
        a.SetController("animators/bench.json");
        animators.push_back(&a);
    }
    hg::AnimationSystem& system = *hg::AnimationSystem::Current();
    long frame = 0;
    auto step = [&] {
        // At frame 0 animator 0 gets 0 / 60 = 0, which is even, and walks; animator 9 gets 63 / 60
        // = 1, which is odd, and stands.
        for (int i = 0; i < count; ++i) animators[i]->SetBool("Moving", Moving(frame, i));
        system.Animate(kFrame);
        ++frame;
    };
    for (int i = 0; i < 120; ++i) step();  // every animator started, every state entered

    // Read after the warm-up, so that what loading and the first frames allocate stays out of the
    // figure.
    const long before = hg::bench::Allocations();
    for (auto _ : state) step();
    state.counters["allocations/frame"] =
        benchmark::Counter(double(hg::bench::Allocations() - before) / double(state.iterations()));
    benchmark::DoNotOptimize(animators[0]->GetCurrentStateInfo(0).normalizedTime);
}
BENCHMARK(BM_AnimatorAdvance)->Arg(10)->Arg(100)->Arg(200)->Arg(1000)->Arg(10000);

// ---- The same machines by hand ------------------------------------------------------

enum State { Idle, Walk, Attack, Hit };
// Both tables are indexed by State, so their order must follow the enum.
constexpr double kLength[] = {1.0, 0.8, 0.6, 0.4};
constexpr bool kLoop[] = {true, true, false, false};

// Times count in lengths of the state and never wrap: in a looping state 2.5 is halfway through
// the third pass. `previous` is the time before the last Move, which ExitReached needs to see what
// the step passed over.
struct Playing {
    int state = Idle;
    double time = 0, previous = 0;
};
// `next` and the fade times mean something only while `fading` is true.
struct Layer {
    Playing current, next;
    bool fading = false;
    double fadeElapsed = 0, fadeSeconds = 0;
};
struct Machine {
    bool moving = false, hurt = false;
    int attackId = 0;
    float pace = 1, speed = 1;
    Layer layers[kLayers];
};

void Move(Playing& p, const Machine& m, float dt) {
    // Walk at pace 1 and speed 1 runs at 1 / 0.8 = 1.25 lengths a second, so a frame of 1/60 s
    // adds about 0.021.
    double rate = (p.state == Walk ? m.pace : 1.0) * m.speed / kLength[p.state];
    p.previous = p.time;
    p.time += dt * rate;
}

void Switch(Layer& l, int to) {
    l.fading = false;
    l.current = {to, 0, 0};
}

// `current` keeps playing during the fade; Step puts `next` in its place when the time is up.
void Fade(Layer& l, int to, double seconds) {
    l.fading = true;
    l.next = {to, 0, 0};
    l.fadeElapsed = 0;
    l.fadeSeconds = seconds;
}

bool ExitReached(const Playing& p, double exitTime) {
    if (!kLoop[p.state] || exitTime >= 1) return p.time >= exitTime;
    // The exit point comes round once a pass, and counts only in the step that crosses it. With
    // exitTime 0.9 and a step from 1.85 to 1.95, pass is ceil(0.95) = 1 and the point 1.9 lies
    // inside.
    double pass = std::max(0.0, std::ceil(p.previous - exitTime));
    return pass + exitTime >= p.previous && pass + exitTime < p.time;
}

// A layer takes at most one transition a step. The order of the branches is their priority and
// follows the list in LayerJson.
void Step(Machine& m, float dt) {
    for (Layer& l : m.layers) {
        Move(l.current, m, dt);
        if (l.fading) {
            Move(l.next, m, dt);
            l.fadeElapsed += dt * m.speed;
            if (l.fadeElapsed >= l.fadeSeconds) {
                // `next` has been moving since the fade began, so it takes over with its time
                // already run and does not restart.
                l.current = l.next;
                l.fading = false;
            }
            // No transition is tested during a fade, nor in the step that ends it; a trigger set
            // meanwhile stays set.
            continue;
        }
        const int s = l.current.state;
        if (m.hurt && s != Hit) {
            // The first layer to react uses up the trigger, so the layers after it in this step no
            // longer see it.
            m.hurt = false;
            Switch(l, Hit);
        } else if (s == Idle && m.moving) {
            Switch(l, Walk);
        } else if (s == Idle && m.attackId > 0) {
            Switch(l, Attack);
        } else if (s == Walk && !m.moving) {
            // The JSON gives the fade as a share of the state being left, while fadeSeconds is in
            // seconds: 0.25 of 0.8 is 0.2 s.
            Fade(l, Idle, 0.25 * kLength[Walk]);
        } else if (s == Attack && ExitReached(l.current, 0.9)) {
            Fade(l, Idle, 0.1 * kLength[Attack]);
        } else if (s == Hit && ExitReached(l.current, 1)) {
            Switch(l, Idle);
        }
    }
}

void BM_AnimatorAdvance_Baseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Machine> machines(static_cast<size_t>(count));
    long frame = 0;
    auto step = [&] {
        for (int i = 0; i < count; ++i) {
            machines[i].moving = Moving(frame, i);
            Step(machines[i], kFrame);
        }
        ++frame;
    };
    for (int i = 0; i < 120; ++i) step();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(machines[0].layers[0].current.time);
}
BENCHMARK(BM_AnimatorAdvance_Baseline)->Arg(10)->Arg(100)->Arg(200)->Arg(1000)->Arg(10000);

}  // namespace

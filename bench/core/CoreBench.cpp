// The core's hot paths beside what the bare language does for the same work.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdlib>
#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Core.h"

namespace hg {
namespace {

// Measures engine frames full of routines or per-frame hooks against the least the language needs
// for the same work: resuming bare coroutine handles, or a loop of virtual calls. Ticker supplies
// the load, with one routine that wakes each frame, one that sleeps through the run, and a hook
// that only counts. Every benchmark that uses the engine makes its own and lets it go at the end.
// The last one has no baseline and reports heap allocations per frame after a short warm-up.
EngineOptions BenchOptions() {
    EngineOptions o;
    o.headless = true;
    return o;
}

class Ticker : public Behaviour {
public:
    int frames = 0;
    void OnFrame() override { ++frames; }
    Routine EveryFrame() {
        // Never finishes, so the number of routines to resume stays the same for the whole run.
        for (;;) co_await Wait::NextFrame();
    }
    Routine Sleep() { co_await Wait::Seconds(1e9f); }
    static void Describe(TypeInfo<Ticker>& t) { t.base<Behaviour>(); }
};
HG_REGISTER_TYPE(Ticker)

// ---- Resuming routines ------------------------------------------------------------
// BM_RoutineResume/<resuming>/<sleeping>: each frame resumes every one of the first
// routines; the sleeping ones wait out a long game-time wait the whole time.

void BM_RoutineResume(benchmark::State& state) {
    const auto resuming = state.range(0);
    Engine engine(BenchOptions());
    auto& owner = SceneObject::Create("Owner").Add<Ticker>();
    // Keeps OnFrame out of the measured frame. The figure relies on routines still running while
    // their behaviour is disabled.
    owner.SetEnabled(false);
    for (int64_t i = 0; i < resuming; ++i) owner.StartRoutine(owner.EveryFrame());
    for (int64_t i = 0; i < state.range(1); ++i) owner.StartRoutine(owner.Sleep());
    for (auto _ : state) engine.Frame(Engine::kFixedFrame);
    // Sleeping routines are not counted as items, so whatever they cost shows up as a lower rate
    // for the resumed ones.
    state.SetItemsProcessed(state.iterations() * resuming);
}
// Four sizes with nobody asleep, then 1000 resumed routines beside 100000 sleeping ones.
BENCHMARK(BM_RoutineResume)->ArgsProduct({{10, 100, 1000, 10000}, {0}})->Args({1000, 100000});

// Has no destructor, so whoever takes the handle owns the coroutine frame and must destroy it.
// Suspending at the start means that the body first runs on the first resume.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

BareTask BareLoop() {
    for (;;) co_await std::suspend_always{};
}

// Sleeping coroutines are never touched: the switch itself is the floor.
void BM_RoutineResume_Baseline(benchmark::State& state) {
    const auto resuming = state.range(0);
    std::vector<std::coroutine_handle<BareTask::promise_type>> handles;
    for (int64_t i = 0; i < resuming; ++i) handles.push_back(BareLoop().handle);
    for (auto _ : state) {
        for (auto h : handles) h.resume();
        benchmark::ClobberMemory();
    }
    // The loops never end by themselves; destroying a suspended coroutine is what frees its frame.
    for (auto h : handles) h.destroy();
    state.SetItemsProcessed(state.iterations() * resuming);
}
BENCHMARK(BM_RoutineResume_Baseline)->ArgsProduct({{10, 100, 1000, 10000}, {0}})->Args({1000, 100000});

// ---- Per-frame hooks --------------------------------------------------------------

void BM_FrameHooks(benchmark::State& state) {
    const auto count = state.range(0);
    Engine engine(BenchOptions());
    for (int64_t i = 0; i < count; ++i) SceneObject::Create("Ticker").Add<Ticker>();
    // One untimed frame, so that first-frame work for the new objects is not measured.
    engine.Frame(Engine::kFixedFrame);
    for (auto _ : state) engine.Frame(Engine::kFixedFrame);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameHooks)->RangeMultiplier(10)->Range(10, 10000);

// The same behaviours, called through a bare loop of virtual calls.
void BM_FrameHooks_Baseline(benchmark::State& state) {
    const auto count = state.range(0);
    Engine engine(BenchOptions());
    std::vector<Behaviour*> list;
    for (int64_t i = 0; i < count; ++i) list.push_back(&SceneObject::Create("Ticker").Add<Ticker>());
    for (auto _ : state) {
        // The engine only holds the objects here and is never stepped, so this loop makes all the
        // calls.
        for (Behaviour* b : list) b->OnFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameHooks_Baseline)->RangeMultiplier(10)->Range(10, 10000);

// ---- Heap allocations of a steady frame ------------------------------------------------

void BM_SteadyFrameAllocations(benchmark::State& state) {
    Engine engine(BenchOptions());
    for (int i = 0; i < 200; ++i) {
        auto& t = SceneObject::Create("Ticker").Add<Ticker>();
        t.StartRoutine(t.EveryFrame());
        t.StartRoutine(t.Sleep());
    }
    // Lets one-off allocations of the first frames pass before the count is read.
    for (int i = 0; i < 10; ++i) engine.Frame(Engine::kFixedFrame);
    long before = hg::bench::Allocations();
    long frames = 0;
    for (auto _ : state) {
        engine.Frame(Engine::kFixedFrame);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(hg::bench::Allocations() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_SteadyFrameAllocations);

}  // namespace
}  // namespace hg

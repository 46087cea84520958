// Headless play of every scene in the content's build list, each standing (no input)
// at fixed 1/60 s frames, beside an engine playing no scene at all.
//
// BM_LevelFrame/<build index>: one whole engine frame of that scene, after a second of
//   play has loaded and woken everything. `realtime` is game seconds played per second
//   of the machine's time: the real-time factor.
// BM_LevelFrame_Baseline: the same engine frame with no scene loaded.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "AllocationCounter.h"
#include "TempDir.h"
#include "platform/app/App.h"
#include "platform/assets/Content.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/Core.h"

namespace {

constexpr int kWarmUpFrames = 60;

void ReportRealTime(benchmark::State& state) {
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * hg::Engine::kFixedFrame,
                                                    benchmark::Counter::kIsRate);
}

void BM_LevelFrame(benchmark::State& state, int buildIndex) {
    hg::bench::TempDir data;
    hg::LaunchOptions options;
    options.contentDir = HG_CONTENT_DIR;
    options.dataDir = data.path;
    options.fresh = true;
    hg::App app(options);
    if (auto launched = app.Launch(buildIndex); !launched) {
        state.SkipWithError(launched.ErrorMessage().c_str());
        return;
    }
    for (int i = 0; i < kWarmUpFrames && app.Running(); ++i) app.Step();
    const long before = hg::bench::Allocations();
    for (auto _ : state) {
        if (!app.Step()) {
            state.SkipWithError("the game quit while standing");
            break;
        }
    }
    state.counters["allocations/frame"] =
        static_cast<double>(hg::bench::Allocations() - before) / static_cast<double>(state.iterations());
    ReportRealTime(state);
    app.Quit();
    hg::Registry::RestoreStatics();
}

void BM_LevelFrame_Baseline(benchmark::State& state) {
    hg::EngineOptions options;
    options.headless = true;
    hg::Engine engine(options);
    for (auto _ : state) engine.Frame(hg::Engine::kFixedFrame);
    ReportRealTime(state);
}
BENCHMARK(BM_LevelFrame_Baseline);

// How many scenes the content's build list names, read by an engine of its own.
hg::Result<size_t> SceneCount() {
    hg::bench::TempDir data;
    hg::EngineOptions options;
    options.contentDir = HG_CONTENT_DIR;
    options.dataDir = data.path;
    hg::Engine engine(options);
    auto scenes = hg::SceneFiles::BuildList();
    if (!scenes) return scenes.GetError();
    return scenes->size();
}

}  // namespace

int main(int argc, char** argv) {
    auto count = SceneCount();
    if (!count) {
        std::cerr << count.ErrorMessage() << "\n";
        return 1;
    }
    for (size_t i = 0; i < count.Value(); ++i) {
        const std::string name = "BM_LevelFrame/" + std::to_string(i);
        benchmark::RegisterBenchmark(name.c_str(), BM_LevelFrame, static_cast<int>(i));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

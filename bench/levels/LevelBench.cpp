// Headless play of every scene in the content's build list at fixed 1/60 s frames,
// beside an engine playing an empty scene, in the same run.
//
// BM_LevelFrame/<build index>: one whole engine frame of that scene in play: its intro
//   (title, cutscenes) played through and its intro panel confirmed, then a second of
//   standing (no input) to wake everything. `realtime` is game seconds played per
//   second of the machine's time: the real-time factor.
// BM_LevelFrame_Baseline: the same engine frame with no scene loaded.
// BM_LevelLoad/<build index>: loading that scene over itself, its navigation mesh read
//   from the cache the first launch baked into.
// BM_LevelLoad_Baseline: loading a scene with no objects the same way.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "TempDir.h"
#include "platform/app/App.h"
#include "platform/assets/Content.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/Core.h"
#include "platform/core/EngineAccess.h"
#include "platform/core/Scenes.h"
#include "platform/ui/UIButton.h"
#include "level/GameManager.h"
#include "screens/UIController.h"
#include "world/CutSceneManager_New.h"

namespace {

constexpr int kWarmUpFrames = 60;

void ReportRealTime(benchmark::State& state) {
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * hg::Engine::kFixedFrame,
                                                    benchmark::Counter::kIsRate);
}

// The shipped content over an empty store in `data`.
hg::LaunchOptions FreshOptions(const hg::bench::TempDir& data) {
    hg::LaunchOptions options;
    options.contentDir = HG_CONTENT_DIR;
    options.dataDir = data.path;
    options.fresh = true;
    return options;
}

// Launches `buildIndex`; a launch that fails skips the benchmark with its reason.
bool Launched(hg::App& app, benchmark::State& state, int buildIndex) {
    if (auto launched = app.Launch(buildIndex); !launched) {
        state.SkipWithError(launched.ErrorMessage().c_str());
        return false;
    }
    return true;
}

void StepFor(hg::App& app, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / hg::Engine::kFixedFrame) && app.Running(); ++i) app.Step();
}

// Plays a level's title and cutscenes, then taps its intro panel's OK as a player would.
// Scenes without a screen controller (the start scene) have no intro.
void PlayIntro(hg::App& app) {
    if (!hg::UIController::UC || !hg::GameManager::GM) return;
    constexpr double kTitleSeconds = 5.5, kCutSceneSeconds = 9, kPanelOpenSeconds = 1.5;
    const auto* cutscenes = hg::GameManager::GM->Owner().Get<hg::CutSceneManager_New>();
    const size_t count = cutscenes && cutscenes->hasCutscene ? cutscenes->Intro_CutScenes.size() : 0;
    StepFor(app, kTitleSeconds + kCutSceneSeconds * static_cast<double>(count) + kPanelOpenSeconds);
    if (!hg::UIController::UC || !hg::UIController::UC->Tutorial_Intro_Panel) return;
    if (hg::SceneObject* ok = hg::UIController::UC->Tutorial_Intro_Panel->FindChild("OK")) {
        if (auto* button = ok->Get<hg::UIButton>()) button->onTap.Invoke();
    }
}

void BM_LevelFrame(benchmark::State& state, int buildIndex) {
    hg::bench::TempDir data;
    hg::App app(FreshOptions(data));
    if (!Launched(app, state, buildIndex)) return;
    PlayIntro(app);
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

void BM_LevelLoad(benchmark::State& state, int buildIndex) {
    hg::bench::TempDir data;
    hg::App app(FreshOptions(data));
    if (!Launched(app, state, buildIndex)) return;
    app.Step();
    for (auto _ : state) {
        if (auto loaded = hg::Scenes::LoadNow(buildIndex); !loaded) {
            state.SkipWithError(loaded.ErrorMessage().c_str());
            break;
        }
    }
    app.Quit();
    hg::Registry::RestoreStatics();
}

// A build of one scene with no objects.
class EmptySceneSource final : public hg::EngineAccess::SceneSource {
public:
    int SceneCount() const override { return 1; }
    std::string SceneName(int) const override { return "Empty"; }
    std::string ListLabel() const override { return "an empty build"; }
    std::string SceneLabel(int) const override { return "an empty scene"; }
    hg::Result<std::vector<hg::SceneObject*>> Build(int) override { return std::vector<hg::SceneObject*>{}; }
};

void BM_LevelLoad_Baseline(benchmark::State& state) {
    hg::bench::TempDir data;
    hg::LaunchOptions options = FreshOptions(data);
    options.sceneSource = [] { return std::make_unique<EmptySceneSource>(); };
    hg::App app(options);
    if (!Launched(app, state, 0)) return;
    for (auto _ : state) {
        if (auto loaded = hg::Scenes::LoadNow(0); !loaded) {
            state.SkipWithError(loaded.ErrorMessage().c_str());
            break;
        }
    }
    app.Quit();
    hg::Registry::RestoreStatics();
}
BENCHMARK(BM_LevelLoad_Baseline)->Unit(benchmark::kMillisecond);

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
        const std::string load = "BM_LevelLoad/" + std::to_string(i);
        benchmark::RegisterBenchmark(load.c_str(), BM_LevelLoad, static_cast<int>(i))->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

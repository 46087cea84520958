/*
 * Runs launches of the game one at a time: it opens the data folder, log and store, builds an
 * Engine, loads a scene and steps frames until the game, an interrupt or the caller ends it. Both
 * play loops go through StepRealTime, which notifies the observer around each frame and ends the
 * launch when the engine reports a quit request. Quit drops the engine and closes the store but
 * keeps the data folder path, so the next Launch only reopens the store.
 */
#include "platform/app/App.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/CrashReport.h"
#include "platform/assets/Content.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/Log.h"
#include "platform/core/Scenes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/Prefs.h"

namespace hg {
namespace {

// Written by the signal handler and polled between frames. Nothing sets it back, so once it is
// true, both play loops quit before running another frame.
std::atomic<bool> interrupted{false};
bool staticsSnapshotTaken = false;  // once per process: the values before any launch ran

void OnInterrupt(int) { interrupted.store(true); }

using Clock = std::chrono::steady_clock;
// One frame in the clock's own ticks, about 16.67 ms, so deadlines can be added and compared
// directly.
constexpr auto kFrame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Engine::kFixedFrame));

}  // namespace

Result<std::string> DefaultDataDir() {
    char* path = SDL_GetPrefPath("", "hearthguard");
    if (!path) return Error{std::string("no folder for the game's data: ") + SDL_GetError()};
    // Copied before SDL's buffer is freed. The loop below strips trailing slashes but leaves a
    // lone "/" standing for the root.
    std::string dir(path);
    SDL_free(path);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// freshPending reads the member options, not the moved-from parameter; that relies on options
// being declared first in the class.
App::App(LaunchOptions launchOptions) : options(std::move(launchOptions)), freshPending(options.fresh) {}

App::~App() { Quit(); }

// Works in two independent halves: the folder and log are set up once per App, while the store is
// reopened after every Quit. A folder that fails leaves dataDir empty, so the next call tries
// again.
Result<void> App::OpenData() {
    if (dataDir.empty()) {
        std::string dir = options.dataDir;
        if (dir.empty()) {
            auto found = DefaultDataDir();
            if (!found) return found.GetError();
            dir = found.Value();
        }
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) return Error{"cannot create the data folder " + dir + ": " + ec.message()};
        dataDir = dir;
        // A store moved aside is logged once; the log of the process before keeps that
        // line for one more launch.
        const std::filesystem::path log = std::filesystem::path(dataDir) / "hearthguard.log";
        const std::filesystem::path previous = std::filesystem::path(dataDir) / "hearthguard.previous.log";
        // The rename has to come before OpenFile, which starts this process's log in the same
        // folder. A failed rename is reported only afterwards, so that the warning can reach the
        // opened log.
        if (std::filesystem::exists(log, ec)) std::filesystem::rename(log, previous, ec);
        Log::OpenFile(dataDir);
        if (ec) Log::Warning("cannot keep the previous log as " + previous.string() + ": " + ec.message());
        CrashReport::AnnounceWaiting(dataDir);
    }
    if (!storeOpen) {
        if (auto opened = Prefs::Open(dataDir, freshPending); !opened) {
            Log::Error(opened.ErrorMessage() + "; preferences are kept in memory for this run");
        }
        // Cleared after the first open, so a Restart in the same App does not empty the store
        // again.
        freshPending = false;
        storeOpen = true;
    }
    return Success();
}

const std::string& App::DataDir() const { return dataDir; }

Result<void> App::Launch(int buildIndex) {
    HG_ASSERT(!engine);
    if (auto opened = OpenData(); !opened) return opened;
    // Taken before the engine exists, so that no game code has changed a static yet; Restart goes
    // back to these values.
    if (!staticsSnapshotTaken) {
        Registry::SnapshotStatics();
        staticsSnapshotTaken = true;
    }
    DebugLines::Clear();
    Application::ClearOpenedAddresses();
    quitByGame = false;

    EngineOptions engineOptions;
    engineOptions.contentDir = options.contentDir;
    engineOptions.dataDir = dataDir;
    engineOptions.headless = options.headless;
    engineOptions.windowWidth = options.windowWidth;
    engineOptions.windowHeight = options.windowHeight;
    engineOptions.audioDevice = !options.headless;
    engineOptions.seed = options.seed;
    engine = std::make_unique<Engine>(engineOptions);
    // The source must be in place before LoadNow below asks for a scene.
    EngineAccess::SetSceneSource(options.sceneSource ? options.sceneSource() : MakeContentSceneSource());

    // A broken build list is the cause to name, not the build index it then lacks.
    if (!options.sceneSource) {
        if (auto listed = SceneFiles::BuildList(); !listed) {
            Quit();
            return Error{"cannot start: " + listed.ErrorMessage()};
        }
    }
    // On failure Quit shuts down the half-started engine and closes the store, so Running() is
    // false when the error is returned.
    if (auto loaded = Scenes::LoadNow(buildIndex); !loaded) {
        Quit();
        return Error{"cannot start at build index " + std::to_string(buildIndex) + ": " + loaded.ErrorMessage()};
    }
    if (!options.headless && !Application::HasWindow()) {
        Log::WarningOnce("app.no-window",
                         "No window could be opened (no display, or no window backend in this build): "
                         "playing headless.");
    }
    CrashReport::NoteFrame();
    if (observer) observer->Launched(buildIndex);
    return Success();
}

Engine& App::GetEngine() {
    HG_ASSERT(engine);
    return *engine;
}

// Safe to repeat, since each half checks its own flag; the destructor and Restart call it whether
// or not a launch runs. The observer hears Quitting while the engine still exists, and the store
// closes last so that shutdown code can still write to it.
void App::Quit() {
    if (engine) {
        if (observer) observer->Quitting();
        engine->Shutdown();
        engine.reset();
    }
    if (storeOpen) {
        Prefs::Close();
        storeOpen = false;
    }
}

Result<void> App::Restart() {
    Quit();
    // Restored only after Quit, so nothing that runs during shutdown can change a static after its
    // reset.
    Registry::RestoreStatics();
    return Launch(0);
}

bool App::Step() { return StepRealTime(Engine::kFixedFrame); }

int App::PlayHeadless(int maxFrames, bool paced) {
    int frames = 0;
    auto deadline = Clock::now();
    while (Running() && (maxFrames <= 0 || frames < maxFrames)) {
        if (interrupted.load()) {
            Quit();
            break;
        }
        Step();
        ++frames;
        if (paced) {
            // Deadlines advance by whole frames, so a late wake-up shortens the next wait instead
            // of adding up. A frame that took 5 ms sleeps about 11.7 ms; one that took 25 ms has
            // missed its deadline and restarts the schedule from now.
            deadline += kFrame;
            auto now = Clock::now();
            if (deadline > now) {
                std::this_thread::sleep_until(deadline);
            } else {
                deadline = now;  // a slow frame does not make the next ones hurry
            }
        }
    }
    return frames;
}

int App::PlayWindowed() {
    int frames = 0;
    auto last = Clock::now();
    while (Running()) {
        if (interrupted.load()) {
            Quit();
            break;
        }
        auto now = Clock::now();
        // Caps play at 60 frames a second. If 6 ms have passed, it waits about 10.7 ms more; after
        // 40 ms it does not wait, and the frame is given the whole 40 ms. The clock is read again
        // after sleeping so that any oversleep counts as well.
        if (now - last < kFrame) {
            std::this_thread::sleep_until(last + kFrame);
            now = Clock::now();
        }
        const double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        StepRealTime(seconds);
        ++frames;
    }
    return frames;
}

bool App::StepRealTime(double realSeconds) {
    if (!engine) return false;
    if (observer) observer->BeforeFrame();
    // An observer replaces the measured time with the fixed step, making frames independent of the
    // machine's speed.
    engine->Frame(observer ? Engine::kFixedFrame : realSeconds);
    CrashReport::NoteFrame();
    if (observer) observer->AfterFrame();
    // Checked after AfterFrame, so the observer sees the quitting frame complete before Quitting.
    // Quit destroys the engine, which must not be touched past this point.
    if (engine->QuitRequested()) {
        Quit();
        quitByGame = true;
        return false;
    }
    return true;
}

void App::QuitOnInterrupt() {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
}

bool App::Interrupted() { return interrupted.load(); }

}  // namespace hg

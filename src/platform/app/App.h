#pragma once
// App: the launches of the game one process makes. A launch is one Engine at a build
// index; the data folder, its log file and the preference store outlive launches, so a
// restart keeps what was stored. The binary's main loops and the scenario runner drive
// the game through here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/EngineAccess.h"
#include "platform/core/Result.h"

namespace hg {

struct LaunchOptions {
    std::string contentDir;  // read only; becomes the Content root at each launch
    std::string dataDir;     // empty: DefaultDataDir()
    bool headless = true;    // no window, the null render backend, a silent audio device
    bool fresh = false;      // the store starts empty (once, when the data folder is opened)
    int windowWidth = 0;     // pixels of the window (--window); 0 lets the scene's screen settings decide
    int windowHeight = 0;
    uint64_t seed = 1;       // for Random; every launch starts from it
    // Makes each launch's scene source; empty: the content folder's build
    // (content/build.json and its scene files).
    std::function<std::unique_ptr<EngineAccess::SceneSource>()> sceneSource;
};

// Sees the launches and the frames an App runs: a recording or a replay of a run.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void Launched(int buildIndex) { (void)buildIndex; }  // the scene is loaded, no frame has run
    virtual void BeforeFrame() {}
    virtual void AfterFrame() {}
    virtual void Quitting() {}  // the engine is still up
};

// The data folder when none is given: SDL's preference path for "hearthguard"
// ($XDG_DATA_HOME/hearthguard, else ~/.local/share/hearthguard on Linux).
Result<std::string> DefaultDataDir();

class App {
public:
    explicit App(LaunchOptions options);
    ~App();  // quits a running launch
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Creates the data folder and opens <dataDir>/hearthguard.log and the store there
    // (emptied when `fresh`). The log of the process before is kept beside it as
    // hearthguard.previous.log. Launch does this first when it has not been done. A store
    // that cannot be opened is logged and the game plays on a store kept in memory.
    // A crash report there that no launch announced yet is logged, with its path
    // (CrashReport).
    Result<void> OpenData();
    const std::string& DataDir() const;  // empty before OpenData
    const LaunchOptions& Options() const { return options; }
    // The seed of the launches from now on.
    void SetSeed(uint64_t seed) { options.seed = seed; }
    // `observer` (not owned; nullptr for none) sees every launch and frame from now on.
    // With one set, windowed play runs fixed 1/60 s frames too (a slow machine plays
    // slower instead of skipping time), so what it sees can be played back.
    void SetFrameObserver(FrameObserver* frameObserver) { observer = frameObserver; }
    FrameObserver* GetFrameObserver() const { return observer; }

    // A new engine playing build index `buildIndex`. The first launch of the process
    // remembers every static's value as its initial one. A scene that fails to load
    // leaves nothing running and returns the loader's message. A launch asked for a
    // window that could not open one says so and plays headless.
    Result<void> Launch(int buildIndex = 0);
    bool Running() const { return engine != nullptr; }
    Engine& GetEngine();  // only while Running()

    // Ends the launch: OnAppQuit, every object goes, the store closes.
    void Quit();
    // Quit, every static back to its initial value, then Launch(0). Stored values stay.
    Result<void> Restart();
    // The last launch ended because the game asked to quit (Application::Quit).
    bool QuitByGame() const { return quitByGame; }

    // One fixed 1/60 s frame. When the game asks to quit during it, the launch ends.
    // Returns whether the launch is still running.
    bool Step();
    // Headless play: fixed 1/60 s frames until the game quits, `maxFrames` have run
    // (0: no limit) or an interrupt arrives (QuitOnInterrupt). `paced` waits out each
    // frame's 1/60 s of real time; unpaced frames run as fast as the machine allows.
    // Returns the frames run.
    int PlayHeadless(int maxFrames, bool paced);
    // Windowed play: frames of the real time that went by, at most 60 a second, until
    // the game quits or an interrupt arrives. Returns the frames run.
    int PlayWindowed();
    // One frame of `realSeconds` of real time, for a host that paces the frames itself
    // (the browser's animation frame); with a frame observer a fixed 1/60 s, as in
    // PlayWindowed. When the game asks to quit during it, the launch ends. Returns
    // whether the launch is still running.
    bool StepRealTime(double realSeconds);

    // From now on SIGINT and SIGTERM end play cleanly after the current frame.
    static void QuitOnInterrupt();
    // An interrupt has arrived since QuitOnInterrupt.
    static bool Interrupted();

private:
    LaunchOptions options;
    std::string dataDir;
    bool storeOpen = false;
    bool freshPending = false;
    bool quitByGame = false;
    FrameObserver* observer = nullptr;
    std::unique_ptr<Engine> engine;
};

}  // namespace hg

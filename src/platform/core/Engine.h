#pragma once
// Engine: one launch of the game. It owns every scene object, the clock, the
// routines and timed calls, the subsystems and the scene in play, and runs the
// frame loop. There is one running engine at a time (Engine::Current()).
#include <cstdint>
#include <memory>
#include <string>

namespace hg {

class Subsystem;
class SceneObject;
class Behaviour;

namespace detail {
// Its address names T: one per type in the whole program.
template <class T>
inline const char kTypeKey = 0;
}  // namespace detail

struct EngineOptions {
    std::string contentDir;  // the content folder (read only)
    std::string dataDir;     // where the store, logs and screenshots go
    bool headless = true;    // no window; the null render backend
    bool audioDevice = false;  // try to open a real audio device
    int windowWidth = 0;       // pixels; 0 lets the scene's screen settings decide
    int windowHeight = 0;
    uint64_t seed = 1;       // for Random
};

class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    const EngineOptions& Options() const;

    // One frame of the loop (FrameLoop.cpp); `realSeconds` of real time went by
    // since the last one.
    void Frame(double realSeconds);
    // Headless play: `count` frames of a fixed 1/60 s each.
    void RunFrames(int count);
    static constexpr double kFixedFrame = 1.0 / 60.0;

    // The app asked to quit (Application::Quit); the main loop ends after this frame.
    void RequestQuit();
    bool QuitRequested() const;
    // The app goes to the background or loses focus: simulation and audio pause,
    // frames go on being drawn.
    void SetPaused(bool paused);
    bool Paused() const;

    // This engine's subsystem of type S, or nullptr when the program links none.
    template <class S>
    S* Get() const {
        return static_cast<S*>(FindSubsystem(&detail::kTypeKey<S>));
    }
    // The running engine's subsystem of type S; nullptr between launches.
    template <class S>
    static S* Find() {
        Engine* e = CurrentOrNull();
        return e ? e->Get<S>() : nullptr;
    }

    // Per-engine state of a module that takes no part in the frame: made on first use,
    // gone with the engine after every object and subsystem.
    template <class T>
    T& Service() {
        if (void* found = FindService(&detail::kTypeKey<T>)) return *static_cast<T*>(found);
        auto box = std::make_unique<ServiceBox<T>>();
        T& value = box->value;
        AddService(&detail::kTypeKey<T>, &value, std::move(box));
        return value;
    }

    // Ends the launch: OnAppQuit for every live behaviour, then every object goes
    // with OnDisable and OnDestroy. Also run by the destructor when not done before.
    void Shutdown();

    struct Impl;

private:
    friend struct EngineAccess;
    struct ServiceHolder {
        virtual ~ServiceHolder() = default;
    };
    template <class T>
    struct ServiceBox final : ServiceHolder {
        T value;
    };
    Subsystem* FindSubsystem(const void* key) const;
    void* FindService(const void* key) const;
    void AddService(const void* key, void* value, std::unique_ptr<ServiceHolder> holder);
    Impl& Internals() { return *impl; }

    std::unique_ptr<Impl> impl;
};

}  // namespace hg

#pragma once
// SceneTestContext: a running engine for one test, with a scene built in code.
// It steps the real frame loop with fixed 1/60 s frames, like headless play.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace hg {

// What SceneTestContext() runs with: headless, a data folder of its own and no
// content folder (a test gives its engine the content it reads).
EngineOptions TestEngineOptions();
// The same reading the game's shipped content: for tests of that content and of the
// game built from it, and of the parts that draw or play it (shaders, fonts, sounds).
EngineOptions ShippedContentOptions();

// One build index's scene made in code the way a scene file is read: `build` makes the
// scene's objects with BuildAsleep, and the load wakes them (every OnCreate in creation
// order, then every OnEnable).
struct CodeScene {
    std::string name;
    std::function<void()> build;
};

// A new object of the scene being built, asleep until its load wakes it; `active` is
// its own active flag. Only inside a CodeScene's `build`.
SceneObject& BuildAsleep(std::string name, SceneObject* parent = nullptr, bool active = true);

class SceneTestContext {
public:
    // A fresh engine with its own temporary data folder and no content.
    SceneTestContext();
    explicit SceneTestContext(EngineOptions options);
    ~SceneTestContext();

    Engine& GetEngine() { return *engine; }
    const std::string& DataDir() const { return options.dataDir; }

    // A new active root object (or child of `parent`).
    SceneObject& Object(std::string name = "Object", SceneObject* parent = nullptr);
    // A new object named after T holding a new T.
    template <class T>
    T& Add(std::string name = {}) {
        SceneObject& o = Object(name.empty() ? TypeDescOf<T>().Name() : name);
        return o.Add<T>();
    }

    // Scenes::Load and its kin build these scenes, build index i from scenes[i].
    void UseScenes(std::vector<CodeScene> scenes);
    // Scenes::Load and its kin read the content's build list and scene files.
    void UseContentScenes();

    // Every awake object in creation order, inactive ones and survivors included, templates not.
    static std::vector<SceneObject*> AllObjects();
    static std::vector<SceneObject*> RootObjects();

    // Runs whole 1/60 s frames until `seconds` of real time have passed.
    void Simulate(double seconds);
    void Frames(int count);

private:
    EngineOptions options;
    std::unique_ptr<Engine> engine;
};

// A new empty folder under the system's temporary folder, removed with everything
// in it when the test program ends.
std::string MakeTempDir(const std::string& prefix = "hg-test");

}  // namespace hg

#pragma once
// SceneTestContext: a running engine for one test, with a scene built in code.
// It steps the real frame loop with fixed 1/60 s frames, like headless play.
#include <string>

#include "platform/core/Core.h"

namespace hg {

// What SceneTestContext() runs with: headless, a data folder of its own and no
// content folder (a test gives its engine the content it reads).
EngineOptions TestEngineOptions();
// The same reading the game's shipped content: for tests of that content and of the
// game built from it, and of the parts that draw or play it (shaders, fonts, sounds).
EngineOptions ShippedContentOptions();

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

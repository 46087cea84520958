#pragma once
// EngineAccess: what engine modules (the scene loader, copies, physics, render)
// may do beneath the public object API. Game code and game tests never include this
// (the boundaries.includes test checks).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scenes.h"

namespace hg {

// Builds a scene or a template: objects made here stay asleep (no lifecycle calls)
// until Wake, which gives every OnCreate in creation order, then every OnEnable.
struct EngineAccess {
    static SceneObject& CreateAsleep(std::string name, SceneObject* parent);
    static void SetActiveSelfAsleep(SceneObject& object, bool active);
    // Wakes the trees under `roots`: all OnCreate first (creation order), then all OnEnable.
    static void Wake(const std::vector<SceneObject*>& roots);
    // Marks an asleep tree as a template: never active, never found, only copied.
    static void MakeTemplate(SceneObject& root);
    // Destroys at once, with OnDisable/OnDestroy for what was awake (never inside a frame's walk).
    static void DestroyNow(SceneObject& root);
    static void DestroyNow(const std::vector<SceneObject*>& roots);

    // Every object of the running engine in creation order (templates excluded).
    static std::vector<SceneObject*> AllObjects();
    static std::vector<SceneObject*> RootObjects();
    // Every live behaviour with the given hook bit, in scene order.
    static void ForEachLive(uint32_t hookBit, const std::function<void(Behaviour&)>& fn);
    static bool HasCreated(const Component& c) { return c.created; }
    // The hook bits (HookBits) of the hooks the component's type overrides.
    static uint32_t Hooks(const Component& c) { return c.hookMask; }
    // Live and past its first frame: due for frame, physics and after-frame hooks.
    static bool IsStartedAndLive(const Component& c) { return c.live && c.firstFrameDone; }

    // The scene source: turns a build index into objects. Set by the assets module.
    struct SceneSource {
        virtual ~SceneSource() = default;
        virtual int SceneCount() const = 0;
        virtual std::string SceneName(int index) const = 0;
        // How messages name the build list and the scene of a build index: their files
        // ("content/build.json", "content/scenes/level01.json").
        virtual std::string ListLabel() const = 0;
        virtual std::string SceneLabel(int index) const = 0;
        // Builds the scene's objects asleep; on failure nothing of it is left.
        virtual Result<std::vector<SceneObject*>> Build(int index) = 0;
    };
    static void SetSceneSource(std::unique_ptr<SceneSource> source);
    static SceneSource* GetSceneSource();
    static void MarkLoad(SceneLoad& load, float progress, bool done, bool failed) {
        load.progress = progress;
        load.done = done;
        load.failed = failed;
    }

    struct Internal;  // the core's own operations (EngineImpl.h)
};

}  // namespace hg

/*
 * Loads scenes by build index, at once or from a single pending request. Load and LoadAsync check
 * the index and store the request; PerformPendingLoad later carries it out through LoadScene,
 * which LoadNow calls directly. LoadScene builds the new objects, destroys the old roots, and then
 * wakes the new ones.
 */
#include "platform/core/Scenes.h"

#include <optional>

#include "platform/core/internal/EngineImpl.h"
#include "platform/core/Log.h"

namespace hg {

using Internal = EngineAccess::Internal;

namespace {
// Why build index `index` cannot load; none when it can.
std::optional<Error> Unloadable(int index) {
    auto* source = Internal::Get().sceneSource.get();
    if (!source) return Error{"build index " + std::to_string(index) + " cannot load: no scenes are set up"};
    // With three scenes, 0 to 2 pass; -1 and 3 are refused.
    if (index < 0 || index >= source->SceneCount()) {
        return Error{"build index " + std::to_string(index) + " is not in " + source->ListLabel() + " (it lists " +
                     std::to_string(source->SceneCount()) + " scenes)"};
    }
    return std::nullopt;
}

// A load asked for from inside the game: a refusal names the scene that asked.
bool CheckRequest(int index) {
    auto refused = Unloadable(index);
    if (!refused) return true;
    const auto& e = Internal::Get();
    std::string asker = e.currentScene < 0 ? std::string("a load before any scene")
                                           : "scene \"" + e.currentSceneName + "\" (" + e.currentSceneLabel + ")";
    Log::Error(asker + " asked for a scene that cannot load: " + refused->message);
    return false;
}
}  // namespace

Result<void> Internal::LoadScene(int index) {
    auto& e = Get();
    if (auto refused = Unloadable(index)) return *refused;
    // Build first: a broken file leaves the current scene as it was.
    auto built = e.sceneSource->Build(index);
    if (!built) {
        Log::Error(built.ErrorMessage());
        return built.GetError();
    }
    std::vector<ObjectId> old;
    // Only roots are collected, as their children go with them. The newly built objects are
    // already in this list and must be left out.
    for (const auto& o : e.objects) {
        if (!o || o->Parent() || o->IsTemplate() || o->IsKeptAcrossLoads() || o->IsBeingDestroyed()) continue;
        if (std::find(built.Value().begin(), built.Value().end(), o.get()) != built.Value().end()) continue;
        old.push_back(o->Id());
    }
    // Ids are looked up again because destroying one tree may have removed a later entry.
    for (ObjectId id : old) {
        if (auto* o = dynamic_cast<SceneObject*>(FindObject(id))) DestroyTree(*o);
    }
    // The old objects are cleared out before subsystems and new behaviours run, and the current
    // scene is updated first so that they read the new one.
    ProcessDestroyQueue();
    e.currentScene = index;
    e.currentSceneName = e.sceneSource->SceneName(index);
    e.currentSceneLabel = e.sceneSource->SceneLabel(index);
    for (Subsystem* s : e.InPhase(Phase::SceneBuilt)) s->SceneBuilt(index);
    EngineAccess::Wake(built.Value());
    for (Subsystem* s : e.InPhase(Phase::SceneLoaded)) s->SceneLoaded();
    return Success();
}

void Internal::PerformPendingLoad() {
    auto& e = Get();
    if (!e.pendingLoad) return;
    PendingLoad& p = *e.pendingLoad;
    // LoadAsync starts the count at 1: the first call lowers it to 0 and reports 0.9, the second
    // loads. Only LoadAsync sets a wait, and it supplies the handle used here.
    if (p.framesToWait > 0) {
        // An asynchronous load completes on a later frame; the old scene runs on meanwhile.
        --p.framesToWait;
        EngineAccess::MarkLoad(*p.async, 0.9f, false, false);
        return;
    }
    // The request is taken out before loading, so a load requested by waking objects is stored as
    // a new one and survives.
    auto load = std::move(e.pendingLoad);
    auto r = LoadScene(load->index);
    if (load->async) EngineAccess::MarkLoad(*load->async, 1.0f, true, !r.Ok());
}

void Scenes::Load(int index) {
    if (!CheckRequest(index)) return;
    auto& e = Internal::Get();
    // There is one slot, so a later request replaces an earlier one.
    e.pendingLoad = std::make_unique<PendingLoad>(PendingLoad{index, nullptr, 0});
}

std::shared_ptr<const SceneLoad> Scenes::LoadAsync(int index) {
    auto load = std::make_shared<SceneLoad>();
    if (!CheckRequest(index)) {
        // A refused load is finished and failed at once, so a caller waiting on IsDone does not
        // wait forever.
        EngineAccess::MarkLoad(*load, 1.0f, true, true);
        return load;
    }
    auto& e = Internal::Get();
    e.pendingLoad = std::make_unique<PendingLoad>(PendingLoad{index, load, 1});
    return load;
}

Result<void> Scenes::LoadNow(int index) {
    HG_ASSERT(!Internal::Get().inFrame);
    // Drops any older request, which would otherwise replace this scene later.
    Internal::Get().pendingLoad.reset();
    return Internal::LoadScene(index);
}

int Scenes::CurrentIndex() { return Internal::Get().currentScene; }
std::string Scenes::CurrentName() { return Internal::Get().currentSceneName; }
std::string Scenes::CurrentLabel() { return Internal::Get().currentSceneLabel; }

int Scenes::Count() {
    auto* source = Internal::Get().sceneSource.get();
    return source ? source->SceneCount() : 0;
}

}  // namespace hg

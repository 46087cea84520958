#include "platform/core/Scenes.h"

#include "platform/core/internal/EngineImpl.h"
#include "platform/core/Log.h"

namespace hg {

using Internal = EngineAccess::Internal;

namespace {
bool CheckIndex(int index) {
    auto* source = Internal::Get().sceneSource.get();
    if (!source) {
        Log::Error("scene " + std::to_string(index) + " cannot load: no scenes are set up");
        return false;
    }
    if (index < 0 || index >= source->SceneCount()) {
        Log::Error("there is no scene with build index " + std::to_string(index) + " (the build has " +
                   std::to_string(source->SceneCount()) + ")");
        return false;
    }
    return true;
}
}  // namespace

Result<void> Internal::LoadScene(int index) {
    auto& e = Get();
    if (!CheckIndex(index)) return Error{"no scene with build index " + std::to_string(index)};
    // Build first: a broken file leaves the current scene as it was.
    auto built = e.sceneSource->Build(index);
    if (!built) {
        Log::Error(built.ErrorMessage());
        return built.GetError();
    }
    std::vector<ObjectId> old;
    for (const auto& o : e.objects) {
        if (!o || o->Parent() || o->IsTemplate() || o->IsKeptAcrossLoads() || o->IsBeingDestroyed()) continue;
        if (std::find(built.Value().begin(), built.Value().end(), o.get()) != built.Value().end()) continue;
        old.push_back(o->Id());
    }
    for (ObjectId id : old) {
        if (auto* o = dynamic_cast<SceneObject*>(FindObject(id))) DestroyTree(*o);
    }
    ProcessDestroyQueue();
    e.currentScene = index;
    e.currentSceneName = e.sceneSource->SceneName(index);
    for (Subsystem* s : e.InPhase(Phase::SceneBuilt)) s->SceneBuilt(index);
    EngineAccess::Wake(built.Value());
    for (Subsystem* s : e.InPhase(Phase::SceneLoaded)) s->SceneLoaded();
    return Success();
}

void Internal::PerformPendingLoad() {
    auto& e = Get();
    if (!e.pendingLoad) return;
    PendingLoad& p = *e.pendingLoad;
    if (p.framesToWait > 0) {
        // An asynchronous load completes on a later frame; the old scene runs on meanwhile.
        --p.framesToWait;
        EngineAccess::MarkLoad(*p.async, 0.9f, false, false);
        return;
    }
    auto load = std::move(e.pendingLoad);
    auto r = LoadScene(load->index);
    if (load->async) EngineAccess::MarkLoad(*load->async, 1.0f, true, !r.Ok());
}

void Scenes::Load(int index) {
    if (!CheckIndex(index)) return;
    auto& e = Internal::Get();
    e.pendingLoad = std::make_unique<PendingLoad>(PendingLoad{index, nullptr, 0});
}

std::shared_ptr<const SceneLoad> Scenes::LoadAsync(int index) {
    auto load = std::make_shared<SceneLoad>();
    if (!CheckIndex(index)) {
        EngineAccess::MarkLoad(*load, 1.0f, true, true);
        return load;
    }
    auto& e = Internal::Get();
    e.pendingLoad = std::make_unique<PendingLoad>(PendingLoad{index, load, 1});
    return load;
}

Result<void> Scenes::LoadNow(int index) {
    HG_ASSERT(!Internal::Get().inFrame);
    Internal::Get().pendingLoad.reset();
    return Internal::LoadScene(index);
}

int Scenes::CurrentIndex() { return Internal::Get().currentScene; }
std::string Scenes::CurrentName() { return Internal::Get().currentSceneName; }

int Scenes::Count() {
    auto* source = Internal::Get().sceneSource.get();
    return source ? source->SceneCount() : 0;
}

}  // namespace hg

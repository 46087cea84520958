#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/internal/EngineImpl.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace hg {

namespace {
Engine* currentEngine = nullptr;

struct SubsystemEntry {
    int order;
    SubsystemFactory factory;
};
std::vector<SubsystemEntry>& SubsystemFactories() {
    static std::vector<SubsystemEntry> factories;
    return factories;
}
}  // namespace

SubsystemRegistrar::SubsystemRegistrar(int order, SubsystemFactory factory) {
    SubsystemFactories().push_back({order, std::move(factory)});
}

Engine::Engine(EngineOptions options) : impl(std::make_unique<Impl>()) {
    HG_ASSERT(currentEngine == nullptr);
    impl->options = std::move(options);
    currentEngine = this;
    Random::Seed(impl->options.seed);
    auto factories = SubsystemFactories();
    std::stable_sort(factories.begin(), factories.end(),
                     [](const SubsystemEntry& a, const SubsystemEntry& b) { return a.order < b.order; });
    for (const auto& f : factories) {
        impl->subsystems.push_back(f.factory(*this));
        impl->subsystemList.push_back(impl->subsystems.back().get());
    }
}

Engine::~Engine() {
    Shutdown();
    // Subsystems go last: components talk to them while they are destroyed.
    impl->subsystemList.clear();
    while (!impl->subsystems.empty()) impl->subsystems.pop_back();
    currentEngine = nullptr;
}

Engine& Engine::Current() {
    HG_ASSERT(currentEngine != nullptr);
    return *currentEngine;
}

Engine* Engine::CurrentOrNull() { return currentEngine; }

const EngineOptions& Engine::Options() const { return impl->options; }

void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !impl->quitRequested; ++i) Frame(kFixedFrame);
}

void Engine::RequestQuit() { impl->quitRequested = true; }
bool Engine::QuitRequested() const { return impl->quitRequested; }
void Engine::SetPaused(bool paused) { impl->paused = paused; }
bool Engine::Paused() const { return impl->paused; }

const std::vector<Subsystem*>& Engine::Subsystems() const { return impl->subsystemList; }

void Engine::Shutdown() {
    if (impl->shutDown) return;
    impl->shutDown = true;
    EngineAccess::ForEachLive(kHookAppQuit, [](Behaviour& b) { b.OnAppQuit(); });
    // Every root goes, survivors and templates included, in creation order.
    std::vector<ObjectId> roots;
    for (const auto& o : impl->objects) {
        if (o && !o->Parent()) roots.push_back(o->Id());
    }
    for (ObjectId id : roots) {
        if (auto* o = dynamic_cast<SceneObject*>(FindObject(id))) EngineAccess::Internal::DestroyTree(*o);
    }
    EngineAccess::Internal::ProcessDestroyQueue();
    impl->objects.clear();
    impl->behaviours.clear();
    impl->pendingFirstFrame.clear();
    for (auto& r : impl->routines) {
        if (r.handle) r.handle.destroy();
    }
    impl->routines.clear();
    impl->timedCalls.clear();
    impl->sceneSource.reset();
}

}  // namespace hg

/*
 * Sets up and tears down one launch. Modules register their subsystem types in a program-wide
 * list; the constructor checks that list against the frame plan, then makes the subsystems in plan
 * order and files each under the phases its row names. Shutdown ends the objects, routines and
 * timed calls, and the destructor then removes subsystems and services, the newest first. A single
 * global pointer marks the running engine from before the first subsystem is made until after the
 * last service has gone.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/internal/EngineImpl.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace hg {

namespace {
Engine* currentEngine = nullptr;

std::vector<SubsystemType>& RegisteredSubsystems() {
    static std::vector<SubsystemType> types;
    return types;
}

// Bit i stands for kNames[i], so the table must keep the order of the phase bits: a mask of 12
// (bits 2 and 3) gives "PhysicsStep, Animate".
std::string PhaseNames(uint32_t phases) {
    static constexpr std::string_view kNames[kPhaseCount] = {
        "PollInput", "BeforePhysicsStep", "PhysicsStep", "Animate", "LateUpdate",
        "Render",    "Gui",               "FinishFrame", "SceneBuilt", "SceneLoaded"};
    std::string out;
    for (int i = 0; i < kPhaseCount; ++i) {
        if (!(phases & (1u << i))) continue;
        if (!out.empty()) out += ", ";
        out += kNames[i];
    }
    return out;
}
}  // namespace

// The order of registration does not decide launch order; the constructor follows the plan's rows.
SubsystemRegistrar::SubsystemRegistrar(SubsystemType type) { RegisteredSubsystems().push_back(std::move(type)); }

std::vector<std::string> FramePlanProblems(std::span<const SubsystemType> registered,
                                           std::span<const FramePlanRow> plan) {
    std::vector<std::string> problems;
    for (size_t i = 0; i < plan.size(); ++i) {
        // Compares each row with the ones before it, so a name on three rows is reported three
        // times, once per pair.
        for (size_t j = 0; j < i; ++j) {
            if (plan[j].subsystem == plan[i].subsystem) {
                problems.push_back("the frame plan names " + std::string(plan[i].subsystem) + " twice");
            }
        }
    }
    for (const SubsystemType& type : registered) {
        const auto row = std::find_if(plan.begin(), plan.end(),
                                      [&](const FramePlanRow& r) { return r.subsystem == type.name; });
        const std::string name(type.name);
        if (row == plan.end()) {
            problems.push_back(name + " is not in the frame plan");
            continue;
        }
        // Both directions are checked by masking. With overrides 12 and a row of 4, bit 3 is left
        // over and Animate is reported here; with the two swapped, the check below reports it as
        // idle.
        if (uint32_t unplanned = type.phases & ~row->phases) {
            problems.push_back(name + " overrides " + PhaseNames(unplanned) + ", which its frame plan row leaves out");
        }
        if (uint32_t idle = row->phases & ~type.phases) {
            problems.push_back(name + " is planned for " + PhaseNames(idle) + " but does not override it");
        }
    }
    return problems;
}

// Only one engine may exist at a time. The global pointer and the random seed are set before any
// subsystem is made, so a subsystem's constructor can already use both.
Engine::Engine(EngineOptions options) : impl(std::make_unique<Impl>()) {
    HG_ASSERT(currentEngine == nullptr);
    impl->options = std::move(options);
    currentEngine = this;
    Random::Seed(impl->options.seed);
    const auto& registered = RegisteredSubsystems();
    const auto plan = FramePlan();
    const std::vector<std::string> problems = FramePlanProblems(registered, plan);
    for (const std::string& problem : problems) Log::Error(problem);
    // Comes after the loop that logs, so every problem is in the log before the process aborts.
    HG_ASSERT(problems.empty());
    for (const FramePlanRow& row : plan) {
        const auto type = std::find_if(registered.begin(), registered.end(),
                                       [&](const SubsystemType& t) { return t.name == row.subsystem; });
        if (type == registered.end()) continue;  // a module this program does not link
        // Listed only once made, so while it is being constructed a subsystem can look up the ones
        // on earlier rows, but not itself or later ones.
        impl->subsystems.push_back(type->make(*this));
        impl->subsystemKeys.push_back(type->key);
        for (int phase = 0; phase < kPhaseCount; ++phase) {
            // The phase lists hold plain pointers, owned by `subsystems`; plan order is also the
            // order within each phase.
            if (row.phases & (1u << phase)) impl->phaseLists[phase].push_back(impl->subsystems.back().get());
        }
    }
}

Engine::~Engine() {
    // Runs while every subsystem is still in place; it returns at once if the launch was already
    // shut down.
    Shutdown();
    // Subsystems go last, in reverse launch order: components talk to them while they
    // are destroyed. Services go after them.
    for (auto& list : impl->phaseLists) list.clear();
    while (!impl->subsystems.empty()) {
        // Out of the lookup first: a subsystem being destroyed is no longer found.
        std::unique_ptr<Subsystem> last = std::move(impl->subsystems.back());
        impl->subsystems.pop_back();
        impl->subsystemKeys.pop_back();
        last.reset();
    }
    while (!impl->services.empty()) impl->services.pop_back();
    // Cleared last, so Current() still answers while subsystems and services are being destroyed.
    currentEngine = nullptr;
}

Engine& Engine::Current() {
    HG_ASSERT(currentEngine != nullptr);
    return *currentEngine;
}

Engine* Engine::CurrentOrNull() { return currentEngine; }

const EngineOptions& Engine::Options() const { return impl->options; }

// The quit flag is read before each frame: a request during the third of ten frames lets that
// frame finish, and three have run.
void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !impl->quitRequested; ++i) Frame(kFixedFrame);
}

void Engine::RequestQuit() { impl->quitRequested = true; }
bool Engine::QuitRequested() const { return impl->quitRequested; }
void Engine::SetPaused(bool paused) { impl->paused = paused; }
bool Engine::Paused() const { return impl->paused; }

// The two vectors run in step, so an index into the keys is an index into the subsystems; whatever
// adds or removes must change both.
Subsystem* Engine::FindSubsystem(const void* key) const {
    for (size_t i = 0; i < impl->subsystemKeys.size(); ++i) {
        if (impl->subsystemKeys[i] == key) return impl->subsystems[i].get();
    }
    return nullptr;
}

void* Engine::FindService(const void* key) const {
    for (const auto& s : impl->services) {
        if (s.key == key) return s.value;
    }
    return nullptr;
}

// `value` points into the box that `holder` owns on the heap, so it stays valid when the vector
// grows. Duplicates are not checked here; Service() looks for the key first.
void Engine::AddService(const void* key, void* value, std::unique_ptr<ServiceHolder> holder) {
    impl->services.push_back({key, value, std::move(holder)});
}

void Engine::Shutdown() {
    if (impl->shutDown) return;
    // Raised before any hook runs, so a Shutdown called from inside one returns instead of
    // starting over.
    impl->shutDown = true;
    EngineAccess::ForEachLive(kHookAppQuit, [](Behaviour& b) { b.OnAppQuit(); });
    // Every root goes, survivors and templates included, in creation order.
    std::vector<ObjectId> roots;
    // Ids are collected first and looked up again one by one, so a root that has gone in the
    // meantime is skipped and the walk does not depend on `objects` staying unchanged.
    for (const auto& o : impl->objects) {
        if (o && !o->Parent()) roots.push_back(o->Id());
    }
    for (ObjectId id : roots) {
        if (auto* o = dynamic_cast<SceneObject*>(FindObject(id))) EngineAccess::Internal::DestroyTree(*o);
    }
    // Finishes the queued destruction before the object list itself is emptied.
    EngineAccess::Internal::ProcessDestroyQueue();
    impl->objects.clear();
    impl->behaviours.clear();
    impl->pendingFirstFrame.clear();
    for (auto& r : impl->routines) {
        // A coroutine handle does not free its frame when dropped, so frames still held are
        // destroyed by hand.
        if (r.handle) r.handle.destroy();
    }
    impl->routines.clear();
    impl->routineSchedule = {};
    impl->timedCalls.clear();
    impl->sceneSource.reset();
}

}  // namespace hg

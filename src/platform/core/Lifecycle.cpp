// Object lifecycle: creation, waking, activation, destruction, and the order of
// the calls behaviours get for each.
#include <algorithm>

#include "platform/core/internal/EngineImpl.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace hg {

using Internal = EngineAccess::Internal;

Engine::Impl& Internal::Get() { return Engine::Current().Internals(); }

// Numbers objects in creation order. WakeObjects and RunFirstFrames sort by this number to keep
// their calls in a stable scene order.
void Internal::Register(SceneObject& object) {
    object.order = Get().nextOrder++;
}

// Does nothing unless every condition for being live holds, so callers can pass any component
// without checking it first.
void Internal::MakeLive(Component& c) {
    if (c.live || !c.created || !c.enabled || c.pendingRemoval) return;
    if (!c.owner->activeInHierarchy) return;
    // Set before OnEnable, so a nested call from that hook returns at the guard above.
    c.live = true;
    constexpr uint32_t kStartedHooks = kHookFirstFrame | kHookFrame | kHookPhysicsStep | kHookAfterFrame;
    // The behaviour waits in pendingFirstFrame until RunFirstFrames. One that goes dark and live
    // again before then is queued twice; firstFrameDone stops the second call.
    if (!c.firstFrameDone && (c.hookMask & kStartedHooks)) {
        if (auto* b = dynamic_cast<Behaviour*>(&c)) Get().pendingFirstFrame.push_back(b);
    } else if (!c.firstFrameDone && dynamic_cast<Behaviour*>(&c)) {
        // Nothing to call before its first frame: it counts as started.
        c.firstFrameDone = true;
    }
    c.OnEnable();
}

void Internal::MakeDark(Component& c) {
    // Pairs OnDisable with an earlier MakeLive: a component that never became live gets no call.
    if (!c.live) return;
    c.live = false;
    c.OnDisable();
}

void Internal::SetActiveInHierarchyRecursive(SceneObject& o, bool parentActive, std::vector<SceneObject*>& changed) {
    // Inactivity passes down: a child with activeSelf true under an inactive parent still gets
    // false. A template is inactive whatever its parent is.
    bool now = parentActive && o.activeSelf && !o.isTemplate;
    if (now != o.activeInHierarchy) {
        o.activeInHierarchy = now;
        changed.push_back(&o);
    }
    for (SceneObject* child : o.children) SetActiveInHierarchyRecursive(*child, now, changed);
}

// Recomputes the activity of o and everything below it, then runs hooks for just the objects whose
// state changed. The new state of o itself decides whether they are woken or silenced.
void Internal::RefreshHierarchy(SceneObject& o) {
    auto changed = Get().spareObjectLists.Borrow();
    SetActiveInHierarchyRecursive(o, o.parent ? o.parent->activeInHierarchy : true, *changed);
    if (changed->empty()) return;
    if (o.activeInHierarchy) {
        WakeObjects(*changed);
        return;
    }
    auto silenced = Get().spareBehaviourLists.Borrow();
    for (SceneObject* c : *changed) {
        for (const auto& component : c->components) {
            MakeDark(*component);
            if (auto* b = dynamic_cast<Behaviour*>(component.get())) silenced->push_back(b);
        }
    }
    // Runs after the OnDisable calls, so routines and timed calls those hooks start for a silenced
    // behaviour are ended too.
    EndRoutinesAndCallsOf(*silenced);
}

void Internal::WakeObjects(std::vector<SceneObject*>& objects) {
    // The tree walks of the callers do not give creation order, so the sort sets the order of the
    // hooks.
    std::sort(objects.begin(), objects.end(),
              [](const SceneObject* a, const SceneObject* b) { return a->order < b->order; });
    // Components are gathered before any hook runs, because a hook that attaches a component grows
    // the owner's vector and would break a loop over it.
    auto components = Get().spareComponentLists.Borrow();
    for (SceneObject* o : objects) {
        if (!o->activeInHierarchy) continue;
        for (const auto& c : o->components) components->push_back(c.get());
    }
    for (Component* c : *components) {
        // Tested again just before each call, since an earlier OnCreate may have changed the state
        // of a later component or its object.
        if (c->created || c->pendingRemoval || !c->owner->activeInHierarchy) continue;
        c->created = true;
        c->OnCreate();
    }
    // A separate pass, so the OnEnable calls made here come after the OnCreate calls of the whole
    // list.
    for (Component* c : *components) MakeLive(*c);
}

void Internal::EndRoutinesAndCallsOf(const std::vector<Behaviour*>& owners) {
    if (owners.empty()) return;
    auto& e = Get();
    auto owned = [&](Behaviour* b) { return std::find(owners.begin(), owners.end(), b) != owners.end(); };
    for (auto& r : e.routines) {
        if (r.ended || !owned(r.owner)) continue;
        Internal::EndRoutine(r);
    }
    for (auto& c : e.timedCalls) {
        // Only flagged, not erased, so the list keeps its layout for any loop that is walking it.
        if (!c.ended && owned(c.owner)) c.ended = true;
    }
}

void Internal::DestroyTree(SceneObject& root) {
    auto& e = Get();
    std::vector<SceneObject*> tree;
    std::vector<SceneObject*> stack{&root};
    // Depth first, parents before children. Pushing the children in reverse makes the first one
    // pop first: a root with children A and B, where A has a child A1, gives root, A, A1, B.
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        for (auto it = o->children.rbegin(); it != o->children.rend(); ++it) stack.push_back(*it);
    }
    std::vector<Behaviour*> behaviours;
    for (SceneObject* o : tree) {
        o->beingDestroyed = true;
        for (const auto& c : o->components) {
            // The whole tree goes dark before the first OnDestroy below, so OnDisable hooks run
            // while the components are still marked created.
            MakeDark(*c);
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.push_back(b);
        }
    }
    EndRoutinesAndCallsOf(behaviours);
    for (SceneObject* o : tree) {
        for (const auto& c : o->components) {
            // A component that was never created, such as one on an object that was never active,
            // gets no OnDestroy. Clearing the flag first keeps the hook from running twice.
            if (c->created) {
                c->created = false;
                c->OnDestroy();
            }
        }
    }
    // Only the root is unlinked here; links inside the tree stay until FlushGraveyard.
    if (root.parent) {
        auto& siblings = root.parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root), siblings.end());
        root.parent = nullptr;
        root.transform->WorldMoved();
    }
    // Nothing is freed yet: raw pointers to these objects stay valid until FlushGraveyard.
    e.graveyard.insert(e.graveyard.end(), tree.begin(), tree.end());
}

void Internal::FlushGraveyard() {
    auto& e = Get();
    if (e.graveyard.empty()) return;
    // Sorted by address for the binary search in dead, which is asked about every listed behaviour
    // and object.
    std::sort(e.graveyard.begin(), e.graveyard.end());
    auto dead = [&](const SceneObject* o) { return std::binary_search(e.graveyard.begin(), e.graveyard.end(), o); };
    auto deadBehaviour = [&](const Behaviour* b) { return b && dead(b->owner); };
    // These lists hold raw pointers, and the test reads b->owner, so they must be purged before
    // the objects are freed.
    std::erase_if(e.behaviours, deadBehaviour);
    std::erase_if(e.pendingFirstFrame, deadBehaviour);
    for (auto& list : e.hookLists) std::erase_if(list, deadBehaviour);
    // Children are freed before their parents, so no object outlives its parent's memory.
    for (auto it = e.objects.rbegin(); it != e.objects.rend(); ++it) {
        if (*it && dead(it->get())) {
            (*it)->children.clear();
            it->reset();
        }
    }
    // The loop above leaves null slots rather than erasing, which keeps its iterator valid; they
    // are swept out here in one pass.
    std::erase(e.objects, nullptr);
    e.graveyard.clear();
}

// For a component removed from an object that lives on: FlushGraveyard purges by dead owner and
// would not find it.
void Internal::Unlist(Behaviour* b) {
    auto& e = Get();
    std::erase(e.behaviours, b);
    std::erase(e.pendingFirstFrame, b);
    for (auto& list : e.hookLists) std::erase(list, b);
}

void Internal::ProcessDestroyQueue() {
    auto& e = Get();
    // Components first; then whole objects. Destroying may queue more.
    while (!e.removalQueue.empty() || !e.destroyQueue.empty()) {
        // Taken out of the engine first, so a removal queued by a hook lands in the emptied queue
        // and is handled on the next pass of the outer loop.
        auto removals = std::move(e.removalQueue);
        e.removalQueue.clear();
        for (Component* c : removals) {
            SceneObject& owner = *c->owner;
            // DestroyTree has already run the hooks of this component, and its memory goes with
            // the object.
            if (owner.beingDestroyed) continue;
            MakeDark(*c);
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                EndRoutinesAndCallsOf({b});
                Unlist(b);
            }
            if (c->created) {
                c->created = false;
                c->OnDestroy();
            }
            auto& list = owner.components;
            // Erasing the owning pointer frees the component, so it must come after the hooks and
            // Unlist.
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        auto queue = std::move(e.destroyQueue);
        e.destroyQueue.clear();
        for (ObjectId id : queue) {
            // The queue holds ids, looked up only now; one that no longer leads to a scene object
            // is skipped.
            if (auto* o = dynamic_cast<SceneObject*>(FindObject(id))) DestroyTree(*o);
        }
    }
    // Waits until both queues are empty, so objects destroyed in an earlier pass are still in
    // memory for the hooks of later ones.
    FlushGraveyard();
}

void Internal::RunDelayedDestroys() {
    auto& e = Get();
    for (size_t i = 0; i < e.delayedDestroys.size();) {
        if (e.delayedDestroys[i].due <= e.gameTime + 1e-9) {
            ObjectId id = e.delayedDestroys[i].target;
            // Fills the gap with the last entry and leaves i alone, so the moved entry is tested
            // next. With A due in A, B, C, the list becomes C, B and C is looked at again. Order
            // is not kept.
            e.delayedDestroys[i] = e.delayedDestroys.back();
            e.delayedDestroys.pop_back();
            if (Object* o = FindObject(id)) SceneObject::Destroy(*o);
        } else {
            ++i;
        }
    }
}

void Internal::RunFirstFrames() {
    auto& e = Get();
    // Repeats until nothing is pending, so a behaviour made live by another's OnFirstFrame gets
    // its own in the same call.
    while (!e.pendingFirstFrame.empty()) {
        auto batch = std::move(e.pendingFirstFrame);
        e.pendingFirstFrame.clear();
        // Scene order: by object, then by the order components joined it.
        std::stable_sort(batch.begin(), batch.end(),
                         [](const Behaviour* a, const Behaviour* b) { return a->owner->order < b->owner->order; });
        for (Behaviour* b : batch) {
            if (b->firstFrameDone || !b->live) continue;  // it joins again when it next becomes live
            b->firstFrameDone = true;
            if (b->hookMask & kHookFirstFrame) b->OnFirstFrame();
        }
    }
}

// ---- EngineAccess ----------------------------------------------------------------

SceneObject& EngineAccess::CreateAsleep(std::string name, SceneObject* parent) {
    auto& e = Internal::Get();
    auto object = std::unique_ptr<SceneObject>(new SceneObject());
    SceneObject& o = *object;
    o.name = std::move(name);
    Internal::Register(o);
    auto transform = std::make_unique<Transform>();
    transform->owner = &o;
    transform->type = &TypeDescOf<Transform>();
    // Marked as created by hand, so WakeObjects does not call OnCreate on the transform.
    transform->created = true;
    o.transform = transform.get();
    o.components.push_back(std::move(transform));
    e.objects.push_back(std::move(object));
    if (parent) {
        o.parent = parent;
        parent->children.push_back(&o);
        // An object made under a template joins it and stays inactive.
        o.isTemplate = parent->isTemplate;
    }
    return o;
}

// Sets the flag alone; activeInHierarchy follows when Wake computes it, and no hooks run here.
void EngineAccess::SetActiveSelfAsleep(SceneObject& object, bool active) { object.activeSelf = active; }

void EngineAccess::Wake(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> all;
    for (SceneObject* root : roots) {
        std::vector<SceneObject*> stack{root};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->awake = true;
            all.push_back(o);
            for (SceneObject* child : o->children) stack.push_back(child);
        }
        std::vector<SceneObject*> changed;
        bool parentActive = root->parent ? root->parent->activeInHierarchy : true;
        Internal::SetActiveInHierarchyRecursive(*root, parentActive, changed);
    }
    // One call for all roots together, so hooks follow creation order across the trees rather than
    // one tree at a time.
    Internal::WakeObjects(all);
}

// Sets flags only: no OnDisable runs and live components are not made dark.
void EngineAccess::MakeTemplate(SceneObject& root) {
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->isTemplate = true;
        o->activeInHierarchy = false;
        for (SceneObject* child : o->children) stack.push_back(child);
    }
}

void EngineAccess::DestroyNow(SceneObject& root) { DestroyNow(std::vector<SceneObject*>{&root}); }

void EngineAccess::DestroyNow(const std::vector<SceneObject*>& roots) {
    // Objects are freed before this returns, which would pull them from under the loops of a
    // running frame.
    HG_ASSERT(!Internal::Get().inFrame);
    std::vector<ObjectId> ids;
    for (SceneObject* root : roots) ids.push_back(root->Id());
    // A root may sit inside another one of the list: each goes once.
    for (ObjectId id : ids) {
        if (auto* o = dynamic_cast<SceneObject*>(FindObject(id)); o && !o->beingDestroyed) Internal::DestroyTree(*o);
    }
    Internal::ProcessDestroyQueue();
    Internal::FlushGraveyard();
}

std::vector<SceneObject*> EngineAccess::AllObjects() {
    std::vector<SceneObject*> out;
    for (const auto& o : Internal::Get().objects) {
        if (o && !o->isTemplate && o->awake && !o->beingDestroyed) out.push_back(o.get());
    }
    return out;
}

std::vector<SceneObject*> EngineAccess::RootObjects() {
    std::vector<SceneObject*> out;
    for (const auto& o : Internal::Get().objects) {
        if (o && !o->parent && !o->isTemplate && o->awake && !o->beingDestroyed) out.push_back(o.get());
    }
    return out;
}

void EngineAccess::ForEachLive(uint32_t hookBit, const std::function<void(Behaviour&)>& fn) {
    // Behaviours added during the walk wait for the next one.
    auto& list = Internal::Get().Hooked(hookBit);
    const size_t count = list.size();
    // Walks by index because Attach may grow the list during a call and move its storage.
    for (size_t i = 0; i < count; ++i) {
        // Tests live alone, so a behaviour still waiting for its first frame is called too.
        if (list[i]->live) fn(*list[i]);
    }
}

void EngineAccess::SetSceneSource(std::unique_ptr<SceneSource> source) {
    Internal::Get().sceneSource = std::move(source);
}

EngineAccess::SceneSource* EngineAccess::GetSceneSource() { return Internal::Get().sceneSource.get(); }

// ---- Components joining an object --------------------------------------------------

Component& detail::AttachComponent(SceneObject& owner, std::unique_ptr<Component> component, const TypeDesc& type,
                                   uint32_t hookMask) {
    return Internal::Attach(owner, std::move(component), type, hookMask);
}

Component& Internal::Attach(SceneObject& owner, std::unique_ptr<Component> component, const TypeDesc& type,
                            uint32_t hookMask) {
    auto& e = Internal::Get();
    Component& c = *component;
    c.owner = &owner;
    c.type = &type;
    c.hookMask = hookMask;
    owner.components.push_back(std::move(component));
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        e.behaviours.push_back(b);
        for (int bit = 0; bit < kHookCount; ++bit) {
            // Bit n selects list n: a mask of 5 puts the behaviour in lists 0 and 2.
            if (hookMask & (1u << bit)) e.hookLists[bit].push_back(b);
        }
    }
    // On a sleeping or inactive owner the hooks wait until WakeObjects reaches the component.
    if (owner.awake && owner.activeInHierarchy) {
        c.created = true;
        c.OnCreate();
        Internal::MakeLive(c);
    }
    return c;
}

}  // namespace hg

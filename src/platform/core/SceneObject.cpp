/*
 * Builds, links, searches, copies and retires the objects of the scene tree. Creating and copying
 * both build objects asleep and then wake them through EngineAccess, so hierarchy work waits until
 * a tree is complete. On awake objects, changes of parent or active flag end in
 * Internal::RefreshHierarchy. Destroying only marks an object or component and queues it; the
 * searches here skip marked items from that moment on.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/internal/EngineImpl.h"
#include "platform/core/EventList.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace hg {

using Internal = EngineAccess::Internal;

SceneObject::SceneObject() = default;
// Popping one at a time fixes the order, which the vector's own destructor does not promise.
SceneObject::~SceneObject() {
    // Components go in reverse order of joining; the Transform last.
    while (!components.empty()) components.pop_back();
}

SceneObject& SceneObject::Create(std::string objectName, SceneObject* parentObject) {
    SceneObject& o = EngineAccess::CreateAsleep(std::move(objectName), parentObject);
    EngineAccess::Wake({&o});
    return o;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    // An object still being built, or a template, only stores the flag; no hierarchy refresh runs
    // for it.
    if (!awake || isTemplate) return;
    Internal::RefreshHierarchy(*this);
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPose) {
    if (newParent == parent || newParent == this) return;
    // A descendant as parent would close a loop, and the walks up the parent chain in Root and
    // IsDescendantOf would not end.
    if (newParent && newParent->IsDescendantOf(*this)) {
        Log::Error("cannot make \"" + name + "\" a child of its own descendant \"" + newParent->name + "\"");
        return;
    }
    // The world pose depends on the old parent chain, so it is read before any link changes.
    Vec3 worldPosition = transform->Position();
    Quat worldRotation = transform->Rotation();
    Vec3 worldScale = transform->LossyScale();
    transform->CountWatchedChange();
    if (newParent) newParent->transform->CountWatchedChange();
    if (parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent = newParent;
    if (parent) parent->children.push_back(this);
    // The local values are untouched here, but under another parent they give a different world
    // pose.
    transform->WorldMoved();
    if (keepWorldPose) {
        transform->SetPosition(worldPosition);
        transform->SetRotation(worldRotation);
        Vec3 parentScale = parent ? parent->transform->LossyScale() : Vec3(1);
        // Local scale is world scale divided by the parent's, per axis: 6 under a parent of 2
        // becomes 3. Where the parent's axis is practically zero, the world value is kept instead
        // of dividing.
        auto safe = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : a; };
        transform->SetLocalScale(
            Vec3(safe(worldScale.x, parentScale.x), safe(worldScale.y, parentScale.y), safe(worldScale.z, parentScale.z)));
    }
    // For a copy still asleep the links are enough; CopyWithPose wakes the whole tree afterwards.
    if (!awake) return;
    Internal::RefreshHierarchy(*this);
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent) o = o->parent;
    return *o;
}

int SceneObject::SiblingIndex() const {
    if (!parent) return 0;
    auto& siblings = parent->children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The index counts places after this object has been taken out. With four siblings three remain,
// so 9 is clamped to 3, the last place. SetAsLastSibling relies on this clamp, since it passes the
// full count. Roots are left alone.
void SceneObject::SetSiblingIndex(int index) {
    if (!parent) return;
    parent->transform->CountWatchedChange();
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void SceneObject::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent ? parent->children.size() : 0)); }

// Takes one path part per round: "A/B" looks for A among the children, then B among A's children.
// The first live child with a matching name is final, so a second A is not tried when the first
// has no B. An empty path returns this object itself.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* child : at->children) {
            if (child->name == part && !child->beingDestroyed) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

// A child's whole subtree is searched before its next sibling, so a deep match under the first
// child wins over a direct second child. An object being destroyed hides everything under it.
SceneObject* SceneObject::FindDescendant(std::string_view childName) const {
    for (SceneObject* child : children) {
        if (child->beingDestroyed) continue;
        if (child->name == childName) return child;
        if (SceneObject* found = child->FindDescendant(childName)) return found;
    }
    return nullptr;
}

// Starts at the parent, so an object is not its own descendant; SetParent tests for itself
// separately.
bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent; o; o = o->parent) {
        if (o == &ancestor) return true;
    }
    return false;
}

Component* SceneObject::GetByType(const TypeDesc& type) const {
    for (const auto& c : components) {
        if (!c->pendingRemoval && c->type->IsA(type)) return c.get();
    }
    return nullptr;
}

std::vector<Component*> SceneObject::AllComponents() const {
    std::vector<Component*> out;
    for (const auto& c : components) {
        if (!c->pendingRemoval) out.push_back(c.get());
    }
    return out;
}

// The Transform, a component already queued and one owned by another object are silently ignored.
// The flag keeps a component from being queued twice.
void SceneObject::Remove(Component& component) {
    if (&component == transform || component.pendingRemoval || component.owner != this) return;
    component.pendingRemoval = true;
    Internal::Get().removalQueue.push_back(&component);
}

SceneObject* SceneObject::Find(std::string_view objectName) {
    // Entries in the object list can be empty, hence the null test before the other checks.
    for (const auto& o : Internal::Get().objects) {
        if (o && o->activeInHierarchy && !o->beingDestroyed && o->name == objectName) return o.get();
    }
    return nullptr;
}

SceneObject* SceneObject::FindWithTag(std::string_view objectTag) {
    for (const auto& o : Internal::Get().objects) {
        if (o && o->activeInHierarchy && !o->beingDestroyed && o->tag == objectTag) return o.get();
    }
    return nullptr;
}

std::vector<SceneObject*> SceneObject::FindAllWithTag(std::string_view objectTag) {
    std::vector<SceneObject*> out;
    for (const auto& o : Internal::Get().objects) {
        if (o && o->activeInHierarchy && !o->beingDestroyed && o->tag == objectTag) out.push_back(o.get());
    }
    return out;
}

// ---- Copies -----------------------------------------------------------------------

namespace {

using IdMap = std::unordered_map<uint64_t, ObjectId>;

// Packs both halves of an id into one number: slot 3, generation 2 gives 0x0000000300000002. Ids
// that share a slot but differ in generation stay distinct.
uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.slot) << 32) | id.generation; }

// Swaps references into the original for their counterparts in the copy, going down through nested
// lists and records. A reference missing from the map points outside the copied tree and is kept
// as it is.
Value Remap(const Value& v, const IdMap& map) {
    switch (v.Kind()) {
        case ValueKind::Ref: {
            ObjectId id = v.ToRef().Value();
            auto it = map.find(Key(id));
            return it == map.end() ? v : Value(it->second);
        }
        case ValueKind::List: {
            ValueList items;
            for (const Value& item : *v.ToList().Value()) items.push_back(Remap(item, map));
            return Value(std::move(items));
        }
        case ValueKind::Record: {
            ValueRecord fields;
            for (const auto& [k, item] : *v.ToRecord().Value()) fields.emplace_back(k, Remap(item, map));
            return Value(std::move(fields));
        }
        default: return v;
    }
}

// Carries the results of the first copy pass to the second: which original id became which new id,
// and which component pairs still need their fields copied.
struct CopyPlan {
    IdMap map;
    std::vector<std::pair<const Component*, Component*>> components;
};

// First pass: creates the objects and components and records them in the plan, without component
// field values. Those wait because a field may refer to a part of the tree that has not been
// copied yet.
SceneObject& CopyTree(const SceneObject& original, SceneObject* parent, CopyPlan& plan) {
    SceneObject& copy = EngineAccess::CreateAsleep(original.Name(), parent);
    copy.SetTag(original.Tag());
    copy.SetLayer(original.Layer());
    EngineAccess::SetActiveSelfAsleep(copy, original.ActiveSelf());
    const Transform& from = original.GetTransform();
    Transform& to = copy.GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    plan.map[Key(original.Id())] = copy.Id();
    plan.map[Key(from.Id())] = to.Id();
    for (Component* c : original.AllComponents()) {
        // The new object already has its own Transform, whose local pose was set above.
        if (c == &from) continue;
        if (!c->Type().CanCreate()) {
            Log::Error("cannot copy a " + c->Type().Name() + " on \"" + original.Name() +
                       "\": the type is not registered as creatable");
            continue;
        }
        Component& made = c->Type().AddTo(copy);
        plan.map[Key(c->Id())] = made.Id();
        plan.components.emplace_back(c, &made);
    }
    for (SceneObject* child : original.Children()) {
        if (!child->IsBeingDestroyed()) CopyTree(*child, &copy, plan);
    }
    return copy;
}

SceneObject& CopyWithPose(const SceneObject& original, SceneObject* parent, const Vec3* position, const Quat* rotation) {
    CopyPlan plan;
    // Built as a root and attached later, so copying into the original's own tree does not grow
    // the child lists that CopyTree is walking.
    SceneObject& copy = CopyTree(original, nullptr, plan);
    // Second pass: every counterpart now exists, so references can be remapped. A field that
    // refuses its value is logged and the rest are still copied.
    for (auto [from, to] : plan.components) {
        for (const FieldDesc* f : from->Type().AllFields()) {
            Value v = Remap(f->get(static_cast<const Object*>(from)), plan.map);
            auto r = f->set(static_cast<Object*>(to), v);
            if (!r) {
                Log::Error("copy of \"" + original.Name() + "\": " + from->Type().Name() + "." + f->name + " " +
                           r.ErrorMessage());
            }
        }
    }
    // Keeps the local pose, so the copy sits under its new parent as the original sits under its
    // own. A given position and rotation are world values and must follow, or attaching would
    // shift them.
    if (parent) copy.SetParent(parent, false);
    if (position) copy.GetTransform().SetPosition(*position);
    if (rotation) copy.GetTransform().SetRotation(*rotation);
    // Waking comes last so that OnCreate and OnEnable see the finished fields, parent and pose.
    EngineAccess::Wake({&copy});
    return copy;
}

}  // namespace

SceneObject& SceneObject::Copy(const SceneObject& original, SceneObject* parentObject) {
    return CopyWithPose(original, parentObject, nullptr, nullptr);
}

SceneObject& SceneObject::Copy(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parentObject) {
    return CopyWithPose(original, parentObject, &position, &rotation);
}

// With a delay, the id and due time are stored: 2 seconds asked at game time 10 fall due at 12.
// Otherwise a scene object is marked and queued once, and a component goes through its owner's
// Remove, which refuses the Transform.
void SceneObject::Destroy(Object& object, float delaySeconds) {
    auto& e = Internal::Get();
    if (delaySeconds > 0) {
        e.delayedDestroys.push_back({object.Id(), e.gameTime + delaySeconds});
        return;
    }
    if (auto* o = dynamic_cast<SceneObject*>(&object)) {
        if (o->beingDestroyed) return;
        o->beingDestroyed = true;
        e.destroyQueue.push_back(o->Id());
        return;
    }
    if (auto* c = dynamic_cast<Component*>(&object)) c->Owner().Remove(*c);
}

// The flag is stored on the root and read back from there, so an object moved to another tree
// follows its new root's flag.
void SceneObject::KeepAcrossLoads() { Root().keptAcrossLoads = true; }

bool SceneObject::IsKeptAcrossLoads() const {
    const SceneObject* o = this;
    while (o->parent) o = o->parent;
    return o->keptAcrossLoads;
}

// Writing activeSelf by name goes through SetActive, so it refreshes the hierarchy just as a
// direct call does.
void SceneObject::Describe(TypeInfo<SceneObject>& t) {
    t.property("name", &SceneObject::Name, &SceneObject::SetName)
        .property("tag", &SceneObject::Tag, &SceneObject::SetTag)
        .property("layer", &SceneObject::Layer, &SceneObject::SetLayer)
        .property("activeSelf", &SceneObject::ActiveSelf, &SceneObject::SetActive)
        .method("SetActive", &SceneObject::SetActive)
        .method("SetAsLastSibling", &SceneObject::SetAsLastSibling);
}
HG_REGISTER_TYPE(SceneObject)

}  // namespace hg

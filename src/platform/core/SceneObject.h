#pragma once
// SceneObject: a named object in the scene with a tag, a layer, an active flag,
// a parent and children, a Transform and components it owns.
//
// Lifetime: objects belong to the running engine. Destroy removes one at the end
// of the frame (its children and components with it); Refs to it read empty from
// then on. A scene load replaces every object not kept across loads.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

class TypeDesc;
template <class T>
const TypeDesc& TypeDescOf();
template <class T>
class TypeInfo;

namespace detail {
template <class T>
uint32_t HookMaskOf();
Component& AttachComponent(SceneObject& owner, std::unique_ptr<Component> component,
                           const TypeDesc& type, uint32_t hookMask);
}  // namespace detail

class SceneObject final : public Object {
public:
    // A new active object in the running engine, as the last child of `parent`.
    static SceneObject& Create(std::string name = "Object", SceneObject* parent = nullptr);
    ~SceneObject() override;

    const std::string& Name() const override { return name; }
    void SetName(std::string newName) { name = std::move(newName); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string newTag) { tag = std::move(newTag); }
    bool CompareTag(std::string_view t) const { return tag == t; }
    int Layer() const { return layer; }  // 0..31
    void SetLayer(int newLayer) { layer = newLayer; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    // Returns after every object it woke has had OnCreate and OnEnable, or after
    // every behaviour it silenced has had OnDisable and lost its routines.
    void SetActive(bool active);

    Transform& GetTransform() const { return *transform; }
    SceneObject* Parent() const { return parent; }
    const std::vector<SceneObject*>& Children() const { return children; }
    // Moves this object under `newParent` (nullptr: a root), keeping its world pose
    // or its local pose.
    void SetParent(SceneObject* newParent, bool keepWorldPose = true);
    SceneObject& Root();
    // Place among the parent's children (roots keep their creation order); UI draws
    // later siblings on top.
    int SiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // A descendant by relative path "Child/Grandchild", inactive ones included.
    SceneObject* FindChild(std::string_view path) const;
    // The first descendant (depth first, inactive included) with this name.
    SceneObject* FindDescendant(std::string_view childName) const;
    bool IsDescendantOf(const SceneObject& ancestor) const;

    // A template object lives outside the scene: it is never active, never found by
    // name or tag, and only serves as the original of copies.
    bool IsTemplate() const { return isTemplate; }

    template <class T>
    T& Add() {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T&>(detail::AttachComponent(*this, std::make_unique<T>(), TypeDescOf<T>(),
                                                      detail::HookMaskOf<T>()));
    }
    template <class T>
    T* Get() const {
        for (const auto& c : components) {
            if (c->pendingRemoval) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        VisitOwn<T>([&](T* t) { out.push_back(t); return true; });
        return out;
    }
    // The same into the caller's buffer, allocating nothing: the first components, as
    // many as fit. Returns how many it wrote.
    template <class T>
    int GetAll(std::span<T*> out) const {
        size_t n = 0;
        if (!out.empty()) VisitOwn<T>([&](T* t) { out[n++] = t; return n < out.size(); });
        return static_cast<int>(n);
    }
    // Searches this object, then its descendants depth first; inactive objects only
    // when asked (this object itself is always searched).
    template <class T>
    T* GetInChildren(bool includeInactive = false) const {
        if (T* t = Get<T>()) return t;
        for (SceneObject* child : children) {
            if (!includeInactive && !child->activeInHierarchy) continue;
            if (T* t = child->GetInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitInChildren<T>([&](T* t) { out.push_back(t); return true; }, includeInactive);
        return out;
    }
    // The same into the caller's buffer, allocating nothing: the first components in
    // that order, as many as fit. Returns how many it wrote.
    template <class T>
    int GetAllInChildren(std::span<T*> out, bool includeInactive = false) const {
        size_t n = 0;
        if (!out.empty()) {
            VisitInChildren<T>([&](T* t) { out[n++] = t; return n < out.size(); }, includeInactive);
        }
        return static_cast<int>(n);
    }
    // Searches this object, then its ancestors.
    template <class T>
    T* GetInParent() const {
        for (const SceneObject* o = this; o; o = o->parent) {
            if (T* t = o->Get<T>()) return t;
        }
        return nullptr;
    }
    // The first component whose type is `type` or derives from it.
    Component* GetByType(const TypeDesc& type) const;
    std::vector<Component*> AllComponents() const;
    // Calls fn(Component&) for each component present when the walk began.
    template <class F>
    void ForEachComponent(F fn) const {
        const size_t count = components.size();
        for (size_t i = 0; i < count && i < components.size(); ++i) {
            if (!components[i]->pendingRemoval) fn(*components[i]);
        }
    }
    // Removes one component at the end of the frame (never the Transform).
    void Remove(Component& component);

    // Active objects of the running scene (survivors included), in scene order.
    static SceneObject* Find(std::string_view objectName);
    static SceneObject* FindWithTag(std::string_view objectTag);
    static std::vector<SceneObject*> FindAllWithTag(std::string_view objectTag);

    // A deep copy of `original` and its children. References inside the copy that
    // pointed into the original now point to the matching parts of the copy.
    // The copy gets OnCreate and OnEnable at once and OnFirstFrame before its first
    // frame update.
    static SceneObject& Copy(const SceneObject& original, SceneObject* parent = nullptr);
    static SceneObject& Copy(const SceneObject& original, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    // Removes a scene object or a component at the end of the frame, or after
    // `delaySeconds` of game time.
    static void Destroy(Object& object, float delaySeconds = 0);

    // Keeps this object's root and everything under it across scene loads.
    void KeepAcrossLoads();
    bool IsKeptAcrossLoads() const;
    // The usual singleton rule: the first instance keeps itself across loads and
    // becomes `instance`; a later one destroys its own object and returns false.
    template <class T>
    static bool KeepFirstInstance(Ref<T>& instance, T& self) {
        if (instance && instance.Get() != &self) {
            Destroy(self.Owner());
            return false;
        }
        instance = Ref<T>(self);
        self.Owner().KeepAcrossLoads();
        return true;
    }

    static void Describe(TypeInfo<SceneObject>& t);

private:
    friend struct EngineAccess;
    SceneObject();

    // Calls visit(T*) for each of this object's components of type T until it returns false;
    // false when it was stopped.
    template <class T, class Visit>
    bool VisitOwn(Visit&& visit) const {
        for (const auto& c : components) {
            if (c->pendingRemoval) continue;
            if (auto* t = dynamic_cast<T*>(c.get()); t && !visit(t)) return false;
        }
        return true;
    }
    template <class T, class Visit>
    bool VisitInChildren(Visit&& visit, bool includeInactive) const {
        if (!VisitOwn<T>(visit)) return false;
        for (SceneObject* child : children) {
            if (!includeInactive && !child->activeInHierarchy) continue;
            if (!child->VisitInChildren<T>(visit, includeInactive)) return false;
        }
        return true;
    }

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool isTemplate = false;
    bool keptAcrossLoads = false;
    bool awake = false;  // false while a load or copy is still being built
    SceneObject* parent = nullptr;
    std::vector<SceneObject*> children;
    std::vector<std::unique_ptr<Component>> components;  // [0] is the Transform
    Transform* transform = nullptr;
    uint64_t order = 0;  // creation order: behaviours run in this order
};

template <class T>
T* Component::Get() const {
    return owner->Get<T>();
}

namespace detail {
template <class T>
void FinishComponentDesc(TypeInfo<T>& info) {
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T> ||
                  std::is_same_v<T, Transform>) {
        info.SetComponent(nullptr);
    } else {
        info.SetComponent([](SceneObject& owner) -> Component& { return owner.Add<T>(); });
    }
}
}  // namespace detail

}  // namespace hg

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

#pragma once
// Component: a part attached to one scene object, which owns it. Components
// get lifecycle calls from the engine (see Behaviour for their timing):
// OnCreate once, OnEnable/OnDisable whenever they become live or stop being
// live, and OnDestroy when they go.
#include <cstdint>
#include <string>

#include "platform/core/Object.h"

namespace hg {

class SceneObject;
class Transform;
class TypeDesc;
template <class T>
class TypeInfo;

class Component : public Object {
public:
    SceneObject& Owner() const { return *owner; }
    Transform& GetTransform() const;
    const std::string& Name() const override;
    const TypeDesc& Type() const { return *type; }

    // Enabled and its object active in the hierarchy.
    bool IsLive() const { return live; }

    template <class T>
    T* Get() const;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    static void Describe(TypeInfo<Component>& t);

protected:
    Component() = default;
    bool enabled = true;  // a plain component is always enabled; behaviours switch it

private:
    friend class SceneObject;
    friend struct EngineAccess;

    SceneObject* owner = nullptr;
    const TypeDesc* type = nullptr;
    uint32_t hookMask = 0;        // which hooks the concrete type overrides
    bool created = false;         // OnCreate has run
    bool live = false;            // OnEnable delivered, OnDisable not yet
    bool firstFrameDone = false;  // OnFirstFrame has run
    bool pendingRemoval = false;
};

}  // namespace hg

#include "platform/core/SceneObject.h"

#pragma once
// Environment: the environment object that outlives its scene. The first one loaded
// is kept across every scene load until the app closes; any later one destroys itself
// before its first frame.
#include "platform/core/Core.h"

namespace hg {

class Environment : public Behaviour {
public:
    static inline Ref<SceneObject> _instance;  // the surviving environment object

    void OnFirstFrame() override;

    static void Describe(TypeInfo<Environment>& t);
};

}  // namespace hg

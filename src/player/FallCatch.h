#pragma once
// FallCatch: on the player. A player that ends up below `killHeight` (fallen off the
// world) loses all its health, so the controller's next health check kills it and the
// level fails as on any death.
#include "platform/core/Core.h"

namespace hg {

class FallCatch : public Behaviour {
public:
    float killHeight = -20;  // world height, scene units

    void OnPhysicsStep() override;

    static void Describe(TypeInfo<FallCatch>& t);
};

}  // namespace hg

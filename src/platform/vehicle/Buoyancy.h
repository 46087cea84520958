#pragma once
// Buoyancy: water holding up the Rigidbody on its object, as simple forces each physics
// step. The part of the body's `depth` below `waterLevel` (measured up from the object's
// origin) lifts it by that fraction of `lift` times its weight, and slows its moving and
// turning by the same fraction: with a lift of 2 it floats half sunk. Bobbing up and down
// dies out within a second or two.
#include "platform/core/Core.h"

namespace hg {

class Buoyancy final : public Behaviour {
public:
    float waterLevel = 0;    // world height of the water's surface
    float depth = 0.4f;      // scene units of the body, up from its origin, that can sink
    float lift = 2;          // times the body's weight, fully sunk
    float waterDrag = 1;     // per second, slowing movement while in the water
    float waterAngularDrag = 2;  // per second, slowing turning while in the water

    // 0 clear of the water .. 1 fully under.
    float Submerged() const;

    void OnPhysicsStep() override;

    static void Describe(TypeInfo<Buoyancy>& t);
};

}  // namespace hg

#pragma once
// RollingWheels: on a vehicle's body, turns its wheels about their local X axes (the
// axles) as wheels of `radius` roll without slipping: by how far the body went along
// its own forward since the last frame. A wheel's local rotation is the spin alone. A
// jump while the body was inactive (a car sent back to the start of its lane) turns
// nothing.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

class Transform;

class RollingWheels final : public Behaviour {
public:
    float radius = 0.35f;                // scene units, above 0
    std::vector<Ref<Transform>> wheels;  // an empty entry is skipped

    void OnEnable() override;
    void OnAfterFrame() override;

    float SpinDegrees() const { return spin; }  // in [0, 360)

    static void Describe(TypeInfo<RollingWheels>& t);

private:
    bool placed = false;  // lastPosition holds a position of this activation
    Vec3 lastPosition{0};
    float spin = 0;
};

}  // namespace hg

#pragma once
// RollingWheel: turns its object about its local X axis (the axle) as a wheel of
// `radius` rolls without slipping: by how far the object went along its parent's
// forward since the last frame. Its local rotation is the spin alone. A jump while it
// was inactive (a car sent back to the start of its lane) turns nothing.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

class RollingWheel final : public Behaviour {
public:
    float radius = 0.35f;  // scene units, above 0

    void OnEnable() override;
    void OnAfterFrame() override;

    float SpinDegrees() const { return spin; }  // in [0, 360)

    static void Describe(TypeInfo<RollingWheel>& t);

private:
    bool placed = false;  // lastPosition holds a position of this activation
    Vec3 lastPosition{0};
    float spin = 0;
};

}  // namespace hg

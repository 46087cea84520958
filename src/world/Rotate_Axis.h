#pragma once
// Rotate_Axis: a pose trigger. While armed, a character whose object's name contains
// "Cousin" entering it takes the local Euler angles (x, y, z) and its rigidbody turns
// kinematic. Nothing else reacts.
#include "platform/core/Core.h"

namespace hg {

class Rotate_Axis : public Behaviour {
public:
    float x = 0, y = 0, z = 0;    // degrees
    bool changeRotation = false;  // armed

    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeInfo<Rotate_Axis>& t);
};

}  // namespace hg

#pragma once
// Collision: what a behaviour's OnCollisionEnter / OnCollisionExit receives. It is
// valid for the duration of the call; keep copies of its Refs, not of the struct's
// address.
#include <array>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vec3 point{0};       // world space, between the two surfaces
    Vec3 normal{0};      // unit, pointing from the other collider toward this one
    float separation = 0;  // negative while the shapes overlap
};

struct Collision {
    static constexpr int kMaxContacts = 4;

    Ref<Collider> collider;    // the other collider
    Ref<Rigidbody> rigidbody;  // the other collider's rigidbody; empty when it is static
    // This side's velocity minus the other's as they met (exit: as they parted), m/s.
    Vec3 relativeVelocity{0};
    Vec3 normal{0};  // of the deepest contact; zero on exit
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;  // empty on exit

    // The other collider's object. Call only while `collider` is set.
    SceneObject& Object() const;
};

}  // namespace hg

#pragma once
// Rigidbody: makes its object move under physics. The colliders on its object and on
// its descendants (down to the next Rigidbody) make up its shape.
//
// Dynamic bodies are moved by the simulation: after each physics step the body's pose
// is written to its object's Transform. Setting that Transform by hand teleports the
// body on the next step, keeping its velocity. Kinematic bodies are moved only by
// their Transform or by MovePosition / MoveRotation; they push dynamic bodies and
// are not pushed. Settings (mass, drag, isKinematic, ...) may change at any time and
// take effect on the next physics step.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

enum class ForceMode {
    Force = 0,           // newtons, spread over the physics step (continuous push)
    Impulse = 1,         // newton seconds, at once
    VelocityChange = 2,  // metres per second added at once, whatever the mass
    Acceleration = 5,    // metres per second squared over the step, whatever the mass
};

// Axes along which a body may not move or about which it may not turn (world axes).
// Combine with |. Upright characters freeze rotation about X and Z.
enum class RigidbodyConstraints {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<int>(set) & static_cast<int>(flags)) == static_cast<int>(flags);
}

class Rigidbody final : public Component {
public:
    float mass = 1.0f;          // kilograms, > 0
    float drag = 0.0f;          // slows linear motion, per second; 0 none
    float angularDrag = 0.05f;  // slows turning, per second
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Sweeps the body along each step's motion so a fast one (a thrown blade, a grenade)
    // meets what lies in its path instead of passing through it. Read when the body
    // joins the world or its shape, mass or kind changes.
    bool continuousCollisionDetection = false;

    // Metres per second, world space; a kinematic body has the velocity of its last move.
    // Setting it does nothing to a kinematic body.
    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    // Radians per second about each world axis.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 velocity);

    // Pushes the body through its centre of mass (world space). Nothing for a kinematic body.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // The same with `force` in the object's local frame.
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Turns the body: newton metres (or their impulse / velocity-change forms) about world axes.
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // Moves a kinematic body to `position` over the next physics step, so that it pushes
    // what is in its way; a dynamic body is teleported there instead.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    // A body at rest falls asleep and costs nothing until something touches or moves it.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

    static void Describe(TypeInfo<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    // Used while the body is not in a running world (inactive, or before the first step).
    Vec3 storedVelocity{0};
    Vec3 storedAngularVelocity{0};
    int slot = -1;  // its entry in the running physics world while active
};

HG_ENUM_NAMES(ForceMode, {"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5})
HG_ENUM_NAMES(RigidbodyConstraints, {"None", 0}, {"FreezePositionX", 2}, {"FreezePositionY", 4},
              {"FreezePositionZ", 8}, {"FreezeRotationX", 16}, {"FreezeRotationY", 32}, {"FreezeRotationZ", 64},
              {"FreezePosition", 14}, {"FreezeRotation", 112}, {"FreezeAll", 126})

}  // namespace hg

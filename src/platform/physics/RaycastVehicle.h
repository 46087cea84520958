#pragma once
// RaycastVehicle: a car's running gear on a dynamic Rigidbody. Each wheel is a ray cast
// down from its mount: a spring holds the chassis off what the ray meets, the tyre grips
// it with friction, and the wheel takes engine force, brake force and a steering angle.
// The vehicle steps with the running physics world, inside each physics step, while it
// exists and its chassis is a dynamic body in that world; a kinematic or inactive
// chassis leaves it idle. Triggers and the chassis's own colliders are not ground.
#include <memory>
#include <span>

#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"

namespace hg {

struct WheelMount {
    Vec3 point{0};               // the top of the suspension, in the chassis object's frame
    float radius = 0.35f;        // scene units
    float restLength = 0.3f;     // the spring's length at rest; the wheel hangs this far below `point`
};

struct Suspension {
    float stiffness = 30;          // spring force per unit of compression and of chassis mass
    float compressionDamping = 4.4f;
    float relaxationDamping = 2.3f;
    float maxTravel = 0.3f;        // the spring's longest compression, scene units
    float frictionSlip = 2.5f;     // tyre grip; higher holds the road harder
    float rollInfluence = 0.1f;    // 0 keeps the chassis level in curves, 1 lets it roll fully
};

// A wheel as the last physics step left it, in the chassis object's frame.
struct WheelPose {
    Vec3 localPosition{0};
    Quat localRotation{1, 0, 0, 0};  // steering and spin
    bool onGround = false;
};

class RaycastVehicle {
public:
    // Takes effect from the next physics step of the running world; with no world
    // running the vehicle stays idle.
    RaycastVehicle(Rigidbody& chassis, std::span<const WheelMount> wheels, const Suspension& suspension);
    ~RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;

    int WheelCount() const;
    // Out-of-range wheels are ignored. Forces in newtons; a positive engine force drives
    // forward (+Z of the chassis), a negative one backward.
    void SetEngineForce(int wheel, float newtons);
    void SetBrake(int wheel, float newtons);
    void SetSteering(int wheel, float degrees);  // positive turns right

    WheelPose Wheel(int wheel) const;
    // Metres per second along the chassis's forward; negative while reversing.
    float ForwardSpeed() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

}  // namespace hg

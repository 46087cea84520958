#pragma once
// VehicleController: drives the car its object is. The object's Rigidbody is the chassis,
// carried on raycast wheels (see RaycastVehicle); each physics step the controller takes
// the throttle and steering axes and the held drive buttons, turns the front wheels
// toward the steering, drives the rear wheels and brakes all four. Each frame it poses
// the wheel objects, so they turn with the steering and spin as the car rolls.
//
// The wheels are read when the controller is enabled: each wheel object, a child of the
// car, hangs at its spring's rest length below its mount. Disabling the controller
// takes the running gear away (a parked car carries nothing).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/RaycastVehicle.h"

namespace hg {

class VehicleController final : public Behaviour {
public:
    std::vector<Ref<Transform>> frontWheels;  // steered; children of this object
    std::vector<Ref<Transform>> rearWheels;   // driven
    float wheelRadius = 0.35f;                // scene units
    float suspensionRestLength = 0.4f;
    float suspensionStiffness = 30;
    float suspensionDamping = 2.3f;
    float frictionSlip = 2.5f;
    float maxEngineForce = 4000;  // newtons over the driven wheels at full throttle
    float maxBrakeForce = 3000;   // newtons per wheel with the brake held
    float rollingBrake = 300;     // newtons per wheel while neither throttle nor brake is held
    float maxSteerAngle = 30;     // degrees
    float steerSpeed = 120;       // degrees per second of game time toward the steering input
    std::string throttleAxis = "Vertical";  // forward positive
    std::string steerAxis = "Horizontal";   // right positive

    // Held inputs from on-screen or mapped buttons, -1..1 (brake 0..1); each adds to its
    // axis, and the sum is held to -1..1. They stay until set again (a release sets 0).
    void Throttle(float amount);
    void Steer(float amount);
    void Brake(float amount);

    float Speed() const;       // metres per second forward; negative reversing; 0 without wheels
    float SteerAngle() const { return steerAngle; }  // degrees, right positive
    int WheelsOnGround() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnPhysicsStep() override;
    void OnFrame() override;

    static void Describe(TypeInfo<VehicleController>& t);

private:
    std::vector<Ref<Transform>> Wheels() const;
    std::unique_ptr<RaycastVehicle> vehicle;
    std::vector<Vec3> restPositions;  // each wheel's local position when first read
    float heldThrottle = 0;
    float heldSteer = 0;
    float heldBrake = 0;
    float steerAngle = 0;
};

}  // namespace hg

/*
 * Builds a RaycastVehicle when enabled, feeds it steering, engine force and brakes each physics
 * step, and copies its wheel poses to the wheel objects each frame. Wheels share one index order
 * throughout, front ones first and then rear ones, and the steering, drive and pose loops depend
 * on it. While there is no vehicle, steps and frames do nothing.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace hg {

// Each call replaces the held value rather than adding to it; the axis is added in OnPhysicsStep.
void VehicleController::Throttle(float amount) { heldThrottle = std::clamp(amount, -1.0f, 1.0f); }
void VehicleController::Steer(float amount) { heldSteer = std::clamp(amount, -1.0f, 1.0f); }
void VehicleController::Brake(float amount) { heldBrake = std::clamp(amount, 0.0f, 1.0f); }

float VehicleController::Speed() const { return vehicle ? vehicle->ForwardSpeed() : 0; }

int VehicleController::WheelsOnGround() const {
    if (!vehicle) return 0;
    int n = 0;
    for (int i = 0; i < vehicle->WheelCount(); ++i) n += vehicle->Wheel(i).onGround ? 1 : 0;
    return n;
}

std::vector<Ref<Transform>> VehicleController::Wheels() const {
    std::vector<Ref<Transform>> all = frontWheels;
    all.insert(all.end(), rearWheels.begin(), rearWheels.end());
    return all;
}

void VehicleController::OnEnable() {
    Rigidbody* chassis = Get<Rigidbody>();
    if (!chassis) return;
    const std::vector<Ref<Transform>> wheels = Wheels();
    // OnFrame moves the wheel objects, so reading them again on a later enable would take a sprung
    // pose for the rest pose. The first reading is therefore kept until the number of wheels
    // changes. An empty wheel gets a zero position, which keeps the indices in line.
    if (restPositions.size() != wheels.size()) {
        restPositions.clear();
        for (const Ref<Transform>& w : wheels) restPositions.push_back(w ? w->LocalPosition() : Vec3(0));
    }
    std::vector<WheelMount> mounts;
    for (const Vec3& rest : restPositions) {
        // The mount sits one rest length above the wheel: a wheel resting at y 0.1 with length 0.4
        // is mounted at 0.5.
        mounts.push_back({rest + Vec3(0, suspensionRestLength, 0), wheelRadius, suspensionRestLength});
    }
    Suspension suspension;
    suspension.stiffness = suspensionStiffness;
    suspension.relaxationDamping = suspensionDamping;
    suspension.compressionDamping = suspensionDamping * 1.9f;
    suspension.frictionSlip = frictionSlip;
    vehicle = std::make_unique<RaycastVehicle>(*chassis, mounts, suspension);
    steerAngle = 0;
}

// Held inputs and rest positions outlast the vehicle and apply again at the next enable.
void VehicleController::OnDisable() { vehicle.reset(); }

void VehicleController::OnPhysicsStep() {
    if (!vehicle) return;
    const float throttle = std::clamp(Input::GetAxis(throttleAxis) + heldThrottle, -1.0f, 1.0f);
    const float steer = std::clamp(Input::GetAxis(steerAxis) + heldSteer, -1.0f, 1.0f);
    const float step = steerSpeed * Time::FixedDeltaTime();
    // Moves toward the wanted angle by at most one step. At 120 degrees per second and a 0.02 s
    // step that is 2.4 degrees, so full lock at 30 takes 13 steps.
    steerAngle += std::clamp(steer * maxSteerAngle - steerAngle, -step, step);

    const int front = static_cast<int>(frontWheels.size());
    const int driven = vehicle->WheelCount() - front;
    // A held brake wins, even under throttle: half held gives 1500 of 3000. Otherwise the rolling
    // brake acts only at exactly zero throttle, which includes an axis and a held input that
    // cancel out.
    const float brake = heldBrake > 0 ? heldBrake * maxBrakeForce : (throttle == 0 ? rollingBrake : 0);
    for (int i = 0; i < vehicle->WheelCount(); ++i) {
        const bool steered = i < front;
        vehicle->SetSteering(i, steered ? steerAngle : 0);
        // The engine force is shared out, so two rear wheels get 2000 each of 4000. Testing driven
        // avoids dividing by zero on a car with no rear wheels.
        vehicle->SetEngineForce(i, !steered && driven > 0 ? throttle * maxEngineForce / driven : 0);
        vehicle->SetBrake(i, brake);
    }
}

void VehicleController::OnFrame() {
    if (!vehicle) return;
    int index = 0;
    for (const auto* side : {&frontWheels, &rearWheels}) {
        for (const Ref<Transform>& wheel : *side) {
            // The index advances before the empty check, so a missing wheel object does not shift
            // the poses of those after it.
            const WheelPose pose = vehicle->Wheel(index++);
            if (!wheel) continue;
            wheel->SetLocalPosition(pose.localPosition);
            wheel->SetLocalRotation(pose.localRotation);
        }
    }
}

void VehicleController::Describe(TypeInfo<VehicleController>& t) {
    t.base<Behaviour>()
        .field("frontWheels", &VehicleController::frontWheels)
        .field("rearWheels", &VehicleController::rearWheels)
        .field("wheelRadius", &VehicleController::wheelRadius)
        .field("suspensionRestLength", &VehicleController::suspensionRestLength)
        .field("suspensionStiffness", &VehicleController::suspensionStiffness)
        .field("suspensionDamping", &VehicleController::suspensionDamping)
        .field("frictionSlip", &VehicleController::frictionSlip)
        .field("maxEngineForce", &VehicleController::maxEngineForce)
        .field("maxBrakeForce", &VehicleController::maxBrakeForce)
        .field("rollingBrake", &VehicleController::rollingBrake)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("steerSpeed", &VehicleController::steerSpeed)
        .field("throttleAxis", &VehicleController::throttleAxis)
        .field("steerAxis", &VehicleController::steerAxis)
        .method("Throttle", &VehicleController::Throttle)
        .method("Steer", &VehicleController::Steer)
        .method("Brake", &VehicleController::Brake);
}
HG_REGISTER_TYPE(VehicleController)

}  // namespace hg

/*
 * Turns the sunk fraction of the body into accelerations each physics step: lift against gravity,
 * drag on movement with an extra vertical part, and drag on turning. All three scale with that
 * fraction, so they fade in smoothly at the surface.
 */
#include "platform/vehicle/Buoyancy.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hg {

float Buoyancy::Submerged() const {
    // Keeps zero, negative and NaN depths out of the division. With depth 0.4 and the origin 0.1
    // below the water, the result is 0.25.
    if (!(depth > 0)) return 0;
    return std::clamp((waterLevel - GetTransform().Position().y) / depth, 0.0f, 1.0f);
}

void Buoyancy::OnPhysicsStep() {
    Rigidbody* body = Get<Rigidbody>();
    if (!body || body->isKinematic) return;
    const float under = Submerged();
    if (under <= 0) return;
    const PhysicsWorld* world = PhysicsWorld::Current();
    const Vec3 gravity = world ? world->Gravity() : Vec3(0, -9.81f, 0);
    body->AddForce(-gravity * (under * lift), ForceMode::Acceleration);
    // Bobbing is damped near critically for the lift's spring, so a dropped body settles
    // within a second or two instead of bouncing on the surface.
    const Vec3 velocity = body->Velocity();
    // Lift grows with depth like a spring of lift * g / depth per unit mass, and critical damping
    // is twice its root: the defaults give 2 * sqrt(49.05), about 14 per second. Submerged()
    // returns 0 unless depth is positive, so the early return above also protects this division.
    const float bob = 2 * std::sqrt(lift * std::abs(gravity.y) / depth);
    body->AddForce((-velocity * waterDrag - Vec3(0, velocity.y * bob, 0)) * under, ForceMode::Acceleration);
    body->AddTorque(-body->AngularVelocity() * (under * waterAngularDrag), ForceMode::Acceleration);
}

void Buoyancy::Describe(TypeInfo<Buoyancy>& t) {
    t.base<Behaviour>()
        .field("waterLevel", &Buoyancy::waterLevel)
        .field("depth", &Buoyancy::depth)
        .field("lift", &Buoyancy::lift)
        .field("waterDrag", &Buoyancy::waterDrag)
        .field("waterAngularDrag", &Buoyancy::waterAngularDrag);
}
HG_REGISTER_TYPE(Buoyancy)

}  // namespace hg

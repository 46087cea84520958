// Raycast vehicles: Bullet's raycast vehicle stepping as an action of the world, on the
// Bullet body of its chassis Rigidbody, looked up anew each step so a chassis that
// left the world and came back (deactivated, made kinematic and dynamic again) is
// driven again without anything held over from before.
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace hg {

namespace {
constexpr float kGravity = 9.81f;

// The closest solid hit that is not part of the chassis's own body.
struct GroundRay final : btCollisionWorld::ClosestRayResultCallback {
    GroundRay(const btVector3& from, const btVector3& to, int ownBody)
        : ClosestRayResultCallback(from, to), ownBody(ownBody) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->hasContactResponse() && object->getUserIndex2() != ownBody;
    }
    int ownBody;
};
}  // namespace

struct RaycastVehicle::Impl final : btActionInterface, btVehicleRaycaster {
    struct Control {
        float engine = 0;
        float brake = 0;
        float steering = 0;  // radians
    };

    PhysicsWorld::Impl* world = nullptr;  // null once that world is gone
    Ref<Rigidbody> chassis;
    std::vector<WheelMount> mounts;
    Suspension suspension;
    std::vector<Control> controls;
    std::vector<WheelPose> poses;
    float forwardSpeed = 0;
    int ownBody = -1;
    std::unique_ptr<btRaycastVehicle> vehicle;

    // Made for the chassis's Bullet body as it is now.
    void Build(PhysicsWorld::Impl::BodyEntry& body) {
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = suspension.stiffness;
        tuning.m_suspensionCompression = suspension.compressionDamping;
        tuning.m_suspensionDamping = suspension.relaxationDamping;
        tuning.m_maxSuspensionTravelCm = suspension.maxTravel * 100;
        tuning.m_frictionSlip = suspension.frictionSlip;
        const float mass = body.body->getInvMass() > 0 ? 1 / body.body->getInvMass() : 1;
        // The springs together carry up to three times the chassis's weight.
        tuning.m_maxSuspensionForce = 3 * mass * kGravity;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, body.body.get(), this);
        vehicle->setCoordinateSystem(0, 1, 2);
        for (const WheelMount& m : mounts) {
            // Mounts are given in the object's frame; Bullet's body may sit offset in it.
            const btVector3 point = body.offsetInverse * PhysicsWorld::Impl::ToBt(m.point);
            btWheelInfo& wheel = vehicle->addWheel(point, body.offsetInverse.getBasis() * btVector3(0, -1, 0),
                                                   body.offsetInverse.getBasis() * btVector3(-1, 0, 0),
                                                   m.restLength, m.radius, tuning, false);
            wheel.m_rollInfluence = suspension.rollInfluence;
        }
    }

    void updateAction(btCollisionWorld* collisionWorld, btScalar step) override {
        const Rigidbody* rb = chassis.Get();
        const int slot = rb ? PhysicsWorld::Impl::SlotOf(*rb) : -1;
        if (!world || slot < 0 || rb->isKinematic) return;
        PhysicsWorld::Impl::BodyEntry& body = world->bodies[slot];
        if (!body.inWorld) return;
        ownBody = slot;
        if (!vehicle || vehicle->getRigidBody() != body.body.get()) Build(body);
        bool pushed = false;
        for (int i = 0; i < vehicle->getNumWheels(); ++i) {
            vehicle->applyEngineForce(controls[i].engine, i);
            vehicle->setBrake(controls[i].brake * step, i);  // Bullet brakes by an impulse per step
            vehicle->setSteeringValue(controls[i].steering, i);
            pushed = pushed || controls[i].engine != 0;
        }
        if (pushed) body.body->activate(true);
        vehicle->updateAction(collisionWorld, step);

        const btTransform worldToObject = world->BodyObjectPose(body).inverse();
        for (int i = 0; i < vehicle->getNumWheels(); ++i) {
            // Posing the wheel again takes in this step's spin, and forgets its contact.
            const bool onGround = vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
            vehicle->updateWheelTransform(i, false);
            const btTransform local = worldToObject * vehicle->getWheelInfo(i).m_worldTransform;
            poses[i] = {PhysicsWorld::Impl::ToVec(local.getOrigin()), PhysicsWorld::Impl::ToQuat(local.getRotation()),
                        onGround};
        }
        forwardSpeed = vehicle->getCurrentSpeedKmHour() / 3.6f;
    }

    void debugDraw(btIDebugDraw*) override {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        GroundRay ray(from, to, ownBody);
        world->world.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        // Bullet's friction solve needs a body on the far side: a static collider is the
        // fixed body, which never moves.
        if (btRigidBody* ground = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject))) return ground;
        return &btTypedConstraint::getFixedBody();
    }
};

PhysicsWorld::Impl::VehicleList::~VehicleList() {
    for (RaycastVehicle::Impl* v : members) {
        world->removeAction(v);
        v->world = nullptr;
    }
}

RaycastVehicle::RaycastVehicle(Rigidbody& chassis, std::span<const WheelMount> wheels, const Suspension& suspension)
    : impl(std::make_unique<Impl>()) {
    impl->chassis = Ref<Rigidbody>(&chassis);
    impl->mounts.assign(wheels.begin(), wheels.end());
    impl->suspension = suspension;
    impl->controls.resize(wheels.size());
    impl->poses.resize(wheels.size());
    for (size_t i = 0; i < wheels.size(); ++i) {
        impl->poses[i].localPosition = wheels[i].point - Vec3(0, wheels[i].restLength, 0);
    }
    PhysicsWorld* running = PhysicsWorld::Current();
    if (!running) return;
    impl->world = &PhysicsWorld::Impl::Of(*running);
    impl->world->world.addAction(impl.get());
    impl->world->vehicles.members.push_back(impl.get());
}

RaycastVehicle::~RaycastVehicle() {
    if (!impl->world) return;
    impl->world->world.removeAction(impl.get());
    auto& members = impl->world->vehicles.members;
    members.erase(std::remove(members.begin(), members.end(), impl.get()), members.end());
}

int RaycastVehicle::WheelCount() const { return static_cast<int>(impl->mounts.size()); }

void RaycastVehicle::SetEngineForce(int wheel, float newtons) {
    if (wheel >= 0 && wheel < WheelCount() && std::isfinite(newtons)) impl->controls[wheel].engine = newtons;
}

void RaycastVehicle::SetBrake(int wheel, float newtons) {
    if (wheel >= 0 && wheel < WheelCount() && std::isfinite(newtons)) impl->controls[wheel].brake = newtons;
}

void RaycastVehicle::SetSteering(int wheel, float degrees) {
    if (wheel >= 0 && wheel < WheelCount() && std::isfinite(degrees)) {
        impl->controls[wheel].steering = glm::radians(degrees);
    }
}

WheelPose RaycastVehicle::Wheel(int wheel) const {
    if (wheel < 0 || wheel >= WheelCount()) return {};
    return impl->poses[wheel];
}

float RaycastVehicle::ForwardSpeed() const { return impl->forwardSpeed; }

}  // namespace hg

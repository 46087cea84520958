#pragma once
// PhysicsWorld: the running engine's physics, one per Engine (a Subsystem). It keeps
// the colliders and rigidbodies of the scene in a Bullet world and runs it:
//
// each physics step (0.02 s of game time, after every behaviour's OnPhysicsStep and
// the movers), it
//   1. picks up changed components and settings, and moves static colliders and
//      kinematic bodies whose Transforms moved (dynamic ones are teleported);
//   2. steps the simulation and writes each moving dynamic body's pose to its Transform;
//   3. delivers the step's contacts: every exit, then every enter, then every trigger
//      stay, each list in the order the colliders joined the world. Contacts are
//      found at the poses the step started from.
//
// Game code uses the components and Physics:: queries; this class is for the engine
// (the frame loop, the navigation bake, the renderer's debug view).
#include <memory>
#include <span>
#include <vector>

#include "platform/core/DebugDraw.h"
#include "platform/core/Math.h"
#include "platform/core/Subsystem.h"
#include "platform/physics/Collider.h"
#include "platform/assets/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace hg {

class PhysicsWorld final : public Subsystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running engine's physics world, or null when none runs.
    static PhysicsWorld* Current();

    void PhysicsStep(float seconds) override;

    // Every enabled, active collider, in the order they joined the world.
    std::vector<Collider*> Colliders() const;
    // Outlines of every collider: static ones green, triggers yellow, dynamic bodies
    // blue (grey while asleep), kinematic bodies magenta.
    void AppendDebugLines(std::vector<DebugLine>& lines) const;

    // The queries behind Physics:: (see Physics.h).
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask);
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask);
    int RaycastAll(Vec3 origin, Vec3 direction, std::span<RaycastHit> hits, float maxDistance, LayerMask mask);
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask);
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                    const Collider* ignored);
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask);
    int OverlapSphere(Vec3 center, float radius, std::span<Collider*> results, LayerMask mask);
    void SyncTransforms();
    Vec3 Gravity() const;
    void SetGravity(Vec3 gravity);

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;

    // Components join while enabled and active, and leave when they stop being so.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    // What a Rigidbody in the world asks of its Bullet body.
    Vec3 LinearVelocity(const Rigidbody& body);
    void SetLinearVelocity(Rigidbody& body, Vec3 velocity);
    Vec3 AngularVelocity(const Rigidbody& body);
    void SetAngularVelocity(Rigidbody& body, Vec3 velocity);
    void Push(Rigidbody& body, Vec3 amount, ForceMode mode, bool turn);
    void Move(Rigidbody& body, const Vec3* position, const Quat* rotation);
    bool IsSleeping(const Rigidbody& body);
    void SetSleeping(Rigidbody& body, bool sleeping);

    std::unique_ptr<Impl> impl;
};

}  // namespace hg

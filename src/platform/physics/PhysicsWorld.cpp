#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace hg {

namespace {

PhysicsWorld* currentWorld = nullptr;

constexpr Vec3 kDefaultGravity{0, -9.81f, 0};
// Two colliders touch while Bullet keeps contact points for them: from a little before
// their surfaces meet (its contact threshold, a centimetre or two) until they part by as much.
// Bullet's default collision margin; thin boxes get a smaller one so they keep their size.
constexpr float kBoxMargin = 0.04f;

// Which pairs Bullet tests at all. Every pair needs a body on one side: static
// colliders never meet each other, and kinematic bodies meet static ones only
// through a trigger.
enum Category : int {
    kSolidStatic = 1 << 0,     // a collider without a body
    kSolidKinematic = 1 << 1,  // a kinematic body, or a mesh carried by any body
    kSolidDynamic = 1 << 2,
    kTriggerStatic = 1 << 3,
    kTriggerBody = 1 << 4,  // a trigger carried by a body
    kAllCategories = (1 << 5) - 1,
};

int MaskOf(int category) {
    switch (category) {
        case kSolidStatic: return kSolidDynamic | kTriggerBody;
        case kSolidKinematic: return kSolidDynamic | kTriggerStatic | kTriggerBody;
        case kTriggerStatic: return kSolidKinematic | kSolidDynamic | kTriggerBody;
        default: return kAllCategories;
    }
}

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bit-for-bit equality, so a NaN set by mistake compares equal to itself and does not
// rebuild a shape every step.
bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool Same(Vec3 a, Vec3 b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }
bool Same(Quat a, Quat b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w); }

// A Transform chain from an object up to (not including) a stop object or the root:
// which objects lie on it and their Transforms' versions. A changed stamp means the
// object's pose relative to the stop may have changed.
struct Stamp {
    uint64_t structure = 0;
    uint64_t motion = 0;
    bool reached = true;  // the walk met the stop object
    friend bool operator==(const Stamp&, const Stamp&) = default;
};

uint64_t Mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }

Stamp StampOf(const SceneObject& object, const SceneObject* stop) {
    Stamp s;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (o == stop) return s;
        const Transform& t = o->GetTransform();
        const ObjectId id = t.Id();
        s.structure = Mix(s.structure, static_cast<uint64_t>(id.slot) << 32 | id.generation);
        s.motion = Mix(s.motion, t.Version());
    }
    s.reached = stop == nullptr;
    return s;
}

btTransform WorldPoseOf(const SceneObject& object) {
    const Transform& t = object.GetTransform();
    return ToBt(t.Position(), t.Rotation());
}

// What a collider's Bullet shape is made from, apart from the world scale.
struct ShapeKey {
    ColliderShape shape = ColliderShape::Box;
    bool isTrigger = false;
    Vec3 center{0};
    Vec3 size{0};
    float radius = 0;
    float height = 0;
    CapsuleAxis axis = CapsuleAxis::Y;
    uint32_t meshVersion = 0;

    bool SameAs(const ShapeKey& o) const {
        return shape == o.shape && isTrigger == o.isTrigger && Same(center, o.center) && Same(size, o.size) &&
               Same(radius, o.radius) && Same(height, o.height) && axis == o.axis && meshVersion == o.meshVersion;
    }
};

ShapeKey KeyOf(const Collider& c) {
    ShapeKey k;
    k.shape = c.Shape();
    k.isTrigger = c.isTrigger;
    k.center = c.center;
    switch (k.shape) {
        case ColliderShape::Box: k.size = static_cast<const BoxCollider&>(c).size; break;
        case ColliderShape::Sphere: k.radius = static_cast<const SphereCollider&>(c).radius; break;
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            k.radius = capsule.radius;
            k.height = capsule.height;
            k.axis = capsule.direction;
            break;
        }
        case ColliderShape::Mesh: k.meshVersion = static_cast<const MeshCollider&>(c).TrianglesVersion(); break;
    }
    return k;
}

// A mesh shape's triangles, scaled, kept alive as long as the shape reads them.
struct MeshData {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, Vec3 scale, std::unique_ptr<MeshData>& mesh) {
    mesh.reset();
    switch (c.Shape()) {
        case ColliderShape::Box: {
            const Vec3 half = static_cast<const BoxCollider&>(c).ScaledHalfExtents(scale);
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            box->setMargin(std::min({kBoxMargin, half.x, half.y, half.z}));
            return box;
        }
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(static_cast<const SphereCollider&>(c).ScaledRadius(scale));
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            const float radius = capsule.ScaledRadius(scale);
            const float length = capsule.ScaledCylinderLength(scale);
            switch (capsule.AxisIndex()) {
                case 0: return std::make_unique<btCapsuleShapeX>(radius, length);
                case 2: return std::make_unique<btCapsuleShapeZ>(radius, length);
                default: return std::make_unique<btCapsuleShape>(radius, length);
            }
        }
        case ColliderShape::Mesh: {
            const TriangleMesh& source = static_cast<const MeshCollider&>(c).Triangles();
            if (source.indices.empty()) return nullptr;
            mesh = std::make_unique<MeshData>();
            mesh->vertices.reserve(source.vertices.size());
            for (Vec3 v : source.vertices) mesh->vertices.push_back(v * scale);
            mesh->indices = source.indices;
            static_assert(sizeof(Vec3) == 3 * sizeof(btScalar));
            mesh->array = std::make_unique<btTriangleIndexVertexArray>(
                source.TriangleCount(), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(mesh->vertices.size()), &mesh->vertices[0].x, static_cast<int>(sizeof(Vec3)));
            return std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
        }
    }
    return nullptr;
}

// Bullet damps by (1 - d)^dt each step; our drag slows by 1 / (1 + drag * dt).
float DampingFor(float drag) {
    if (!(drag > 0)) return 0;
    const float dt = Time::kPhysicsStep;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

struct ColliderEntry {
    Collider* collider = nullptr;  // null: a free slot
    int body = -1;                 // the body it belongs to; -1 for a static collider
    bool resolve = false;          // queued: find its body again
    bool build = false;            // queued: make its Bullet part again
    ShapeKey key;                  // what `shape` was made from
    Vec3 scale{1};                 // the world scale `shape` was made for
    std::unique_ptr<MeshData> mesh;
    std::unique_ptr<btCollisionShape> shape;  // null while unbuilt, or for an empty mesh
    // Its own Bullet object: static colliders, and triggers and meshes carried by a body.
    // The other colliders of a body are part of the body's shape.
    std::unique_ptr<btCollisionObject> object;
    Stamp stamp;                                      // up to the root, or to the body's object
    ColliderPose pose;                                // a static collider's pose as Bullet has it
    btTransform local = btTransform::getIdentity();  // on a body: its pose in the body object's frame
};

struct BodySettings {
    float mass = 1;
    bool kinematic = false;
    float drag = 0;
    float angularDrag = 0;
    bool useGravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
};

struct BodyEntry {
    Rigidbody* rigidbody = nullptr;  // null: a free slot
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;  // when more than one collider makes the shape
    std::vector<int> solids;   // colliders making its shape, in compound child order
    std::vector<int> carried;  // colliders with their own objects that follow it
    // The Bullet body's frame in its object's frame: the one collider's pose when a
    // single collider makes the shape, else the object's own frame.
    btTransform offset = btTransform::getIdentity();
    btTransform offsetInverse = btTransform::getIdentity();
    bool inWorld = false;
    bool rebuild = false;  // queued
    bool movedThisStep = false;
    BodySettings applied;
    Stamp stamp;
    Vec3 scale{1};
    Vec3 velocityBeforeStep{0};
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
};

// Two colliders touching; `a` joined the world first.
struct Pair {
    uint64_t key = 0;  // a's serial << 32 | b's serial
    int a = -1;
    int b = -1;
    bool trigger = false;
    const btPersistentManifold* manifold = nullptr;  // only while gathering a step's contacts
};

enum class ContactKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

struct ContactEvent {
    ContactKind kind = ContactKind::TriggerEnter;
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<Rigidbody> bodyA;
    Ref<Rigidbody> bodyB;
    Vec3 velocityA{0};
    Vec3 velocityB{0};
    std::array<ContactPoint, Collision::kMaxContacts> points{};  // normals toward a
    int pointCount = 0;
};

// Keeps a body's own parts from meeting each other, on top of the category masks.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
            return false;
        }
        const int body0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex2();
        const int body1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex2();
        return body0 < 0 || body0 != body1;
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
    btEmptyShape emptyShape;

    // Bullet objects hold user indices into these: a collider object's user index is
    // its collider slot; every object of a body has the body slot as user index 2.
    std::vector<ColliderEntry> colliders;
    std::vector<int> freeColliders;
    std::vector<BodyEntry> bodies;
    std::vector<int> freeBodies;
    uint32_t nextSerial = 1;

    std::vector<int> resolveQueue;
    std::vector<int> buildQueue;
    std::vector<int> rebuildQueue;
    bool dirty = false;

    std::vector<Pair> active;    // touching after the last step, by key
    std::vector<Pair> touching;  // scratch for the step being gathered
    std::vector<ContactEvent> events;

    Impl() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(ToBt(kDefaultGravity));
    }

    ~Impl() {
        for (auto& b : bodies) TakeOut(b);
        for (auto& c : colliders) {
            if (c.object) world.removeCollisionObject(c.object.get());
        }
    }

    // ---- Registration and building -------------------------------------------------

    void QueueResolve(int slot) {
        ColliderEntry& e = colliders[slot];
        if (e.resolve) return;
        e.resolve = true;
        resolveQueue.push_back(slot);
        dirty = true;
    }
    void QueueBuild(int slot) {
        ColliderEntry& e = colliders[slot];
        if (e.build) return;
        e.build = true;
        buildQueue.push_back(slot);
        dirty = true;
    }
    void QueueRebuild(int slot) {
        BodyEntry& b = bodies[slot];
        if (b.rebuild) return;
        b.rebuild = true;
        rebuildQueue.push_back(slot);
        dirty = true;
    }

    void TakeOut(BodyEntry& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    const SceneObject* BodyObject(int body) const {
        return body >= 0 ? &bodies[body].rigidbody->Owner() : nullptr;
    }

    static bool IsSolidPart(const Collider& c) { return !c.isTrigger && c.Shape() != ColliderShape::Mesh; }

    // Removes what Bullet has of the collider and takes it off its body.
    void TearDown(int slot) {
        ColliderEntry& e = colliders[slot];
        if (e.object) {
            world.removeCollisionObject(e.object.get());
            e.object.reset();
        }
        if (e.body >= 0) {
            BodyEntry& b = bodies[e.body];
            if (std::erase(b.solids, slot) > 0) {
                // The body's shape points at this collider's shape: out of the world until rebuilt.
                TakeOut(b);
                QueueRebuild(e.body);
            }
            std::erase(b.carried, slot);
        }
        e.shape.reset();
        e.mesh.reset();
    }

    void EndContactsOf(int slot) {
        std::erase_if(active, [slot](const Pair& p) { return p.a == slot || p.b == slot; });
    }

    void Resolve(int slot) {
        ColliderEntry& e = colliders[slot];
        Rigidbody* rb = e.collider->AttachedRigidbody();
        const int body = rb && rb->slot >= 0 ? rb->slot : -1;
        if (body == e.body) return;
        TearDown(slot);
        e.body = body;
        QueueBuild(slot);
    }

    void Build(int slot) {
        ColliderEntry& e = colliders[slot];
        const int body = e.body;
        TearDown(slot);
        e.body = body;
        Collider& c = *e.collider;
        const ColliderPose pose = c.WorldPose();
        e.key = KeyOf(c);
        e.scale = pose.scale;
        e.pose = pose;
        e.stamp = StampOf(c.Owner(), BodyObject(body));
        e.shape = MakeShape(c, pose.scale, e.mesh);
        if (!e.shape) return;

        const btTransform worldPose = ToBt(pose.position, pose.rotation);
        if (body >= 0) {
            BodyEntry& b = bodies[body];
            e.local = WorldPoseOf(b.rigidbody->Owner()).inverseTimes(worldPose);
            if (IsSolidPart(c)) {
                b.solids.push_back(slot);
                TakeOut(b);
                QueueRebuild(body);
                return;
            }
            b.carried.push_back(slot);
        }

        int category = 0;
        int flags = 0;
        if (body < 0) {
            category = c.isTrigger ? kTriggerStatic : kSolidStatic;
            flags = btCollisionObject::CF_STATIC_OBJECT;
        } else {
            category = c.isTrigger ? kTriggerBody : kSolidKinematic;
            flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        }
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.object = std::make_unique<btCollisionObject>();
        e.object->setCollisionShape(e.shape.get());
        e.object->setCollisionFlags(flags);
        e.object->setUserIndex(slot);
        e.object->setUserIndex2(body);
        e.object->setWorldTransform(worldPose);
        e.object->setInterpolationWorldTransform(worldPose);
        world.addCollisionObject(e.object.get(), category, MaskOf(category));
    }

    void ApplyMotionSettings(BodyEntry& b) {
        const Rigidbody& rb = *b.rigidbody;
        btRigidBody& body = *b.body;
        body.setDamping(DampingFor(rb.drag), DampingFor(rb.angularDrag));
        auto keep = [&](RigidbodyConstraints freeze) { return HasAll(rb.constraints, freeze) ? 0.0f : 1.0f; };
        body.setLinearFactor(btVector3(keep(RigidbodyConstraints::FreezePositionX),
                                       keep(RigidbodyConstraints::FreezePositionY),
                                       keep(RigidbodyConstraints::FreezePositionZ)));
        body.setAngularFactor(btVector3(keep(RigidbodyConstraints::FreezeRotationX),
                                        keep(RigidbodyConstraints::FreezeRotationY),
                                        keep(RigidbodyConstraints::FreezeRotationZ)));
        if (rb.useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world.getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        b.applied.drag = rb.drag;
        b.applied.angularDrag = rb.angularDrag;
        b.applied.useGravity = rb.useGravity;
        b.applied.constraints = rb.constraints;
    }

    bool MotionSettingsChanged(const BodyEntry& b) const {
        const Rigidbody& rb = *b.rigidbody;
        return !Same(rb.drag, b.applied.drag) || !Same(rb.angularDrag, b.applied.angularDrag) ||
               rb.useGravity != b.applied.useGravity || rb.constraints != b.applied.constraints;
    }

    bool MassOrKindChanged(const BodyEntry& b) const {
        return !Same(b.rigidbody->mass, b.applied.mass) || b.rigidbody->isKinematic != b.applied.kinematic;
    }

    float CheckedMass(const Rigidbody& rb) const {
        if (rb.mass > 0 && std::isfinite(rb.mass)) return rb.mass;
        Log::Error("Rigidbody on \"" + rb.Owner().Name() + "\": mass must be above 0, got " +
                   std::to_string(rb.mass) + "; using 1");
        return 1.0f;
    }

    void Rebuild(int slot) {
        BodyEntry& b = bodies[slot];
        Rigidbody& rb = *b.rigidbody;
        btRigidBody& body = *b.body;
        TakeOut(b);

        const SceneObject& object = rb.Owner();
        const btTransform objectPose = WorldPoseOf(object);
        b.compound.reset();
        btCollisionShape* shape = &emptyShape;
        b.offset = btTransform::getIdentity();
        if (b.solids.size() == 1) {
            const ColliderEntry& only = colliders[b.solids.front()];
            shape = only.shape.get();
            b.offset = only.local;
        } else if (b.solids.size() > 1) {
            b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
            for (int s : b.solids) b.compound->addChildShape(colliders[s].local, colliders[s].shape.get());
            shape = b.compound.get();
        }
        b.offsetInverse = b.offset.inverse();

        const bool kindChanged = rb.isKinematic != b.applied.kinematic;
        const float mass = CheckedMass(rb);
        btVector3 inertia(0, 0, 0);
        if (!rb.isKinematic) {
            if (shape == &emptyShape) {
                inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a half-metre ball
            } else {
                shape->calculateLocalInertia(mass, inertia);
            }
        }
        body.setCollisionShape(shape);
        btVector3 sweepCentre;
        btScalar sweepRadius = 0;
        if (rb.continuousCollisionDetection) shape->getBoundingSphere(sweepCentre, sweepRadius);
        body.setCcdMotionThreshold(sweepRadius * 0.5f);
        body.setCcdSweptSphereRadius(sweepRadius * 0.5f);
        body.setMassProps(rb.isKinematic ? 0.0f : mass, inertia);
        int flags = body.getCollisionFlags();
        flags = rb.isKinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT
                               : flags & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        ApplyMotionSettings(b);
        body.setCenterOfMassTransform(objectPose * b.offset);
        if (kindChanged || rb.isKinematic) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        b.applied.mass = rb.mass;
        b.applied.kinematic = rb.isKinematic;

        const int category = rb.isKinematic ? kSolidKinematic : kSolidDynamic;
        world.addRigidBody(&body, category, MaskOf(category));
        body.forceActivationState(rb.isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        body.setDeactivationTime(0);
        b.inWorld = true;
        b.stamp = StampOf(object, nullptr);
        b.scale = object.GetTransform().LossyScale();
    }

    void Flush() {
        while (dirty) {
            dirty = false;
            for (size_t i = 0; i < resolveQueue.size(); ++i) {
                const int slot = resolveQueue[i];
                ColliderEntry& e = colliders[slot];
                if (!e.resolve) continue;
                e.resolve = false;
                if (e.collider) Resolve(slot);
            }
            resolveQueue.clear();
            for (size_t i = 0; i < buildQueue.size(); ++i) {
                const int slot = buildQueue[i];
                ColliderEntry& e = colliders[slot];
                if (!e.build) continue;
                e.build = false;
                if (e.collider) Build(slot);
            }
            buildQueue.clear();
            for (size_t i = 0; i < rebuildQueue.size(); ++i) {
                const int slot = rebuildQueue[i];
                BodyEntry& b = bodies[slot];
                if (!b.rebuild) continue;
                b.rebuild = false;
                if (b.rigidbody) Rebuild(slot);
            }
            rebuildQueue.clear();
        }
    }

    // ---- Keeping Bullet in step with the Transforms --------------------------------

    btTransform BodyObjectPose(const BodyEntry& b) const { return b.body->getWorldTransform() * b.offsetInverse; }

    void Teleport(BodyEntry& b, const btTransform& bodyPose) {
        b.body->setWorldTransform(bodyPose);
        b.body->setInterpolationWorldTransform(bodyPose);
        if (!b.rigidbody->isKinematic) b.body->activate(true);
    }

    void SyncBodies() {
        for (size_t slot = 0; slot < bodies.size(); ++slot) {
            BodyEntry& b = bodies[slot];
            if (!b.rigidbody) continue;
            if (MassOrKindChanged(b)) {
                TakeOut(b);
                QueueRebuild(static_cast<int>(slot));
            } else if (MotionSettingsChanged(b)) {
                ApplyMotionSettings(b);
            }
        }
        Flush();
        for (size_t slot = 0; slot < bodies.size(); ++slot) {
            BodyEntry& b = bodies[slot];
            if (!b.rigidbody || !b.inWorld) continue;
            const SceneObject& object = b.rigidbody->Owner();
            const Stamp stamp = StampOf(object, nullptr);
            if (stamp != b.stamp) {
                b.stamp = stamp;
                const Transform& t = object.GetTransform();
                const Vec3 scale = t.LossyScale();
                if (!Same(scale, b.scale)) {
                    b.scale = scale;
                    for (int s : b.solids) QueueBuild(s);
                    for (int s : b.carried) QueueBuild(s);
                }
                const btTransform target = ToBt(t.Position(), t.Rotation()) * b.offset;
                if (!(target == b.body->getWorldTransform())) Teleport(b, target);
            }
            if (b.movePosition || b.moveRotation) {
                btTransform objectPose = BodyObjectPose(b);
                if (b.movePosition) objectPose.setOrigin(ToBt(*b.movePosition));
                if (b.moveRotation) objectPose.setRotation(ToBt(*b.moveRotation));
                b.movePosition.reset();
                b.moveRotation.reset();
                if (b.rigidbody->isKinematic) {
                    // Only the target: Bullet gives the body the velocity that gets it there.
                    b.body->setWorldTransform(objectPose * b.offset);
                    b.movedThisStep = true;
                } else {
                    Teleport(b, objectPose * b.offset);
                }
            }
        }
    }

    void SyncColliders() {
        for (size_t i = 0; i < colliders.size(); ++i) {
            const int slot = static_cast<int>(i);
            ColliderEntry& e = colliders[i];
            if (!e.collider || e.build || e.resolve) continue;
            Collider& c = *e.collider;
            if (!KeyOf(c).SameAs(e.key)) {
                if (c.isTrigger != e.key.isTrigger) EndContactsOf(slot);
                QueueBuild(slot);
                continue;
            }
            const Stamp stamp = StampOf(c.Owner(), BodyObject(e.body));
            if (stamp == e.stamp) continue;
            if (!stamp.reached || stamp.structure != e.stamp.structure) QueueResolve(slot);
            e.stamp = stamp;
            if (!e.shape) continue;
            const ColliderPose pose = c.WorldPose();
            if (!Same(pose.scale, e.scale)) {
                QueueBuild(slot);
                continue;
            }
            if (e.body < 0) {
                if (Same(pose.position, e.pose.position) && Same(pose.rotation, e.pose.rotation)) continue;
                e.pose = pose;
                e.object->setWorldTransform(ToBt(pose.position, pose.rotation));
                world.updateSingleAabb(e.object.get());
                continue;
            }
            BodyEntry& b = bodies[e.body];
            e.local = WorldPoseOf(b.rigidbody->Owner()).inverseTimes(ToBt(pose.position, pose.rotation));
            if (e.object || !b.inWorld) continue;
            if (b.compound) {
                const auto child = std::find(b.solids.begin(), b.solids.end(), slot) - b.solids.begin();
                b.compound->updateChildTransform(static_cast<int>(child), e.local, true);
            } else {
                // The one collider moved within its object: the object stays, the body shifts.
                const btTransform objectPose = BodyObjectPose(b);
                b.offset = e.local;
                b.offsetInverse = e.local.inverse();
                Teleport(b, objectPose * b.offset);
            }
        }
        Flush();
    }

    void MoveCarriedColliders() {
        for (const BodyEntry& b : bodies) {
            if (!b.rigidbody || !b.inWorld || b.carried.empty()) continue;
            const btTransform objectPose = BodyObjectPose(b);
            for (int s : b.carried) {
                ColliderEntry& e = colliders[s];
                if (!e.object) continue;
                const btTransform pose = objectPose * e.local;
                e.object->setWorldTransform(pose);
                e.object->setInterpolationWorldTransform(pose);
            }
        }
    }

    void SyncAll() {
        Flush();
        SyncBodies();
        SyncColliders();
        MoveCarriedColliders();
    }

    void WriteBackPoses() {
        for (BodyEntry& b : bodies) {
            if (!b.rigidbody || !b.inWorld) continue;
            if (b.rigidbody->isKinematic ? !b.movedThisStep : !b.body->isActive()) continue;
            b.movedThisStep = false;
            const btTransform pose = BodyObjectPose(b);
            SceneObject& object = b.rigidbody->Owner();
            object.GetTransform().SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
            b.stamp = StampOf(object, nullptr);
        }
    }

    // ---- Contacts --------------------------------------------------------------------

    // The collider behind a contact on `object`; `index` is the compound child, when the
    // object is a body made of several colliders. -1 when there is none.
    int ColliderOf(const btCollisionObject* object, int index) const {
        const int slot = object->getUserIndex();
        if (slot >= 0) return slot;
        const BodyEntry& b = bodies[object->getUserIndex2()];
        if (b.solids.size() == 1) return b.solids.front();
        // Bullet names the compound child; anything else is no collider of ours.
        if (index < 0 || static_cast<size_t>(index) >= b.solids.size()) return -1;
        return b.solids[index];
    }

    void AddTouching(int c0, int c1, const btPersistentManifold* manifold) {
        if (c0 < 0 || c1 < 0 || c0 == c1) return;
        const ColliderEntry& e0 = colliders[c0];
        const ColliderEntry& e1 = colliders[c1];
        Pair p;
        const uint32_t s0 = e0.collider->serial;
        const uint32_t s1 = e1.collider->serial;
        p.a = s0 < s1 ? c0 : c1;
        p.b = s0 < s1 ? c1 : c0;
        p.key = static_cast<uint64_t>(std::min(s0, s1)) << 32 | std::max(s0, s1);
        p.trigger = e0.key.isTrigger || e1.key.isTrigger;
        p.manifold = manifold;
        touching.push_back(p);
    }

    void GatherTouching() {
        touching.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            const bool split0 = o0->getUserIndex() < 0 && bodies[o0->getUserIndex2()].solids.size() > 1;
            const bool split1 = o1->getUserIndex() < 0 && bodies[o1->getUserIndex2()].solids.size() > 1;
            if (!split0 && !split1) {
                AddTouching(ColliderOf(o0, 0), ColliderOf(o1, 0), m);
                continue;
            }
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                AddTouching(ColliderOf(o0, pt.m_index0), ColliderOf(o1, pt.m_index1), m);
            }
        }
        auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
        std::sort(touching.begin(), touching.end(), byKey);
        touching.erase(std::unique(touching.begin(), touching.end(),
                                   [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                       touching.end());
        // Bullet forgets a compound child's contact cache as soon as the child's bounds
        // stop overlapping the other shape's, which happens to a body resting exactly
        // on the ground. Such pairs are asked about directly before they count as parted.
        const size_t found = touching.size();
        for (const Pair& p : active) {
            if (!InSplitBody(p.a) && !InSplitBody(p.b)) continue;
            if (std::binary_search(touching.begin(), touching.begin() + found, p, byKey)) continue;
            if (StillTouching(p)) touching.push_back(p);
        }
        if (touching.size() != found) std::sort(touching.begin(), touching.end(), byKey);
    }

    // A solid collider sharing its body with other solid ones: a compound child.
    bool InSplitBody(int slot) const {
        const ColliderEntry& e = colliders[slot];
        return e.body >= 0 && !e.object && bodies[e.body].solids.size() > 1;
    }

    btCollisionObject* ObjectOf(int slot) const {
        const ColliderEntry& e = colliders[slot];
        if (e.object) return e.object.get();
        return e.body >= 0 && bodies[e.body].inWorld ? bodies[e.body].body.get() : nullptr;
    }

    struct PairCheck final : btCollisionWorld::ContactResultCallback {
        PairCheck(const Impl& world, const Pair& pair) : world(world), pair(pair) {
            m_closestDistanceThreshold = gContactBreakingThreshold;
        }
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            const int c0 = world.ColliderOf(w0->getCollisionObject(), index0);
            const int c1 = world.ColliderOf(w1->getCollisionObject(), index1);
            if ((c0 == pair.a && c1 == pair.b) || (c0 == pair.b && c1 == pair.a)) touching = true;
            return 0;
        }
        const Impl& world;
        const Pair& pair;
        bool touching = false;
    };

    bool StillTouching(const Pair& p) {
        btCollisionObject* a = ObjectOf(p.a);
        btCollisionObject* b = ObjectOf(p.b);
        if (!a || !b) return false;
        PairCheck check(*this, p);
        world.contactPairTest(a, b, check);
        return check.touching;
    }

    Vec3 VelocityOf(int colliderSlot, bool beforeStep) const {
        const int body = colliders[colliderSlot].body;
        if (body < 0) return Vec3(0);
        const BodyEntry& b = bodies[body];
        return beforeStep ? b.velocityBeforeStep : ToVec(b.body->getLinearVelocity());
    }

    Ref<Rigidbody> RigidbodyOf(int colliderSlot) const {
        const int body = colliders[colliderSlot].body;
        return body >= 0 ? Ref<Rigidbody>(bodies[body].rigidbody) : Ref<Rigidbody>();
    }

    ContactEvent& AddEvent(ContactKind kind, const Pair& p, bool beforeStep) {
        ContactEvent& ev = events.emplace_back();
        ev.kind = kind;
        ev.a = Ref<Collider>(colliders[p.a].collider);
        ev.b = Ref<Collider>(colliders[p.b].collider);
        ev.bodyA = RigidbodyOf(p.a);
        ev.bodyB = RigidbodyOf(p.b);
        ev.velocityA = VelocityOf(p.a, beforeStep);
        ev.velocityB = VelocityOf(p.b, beforeStep);
        return ev;
    }

    // The touching points of `p`, deepest first, with normals pointing toward `a`.
    void CopyPoints(const Pair& p, ContactEvent& ev) const {
        const btPersistentManifold& m = *p.manifold;
        ev.pointCount = 0;
        for (int j = 0; j < m.getNumContacts() && ev.pointCount < Collision::kMaxContacts; ++j) {
            const btManifoldPoint& pt = m.getContactPoint(j);
            const int c0 = ColliderOf(m.getBody0(), pt.m_index0);
            const int c1 = ColliderOf(m.getBody1(), pt.m_index1);
            if (!((c0 == p.a && c1 == p.b) || (c0 == p.b && c1 == p.a))) continue;
            // Bullet's normal points from body 1 toward body 0.
            const Vec3 normal = ToVec(pt.m_normalWorldOnB) * (c0 == p.a ? 1.0f : -1.0f);
            ev.points[ev.pointCount++] = {ToVec((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f), normal,
                                          pt.getDistance()};
        }
        std::sort(ev.points.begin(), ev.points.begin() + ev.pointCount,
                  [](const ContactPoint& x, const ContactPoint& y) { return x.separation < y.separation; });
    }

    // Compares this step's touching pairs with the last step's and lists the events:
    // exits, then enters, then trigger stays, each by key.
    void ListEvents() {
        events.clear();
        size_t i = 0;
        size_t j = 0;
        while (i < active.size() || j < touching.size()) {
            if (j == touching.size() || (i < active.size() && active[i].key < touching[j].key)) {
                const Pair& gone = active[i++];
                AddEvent(gone.trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit, gone, false);
            } else if (i == active.size() || touching[j].key < active[i].key) {
                ++j;
            } else {
                ++i;
                ++j;
            }
        }
        i = 0;
        for (const Pair& now : touching) {
            while (i < active.size() && active[i].key < now.key) ++i;
            const bool wasTouching = i < active.size() && active[i].key == now.key;
            if (!wasTouching) {
                ContactEvent& ev =
                    AddEvent(now.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter, now, true);
                if (!now.trigger) CopyPoints(now, ev);
            }
        }
        i = 0;
        for (const Pair& now : touching) {
            if (!now.trigger) continue;
            while (i < active.size() && active[i].key < now.key) ++i;
            if (i < active.size() && active[i].key == now.key) AddEvent(ContactKind::TriggerStay, now, true);
        }
        active.swap(touching);
        for (Pair& p : active) p.manifold = nullptr;
    }

    static bool StillInWorld(const Collider* c) { return c && c->slot >= 0 && c->IsLive(); }

    template <class Call>
    static void SendToObject(SceneObject& object, Call call) {
        object.ForEachComponent([&](Component& component) {
            auto* behaviour = dynamic_cast<Behaviour*>(&component);
            if (behaviour && behaviour->IsLive()) call(*behaviour);
        });
    }

    // Calls `call` on the live behaviours of the collider's object, then of its body's
    // object when that is another one.
    template <class Call>
    static void SendToSide(Collider& self, const Ref<Rigidbody>& body, Call call) {
        SceneObject& object = self.Owner();
        SendToObject(object, call);
        Rigidbody* rb = body.Get();
        if (rb && &rb->Owner() != &object) SendToObject(rb->Owner(), call);
    }

    static Collision CollisionFor(const ContactEvent& ev, bool forA) {
        Collision c;
        c.collider = forA ? ev.b : ev.a;
        c.rigidbody = forA ? ev.bodyB : ev.bodyA;
        c.relativeVelocity = forA ? ev.velocityA - ev.velocityB : ev.velocityB - ev.velocityA;
        c.contactCount = ev.pointCount;
        for (int i = 0; i < ev.pointCount; ++i) {
            c.contacts[i] = ev.points[i];
            if (!forA) c.contacts[i].normal = -c.contacts[i].normal;
        }
        if (c.contactCount > 0) c.normal = c.contacts[0].normal;
        return c;
    }

    void Deliver(const ContactEvent& ev) {
        for (int side = 0; side < 2; ++side) {
            Collider* a = ev.a.Get();
            Collider* b = ev.b.Get();
            // A callback may have switched either collider off: its contacts ended silently.
            if (!StillInWorld(a) || !StillInWorld(b)) return;
            const bool forA = side == 0;
            Collider& self = forA ? *a : *b;
            Collider& other = forA ? *b : *a;
            const Ref<Rigidbody>& body = forA ? ev.bodyA : ev.bodyB;
            switch (ev.kind) {
                case ContactKind::TriggerEnter:
                    SendToSide(self, body, [&](Behaviour& r) { r.OnTriggerEnter(other); });
                    break;
                case ContactKind::TriggerStay:
                    SendToSide(self, body, [&](Behaviour& r) { r.OnTriggerStay(other); });
                    break;
                case ContactKind::TriggerExit:
                    SendToSide(self, body, [&](Behaviour& r) { r.OnTriggerExit(other); });
                    break;
                case ContactKind::CollisionEnter: {
                    Collision collision = CollisionFor(ev, forA);
                    SendToSide(self, body, [&](Behaviour& r) { r.OnCollisionEnter(collision); });
                    break;
                }
                case ContactKind::CollisionExit: {
                    Collision collision = CollisionFor(ev, forA);
                    SendToSide(self, body, [&](Behaviour& r) { r.OnCollisionExit(collision); });
                    break;
                }
            }
        }
    }

    void Step(float seconds) {
        SyncAll();
        for (BodyEntry& b : bodies) {
            if (b.rigidbody && b.inWorld) b.velocityBeforeStep = ToVec(b.body->getLinearVelocity());
        }
        world.stepSimulation(seconds, 0);
        WriteBackPoses();
        GatherTouching();
        ListEvents();
        for (size_t i = 0; i < events.size(); ++i) Deliver(events[i]);
    }

    // ---- Queries -----------------------------------------------------------------------

    bool Queryable(const btCollisionObject* object, LayerMask mask) const {
        if (!object->hasContactResponse()) return false;  // triggers
        const int slot = object->getUserIndex();
        return slot < 0 || mask.Contains(colliders[slot].collider->Layer());
    }

    // The collider hit, when a query may see it.
    int HitCollider(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info,
                    LayerMask mask) const {
        const int slot = ColliderOf(object, info ? info->m_triangleIndex : 0);
        if (slot < 0 || !mask.Contains(colliders[slot].collider->Layer())) return -1;
        return slot;
    }

    // How far a query from `origin` can go before it leaves everything in the world.
    float Reach(Vec3 origin) const {
        btVector3 lo;
        btVector3 hi;
        broadphase.getBroadphaseAabb(lo, hi);
        const Vec3 far = glm::max(glm::abs(origin - ToVec(lo)), glm::abs(origin - ToVec(hi)));
        return glm::length(far) + 1.0f;
    }

    struct RayHit {
        int slot = -1;
        float fraction = 1;
        Vec3 normal{0};
    };

    // Keeps the closest hit, or every hit.
    struct RayCallback final : btCollisionWorld::RayResultCallback {
        RayCallback(const Impl& world, LayerMask mask, std::vector<RayHit>* all)
            : world(world), mask(mask), all(all) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return world.Queryable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const int slot = world.HitCollider(r.m_collisionObject, r.m_localShapeInfo, mask);
            if (slot < 0) return m_closestHitFraction;
            const btVector3 normal =
                normalInWorldSpace ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            RayHit hit{slot, r.m_hitFraction, Math::Normalized(ToVec(normal))};
            m_collisionObject = r.m_collisionObject;
            if (all) {
                all->push_back(hit);
                return m_closestHitFraction;
            }
            closest = hit;
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }

        const Impl& world;
        LayerMask mask;
        std::vector<RayHit>* all;
        RayHit closest;
    };

    struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
        SweepCallback(const Impl& world, LayerMask mask) : world(world), mask(mask) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return world.Queryable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
        }

        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            // A hit at the very start is a collider the sphere began inside: it passes out of it.
            if (!(r.m_hitFraction > 0) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            const int slot = world.HitCollider(r.m_hitCollisionObject, r.m_localShapeInfo, mask);
            if (slot < 0) return m_closestHitFraction;
            const btVector3 normal =
                normalInWorldSpace ? r.m_hitNormalLocal
                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            closest = {slot, r.m_hitFraction, Math::Normalized(ToVec(normal))};
            point = ToVec(r.m_hitPointLocal);
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }

        const Impl& world;
        LayerMask mask;
        RayHit closest;
        Vec3 point{0};
    };

    struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
        OverlapCallback(const Impl& world, LayerMask mask, const btCollisionObject* probe, std::vector<int>& found)
            : world(world), mask(mask), probe(probe), found(found) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return world.Queryable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
        }

        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (cp.getDistance() > 0) return 0;
            const bool probeFirst = w0->getCollisionObject() == probe;
            const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            const int slot = world.ColliderOf(other, probeFirst ? index1 : index0);
            if (slot >= 0 && mask.Contains(world.colliders[slot].collider->Layer())) found.push_back(slot);
            return 0;
        }

        const Impl& world;
        LayerMask mask;
        const btCollisionObject* probe;
        std::vector<int>& found;
    };

    // Direction made unit and length cut to what the world holds; false when the
    // query cannot hit anything.
    bool PrepareCast(Vec3 origin, Vec3& direction, float& maxDistance) const {
        if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return false;
        const float length = glm::length(direction);
        if (!(length > 0)) return false;
        direction /= length;
        maxDistance = std::min(maxDistance, Reach(origin));
        return true;
    }

    void FillHit(const RayHit& h, Vec3 point, float distance, RaycastHit& hit) const {
        hit.collider = Ref<Collider>(colliders[h.slot].collider);
        hit.rigidbody = RigidbodyOf(h.slot);
        hit.point = point;
        hit.normal = h.normal;
        hit.distance = distance;
    }
};

// ---- PhysicsWorld -----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine&) : impl(std::make_unique<Impl>()) {
    HG_ASSERT(currentWorld == nullptr);
    currentWorld = this;
    Layers::LoadFromContent();
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& e : impl->colliders) {
        if (e.collider) e.collider->slot = -1;
    }
    for (auto& b : impl->bodies) {
        if (b.rigidbody) b.rigidbody->slot = -1;
    }
    if (currentWorld == this) currentWorld = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return currentWorld; }

void PhysicsWorld::PhysicsStep(float seconds) { impl->Step(seconds); }

void PhysicsWorld::Add(Collider& collider) {
    Impl& w = *impl;
    if (collider.slot >= 0) return;
    if (collider.serial == 0) collider.serial = w.nextSerial++;
    int slot = 0;
    if (!w.freeColliders.empty()) {
        slot = w.freeColliders.back();
        w.freeColliders.pop_back();
    } else {
        slot = static_cast<int>(w.colliders.size());
        w.colliders.emplace_back();
    }
    w.colliders[slot] = ColliderEntry{};
    w.colliders[slot].collider = &collider;
    collider.slot = slot;
    w.QueueResolve(slot);
    w.QueueBuild(slot);
}

void PhysicsWorld::Remove(Collider& collider) {
    Impl& w = *impl;
    const int slot = collider.slot;
    if (slot < 0) return;
    w.EndContactsOf(slot);
    w.TearDown(slot);
    w.colliders[slot] = ColliderEntry{};
    w.freeColliders.push_back(slot);
    collider.slot = -1;
}

void PhysicsWorld::Add(Rigidbody& rb) {
    Impl& w = *impl;
    if (rb.slot >= 0) return;
    int slot = 0;
    if (!w.freeBodies.empty()) {
        slot = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        slot = static_cast<int>(w.bodies.size());
        w.bodies.emplace_back();
    }
    BodyEntry& b = w.bodies[slot];
    b = BodyEntry{};
    b.rigidbody = &rb;
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &w.emptyShape);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(-1);
    b.body->setUserIndex2(slot);
    b.body->setLinearVelocity(ToBt(rb.storedVelocity));
    b.body->setAngularVelocity(ToBt(rb.storedAngularVelocity));
    b.applied.kinematic = rb.isKinematic;
    rb.slot = slot;
    w.QueueRebuild(slot);
    // Colliders below it now belong to it (or already did).
    for (Collider* c : rb.Owner().GetAllInChildren<Collider>()) {
        if (c->slot >= 0) w.QueueResolve(c->slot);
    }
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    Impl& w = *impl;
    const int slot = rb.slot;
    if (slot < 0) return;
    BodyEntry& b = w.bodies[slot];
    rb.storedVelocity = ToVec(b.body->getLinearVelocity());
    rb.storedAngularVelocity = ToVec(b.body->getAngularVelocity());
    w.TakeOut(b);
    // Its colliders go to the next body up, or become static.
    std::vector<int> members = b.solids;
    members.insert(members.end(), b.carried.begin(), b.carried.end());
    for (int s : members) {
        w.TearDown(s);
        w.colliders[s].body = -1;
        w.QueueResolve(s);
        w.QueueBuild(s);
    }
    w.bodies[slot] = BodyEntry{};
    w.freeBodies.push_back(slot);
    rb.slot = -1;
}

Vec3 PhysicsWorld::LinearVelocity(const Rigidbody& rb) {
    impl->Flush();
    return ToVec(impl->bodies[rb.slot].body->getLinearVelocity());
}

void PhysicsWorld::SetLinearVelocity(Rigidbody& rb, Vec3 velocity) {
    impl->Flush();
    btRigidBody& body = *impl->bodies[rb.slot].body;
    if (rb.isKinematic || !Finite(velocity)) return;
    body.setLinearVelocity(ToBt(velocity) * body.getLinearFactor());
    body.activate(true);
}

Vec3 PhysicsWorld::AngularVelocity(const Rigidbody& rb) {
    impl->Flush();
    return ToVec(impl->bodies[rb.slot].body->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& rb, Vec3 velocity) {
    impl->Flush();
    btRigidBody& body = *impl->bodies[rb.slot].body;
    if (rb.isKinematic || !Finite(velocity)) return;
    body.setAngularVelocity(ToBt(velocity) * body.getAngularFactor());
    body.activate(true);
}

void PhysicsWorld::Push(Rigidbody& rb, Vec3 amount, ForceMode mode, bool turn) {
    impl->Flush();
    btRigidBody& body = *impl->bodies[rb.slot].body;
    if (rb.isKinematic || !Finite(amount)) return;
    const btVector3 a = ToBt(amount);
    if (!turn) {
        switch (mode) {
            case ForceMode::Force: body.applyCentralForce(a); break;
            case ForceMode::Acceleration: body.applyCentralForce(a / body.getInvMass()); break;
            case ForceMode::Impulse: body.applyCentralImpulse(a); break;
            case ForceMode::VelocityChange:
                body.setLinearVelocity(body.getLinearVelocity() + a * body.getLinearFactor());
                break;
        }
    } else {
        switch (mode) {
            case ForceMode::Force: body.applyTorque(a); break;
            case ForceMode::Acceleration: {
                // Torque = inertia x angular acceleration, in the body's principal frame.
                const btMatrix3x3& basis = body.getWorldTransform().getBasis();
                const btVector3 inv = body.getInvInertiaDiagLocal();
                btVector3 local = a * basis;
                local.setValue(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                               inv.z() > 0 ? local.z() / inv.z() : 0);
                body.applyTorque(basis * local);
                break;
            }
            case ForceMode::Impulse: body.applyTorqueImpulse(a); break;
            case ForceMode::VelocityChange:
                body.setAngularVelocity(body.getAngularVelocity() + a * body.getAngularFactor());
                break;
        }
    }
    body.activate(true);
}

void PhysicsWorld::Move(Rigidbody& rb, const Vec3* position, const Quat* rotation) {
    BodyEntry& b = impl->bodies[rb.slot];
    if (position && Finite(*position)) b.movePosition = *position;
    if (rotation) b.moveRotation = glm::normalize(*rotation);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) {
    impl->Flush();
    return impl->bodies[rb.slot].body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetSleeping(Rigidbody& rb, bool sleeping) {
    impl->Flush();
    btRigidBody& body = *impl->bodies[rb.slot].body;
    if (rb.isKinematic) return;
    if (!sleeping) {
        body.activate(true);
        return;
    }
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
}

std::vector<Collider*> PhysicsWorld::Colliders() const {
    std::vector<Collider*> out;
    for (const auto& e : impl->colliders) {
        if (e.collider) out.push_back(e.collider);
    }
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial < b->serial; });
    return out;
}

void PhysicsWorld::AppendDebugLines(std::vector<DebugLine>& lines) const {
    constexpr Color kStatic{0.3f, 0.9f, 0.3f, 1};
    constexpr Color kTrigger{1.0f, 0.85f, 0.2f, 1};
    constexpr Color kDynamic{0.3f, 0.6f, 1.0f, 1};
    constexpr Color kAsleep{0.55f, 0.55f, 0.6f, 1};
    constexpr Color kKinematic{0.9f, 0.35f, 0.9f, 1};
    std::vector<LineSegment> outline;
    for (Collider* c : Colliders()) {
        const ColliderEntry& e = impl->colliders[c->slot];
        Color color = kStatic;
        if (c->isTrigger) {
            color = kTrigger;
        } else if (e.body >= 0) {
            const BodyEntry& b = impl->bodies[e.body];
            color = b.rigidbody->isKinematic                                  ? kKinematic
                    : b.body->getActivationState() == ISLAND_SLEEPING ? kAsleep
                                                                              : kDynamic;
        }
        outline.clear();
        c->AppendOutline(outline);
        for (const LineSegment& s : outline) lines.push_back({s.from, s.to, color});
    }
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
    Impl& w = *impl;
    w.Flush();
    hit = RaycastHit{};
    if (!w.PrepareCast(origin, direction, maxDistance)) return false;
    const Vec3 end = origin + direction * maxDistance;
    Impl::RayCallback callback(w, mask, nullptr);
    w.world.rayTest(ToBt(origin), ToBt(end), callback);
    if (callback.closest.slot < 0) return false;
    const float distance = callback.closest.fraction * maxDistance;
    w.FillHit(callback.closest, origin + direction * distance, distance, hit);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    Impl& w = *impl;
    w.Flush();
    std::vector<RaycastHit> out;
    if (!w.PrepareCast(origin, direction, maxDistance)) return out;
    std::vector<Impl::RayHit> hits;
    Impl::RayCallback callback(w, mask, &hits);
    w.world.rayTest(ToBt(origin), ToBt(origin + direction * maxDistance), callback);
    // Nearest first; a collider crossed more than once (a mesh) counts at its nearest.
    std::sort(hits.begin(), hits.end(), [&](const Impl::RayHit& a, const Impl::RayHit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return w.colliders[a.slot].collider->serial < w.colliders[b.slot].collider->serial;
    });
    std::vector<int> seen;
    for (const Impl::RayHit& h : hits) {
        if (std::find(seen.begin(), seen.end(), h.slot) != seen.end()) continue;
        seen.push_back(h.slot);
        const float distance = h.fraction * maxDistance;
        w.FillHit(h, origin + direction * distance, distance, out.emplace_back());
    }
    return out;
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask) {
    if (!(radius > 0)) return Raycast(origin, direction, hit, maxDistance, mask);
    Impl& w = *impl;
    w.Flush();
    hit = RaycastHit{};
    if (!w.PrepareCast(origin, direction, maxDistance)) return false;
    btSphereShape sphere(radius);
    Impl::SweepCallback callback(w, mask);
    const btQuaternion still(0, 0, 0, 1);
    w.world.convexSweepTest(&sphere, btTransform(still, ToBt(origin)),
                            btTransform(still, ToBt(origin + direction * maxDistance)), callback);
    if (callback.closest.slot < 0) return false;
    w.FillHit(callback.closest, callback.point, callback.closest.fraction * maxDistance, hit);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask) {
    Impl& w = *impl;
    w.Flush();
    std::vector<Collider*> out;
    if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return out;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), ToBt(center)));
    std::vector<int> found;
    Impl::OverlapCallback callback(w, mask, &probe, found);
    w.world.contactTest(&probe, callback);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (int slot : found) out.push_back(w.colliders[slot].collider);
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial < b->serial; });
    return out;
}

void PhysicsWorld::SyncTransforms() { impl->SyncAll(); }

Vec3 PhysicsWorld::Gravity() const { return ToVec(impl->world.getGravity()); }

void PhysicsWorld::SetGravity(Vec3 gravity) {
    if (!Finite(gravity)) return;
    impl->world.setGravity(ToBt(gravity));
}

HG_REGISTER_SUBSYSTEM(PhysicsWorld, 200)

}  // namespace hg

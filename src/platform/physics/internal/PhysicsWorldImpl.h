#pragma once
// The inside of PhysicsWorld, shared by the files that each do one of its jobs:
//   PhysicsWorld.cpp            the surface: the step in order, joining and leaving, body calls,
//                               queries, gravity
//   PhysicsWorldFilter.cpp      which pairs Bullet tests at all
//   PhysicsWorldTriggers.cpp    pairs with a trigger tested for touching only
//   PhysicsWorldShapes.cpp      a collider's Bullet shape and object
//   PhysicsWorldBodies.cpp      a body's mass, kind, damping, gravity and constraints
//   PhysicsWorldSync.cpp        Bullet kept in step with the Transforms, and poses written back
//   PhysicsWorldContacts.cpp    this step's touching pairs against the last step's
//   PhysicsWorldDelivery.cpp    contact events handed to behaviours after the step
//   PhysicsWorldQueries.cpp     rays, sweeps and overlaps
//   PhysicsWorldDebugLines.cpp  outlines for the debug view
//   PhysicsWorldVehicles.cpp    raycast vehicles, stepping as the world's actions
// Only the physics module's own sources include this header.
//
// Bullet objects hold user indices into the entry tables: a collider object's user
// index is its collider slot; every object of a body has the body slot as user index 2.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/SphereCollider.h"

namespace hg {

// Bullet's dispatcher, except that a pair of convex shapes with a trigger on one side is
// tested only for whether it touches. Bullet would also work out how deep they overlap,
// with a penetration solve that wide triggers (a player's sight, a lamp's reach) run every
// step against everything inside them; nothing reads a trigger pair's depth.
class TriggerTouchDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        btPersistentManifold* shared, ebtDispatcherQueryType type) override;
};

struct PhysicsWorld::Impl {
    // ---- Conversions -------------------------------------------------------------------

    static btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
    static Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
    static btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
    static Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
    static btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }
    static bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
    // Bit-for-bit equality, so a NaN set by mistake compares equal to itself and does not
    // rebuild a shape every step.
    static bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
    static bool Same(Vec3 a, Vec3 b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }
    static bool Same(Quat a, Quat b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w); }

    // ---- Which pairs Bullet tests ------------------------------------------------------

    // Every pair needs a body on one side: static colliders never meet each other, and
    // kinematic bodies meet static ones only through a trigger.
    enum Category : int {
        kSolidStatic = 1 << 0,     // a collider without a body
        kSolidKinematic = 1 << 1,  // a kinematic body, or a mesh carried by any body
        kSolidDynamic = 1 << 2,
        kTriggerStatic = 1 << 3,
        kTriggerBody = 1 << 4,  // a trigger carried by a body
        kAllCategories = (1 << 5) - 1,
    };
    static int MaskOf(int category);
    // A collider's own object's mask: its category's, less triggers for a trigger that meets none.
    static int MaskOf(int category, const Collider& c);

    // Keeps a body's own parts from meeting each other, and colliders whose contact
    // layers leave each other out, on top of the category masks.
    struct PairFilter final : btOverlapFilterCallback {
        const Impl* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };
    // What a Bullet object is on, and what it has contacts with, as layer bits (`meets`
    // all set: anything, whatever layer it is on); a body's object answers for all the
    // colliders making its shape.
    struct LayerBits {
        uint32_t layers = 0;
        uint32_t meets = 0;
    };
    LayerBits LayerBitsOf(const btCollisionObject& object) const;
    static bool Meets(LayerBits a, LayerBits b) { return a.meets == ~0u || (a.meets & b.layers) != 0; }
    static bool LayersMeet(LayerBits a, LayerBits b) { return Meets(a, b) && Meets(b, a); }
    // The contact layers of `c` as bits; unknown names are logged and left out.
    static uint32_t ContactMaskOf(const Collider& c);

    // ---- Shapes ------------------------------------------------------------------------

    // What a collider's Bullet shape is made from, apart from the world scale.
    struct ShapeKey {
        ColliderShape shape = ColliderShape::Box;
        bool isTrigger = false;
        bool meetsTriggers = true;
        Vec3 center{0};
        Vec3 size{0};
        float radius = 0;
        float height = 0;
        CapsuleAxis axis = CapsuleAxis::Y;
        uint32_t meshVersion = 0;
    };
    static ShapeKey KeyOf(const Collider& c) {
        ShapeKey k;
        k.shape = c.Shape();
        k.isTrigger = c.isTrigger;
        k.meetsTriggers = c.meetsTriggers;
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
    // Whether `c` still has the shape `k` was taken from. A collider's kind never
    // changes, so `k.shape` names it without a virtual call. Here rather than in a
    // source, as every step asks it of every collider.
    static bool StillShaped(const Collider& c, const ShapeKey& k) {
        if (c.isTrigger != k.isTrigger || c.meetsTriggers != k.meetsTriggers || !Same(c.center, k.center)) return false;
        switch (k.shape) {
            case ColliderShape::Box: return Same(static_cast<const BoxCollider&>(c).size, k.size);
            case ColliderShape::Sphere: return Same(static_cast<const SphereCollider&>(c).radius, k.radius);
            case ColliderShape::Capsule: {
                const auto& capsule = static_cast<const CapsuleCollider&>(c);
                return Same(capsule.radius, k.radius) && Same(capsule.height, k.height) && capsule.direction == k.axis;
            }
            case ColliderShape::Mesh:
                return static_cast<const MeshCollider&>(c).TrianglesVersion() == k.meshVersion;
        }
        return false;
    }

    // A mesh shape's triangles, scaled, kept alive as long as the shape reads them.
    struct MeshData {
        std::vector<Vec3> vertices;
        std::vector<int> indices;
        std::unique_ptr<btTriangleIndexVertexArray> array;
    };
    // Null for a mesh without triangles.
    static std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, Vec3 scale,
                                                       std::unique_ptr<MeshData>& mesh);

    // ---- Transform chains --------------------------------------------------------------

    // A Transform chain from an object up to (not including) a stop object or the root:
    // which objects lie on it and their Transforms' versions. A changed stamp means the
    // object's pose relative to the stop may have changed.
    struct Stamp {
        uint64_t structure = 0;
        uint64_t motion = 0;
        bool reached = true;  // the walk met the stop object
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static Stamp StampOf(const SceneObject& object, const SceneObject* stop);
    static btTransform WorldPoseOf(const SceneObject& object);

    // ---- Entries -----------------------------------------------------------------------

    // The fields every step reads of every collider come first, together.
    struct ColliderEntry {
        Collider* collider = nullptr;  // null: a free slot
        const Transform* transform = nullptr;  // the collider's
        int body = -1;                 // the body it belongs to; -1 for a static collider
        bool resolve = false;          // queued: find its body again
        bool build = false;            // queued: make its Bullet part again
        uint32_t worldVersion = 0;     // its Transform's when `stamp` was taken
        ShapeKey key;                  // what `shape` was made from
        Vec3 scale{1};                 // the world scale `shape` was made for
        std::unique_ptr<MeshData> mesh;
        std::unique_ptr<btCollisionShape> shape;  // null while unbuilt, or for an empty mesh
        // Its own Bullet object: static colliders, and triggers and meshes carried by a body.
        // The other colliders of a body are part of the body's shape.
        std::unique_ptr<btCollisionObject> object;
        Stamp stamp;                                      // up to the root, or to the body's object
        LayerBits layers;                                 // as of its last build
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
        // Its carried colliders were laid to sleep with it, and nothing has woken them:
        // until it wakes or carries a new one, the step leaves them alone.
        bool carriedAsleep = false;
        BodySettings applied;
        Stamp stamp;
        uint32_t worldVersion = 0;  // its object's Transform's when `stamp` was taken
        Vec3 scale{1};
        Vec3 velocityBeforeStep{0};
        std::optional<Vec3> movePosition;
        std::optional<Quat> moveRotation;
    };

    // ---- Contacts ----------------------------------------------------------------------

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

    // ---- Queries -----------------------------------------------------------------------

    struct RayHit {
        int slot = -1;
        float fraction = 1;
        Vec3 normal{0};
    };
    struct RayCallback;
    struct SweepCallback;
    struct OverlapCallback;

    // ---- State -------------------------------------------------------------------------

    btDefaultCollisionConfiguration configuration;
    TriggerTouchDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
    btEmptyShape emptyShape;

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

    // Scratch of the queries, kept so a steady stream of queries allocates nothing.
    std::vector<RayHit> rayHits;
    std::vector<int> overlapSlots;

    Impl();
    ~Impl();

    // ---- Building (PhysicsWorldShapes.cpp) ---------------------------------------------

    void QueueResolve(int slot);
    void QueueBuild(int slot);
    void QueueRebuild(int slot);
    void TakeOut(BodyEntry& b);
    const SceneObject* BodyObject(int body) const { return body >= 0 ? &bodies[body].rigidbody->Owner() : nullptr; }
    static bool IsSolidPart(const Collider& c);
    // Removes what Bullet has of the collider and takes it off its body.
    void TearDown(int slot);
    void Resolve(int slot);
    void Build(int slot);
    // Works the queues until nothing is left to resolve, build or rebuild.
    void Flush() {
        while (dirty) WorkQueues();
    }
    void WorkQueues();

    // ---- Body settings (PhysicsWorldBodies.cpp) ----------------------------------------

    void ApplyMotionSettings(BodyEntry& b);
    bool MotionSettingsChanged(const BodyEntry& b) const;
    bool MassOrKindChanged(const BodyEntry& b) const;
    float CheckedMass(const Rigidbody& rb) const;
    void Rebuild(int slot);
    void Push(Rigidbody& rb, Vec3 amount, ForceMode mode, bool turn);

    // ---- Sync (PhysicsWorldSync.cpp) ---------------------------------------------------

    btTransform BodyObjectPose(const BodyEntry& b) const {
        return b.body->getWorldTransform() * b.offsetInverse;
    }
    void Teleport(BodyEntry& b, const btTransform& bodyPose);
    void SyncBodies();
    void SyncColliders();
    void MoveCarriedColliders();
    void SyncAll();
    void WriteBackPoses();
    // Places a collider with its own object on its body's current pose.
    void PlaceCarried(const BodyEntry& b, ColliderEntry& e);

    // ---- Contacts (PhysicsWorldContacts.cpp) -------------------------------------------

    // The collider behind a contact on `object`; `index` is the compound child, when the
    // object is a body made of several colliders. -1 when there is none.
    // Here rather than in a source, as queries ask it of every candidate they meet.
    int ColliderOf(const btCollisionObject* object, int index) const {
        const int slot = object->getUserIndex();
        if (slot >= 0) return slot;
        const BodyEntry& b = bodies[object->getUserIndex2()];
        if (b.solids.size() == 1) return b.solids.front();
        // Bullet names the compound child; anything else is no collider of ours.
        if (index < 0 || static_cast<size_t>(index) >= b.solids.size()) return -1;
        return b.solids[index];
    }
    void EndContactsOf(int slot);
    void AddTouching(int c0, int c1, const btPersistentManifold* manifold);
    void GatherTouching();
    // A solid collider sharing its body with other solid ones: a compound child.
    bool InSplitBody(int slot) const;
    btCollisionObject* ObjectOf(int slot) const;
    bool StillTouching(const Pair& p);
    Vec3 VelocityOf(int colliderSlot, bool beforeStep) const;
    Ref<Rigidbody> RigidbodyOf(int colliderSlot) const;
    ContactEvent& AddEvent(ContactKind kind, const Pair& p, bool beforeStep);
    // The touching points of `p`, deepest first, with normals pointing toward `a`.
    void CopyPoints(const Pair& p, ContactEvent& ev) const;
    // Compares this step's touching pairs with the last step's and lists the events:
    // exits, then enters, then trigger stays, each by key.
    void ListEvents();

    // ---- Delivery (PhysicsWorldDelivery.cpp) -------------------------------------------

    static bool StillInWorld(const Collider* c) { return c && c->slot >= 0 && c->IsLive(); }
    void Deliver(const ContactEvent& ev);

    // ---- Queries (PhysicsWorldQueries.cpp) ---------------------------------------------

    bool Queryable(const btCollisionObject* object, LayerMask mask) const;
    // The collider hit, when a query may see it; -1 otherwise.
    int HitCollider(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info,
                    LayerMask mask) const;
    // How far a query from `origin` can go before it leaves everything in the world.
    float Reach(Vec3 origin) const;
    // Direction made unit and length cut to what the world holds; false when the
    // query cannot hit anything.
    bool PrepareCast(Vec3 origin, Vec3& direction, float& maxDistance) const;
    void FillHit(const RayHit& h, Vec3 point, float distance, RaycastHit& hit) const;
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask);
    // `ignored`, when given, is passed through together with its body's other solid colliders.
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                    const Collider* ignored);
    // Fills `rayHits` with every collider the ray crosses, nearest first, each once, and
    // makes `direction` unit and `maxDistance` the reach used.
    void RayHitsAll(Vec3 origin, Vec3& direction, float& maxDistance, LayerMask mask);
    // Writes the first of `rayHits` into `hits`, as many as fit; returns how many.
    int CopyRayHits(Vec3 origin, Vec3 direction, float maxDistance, std::span<RaycastHit> hits) const;
    // Fills `overlapSlots` with the colliders touching the sphere, in the order they
    // joined the world.
    void OverlapSlots(Vec3 center, float radius, LayerMask mask);
    // Writes the first of `overlapSlots`' colliders into `results`, as many as fit; returns how many.
    int CopyOverlaps(std::span<Collider*> results) const;

    // ---- Vehicles (PhysicsWorldVehicles.cpp) -------------------------------------------

    static Impl& Of(PhysicsWorld& w) { return *w.impl; }
    static int SlotOf(const Rigidbody& rb) { return rb.slot; }
    // The raycast vehicles stepping as actions of `world`. Each leaves when it is
    // destroyed; those still here when the world goes are detached first.
    struct VehicleList {
        btDiscreteDynamicsWorld* world = nullptr;
        std::vector<RaycastVehicle::Impl*> members;
        ~VehicleList();
    };
    VehicleList vehicles{&world};  // declared last: it goes before the world it detaches from
};

}  // namespace hg

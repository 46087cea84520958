// Each collider's Bullet part: its shape, and its own object or its place in a body.
// Changes are queued and made together by Flush, so a burst of edits builds once.
#include <algorithm>

#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace hg {

namespace {
// Bullet's default collision margin; thin boxes get a smaller one so they keep their size.
constexpr float kBoxMargin = 0.04f;
}  // namespace

using Impl = PhysicsWorld::Impl;

// Makes the shape at `scale`, or returns null for a mesh without triangles. `mesh` is filled only
// for mesh colliders; Bullet reads those arrays in place, so the caller must keep it as long as
// the shape.
std::unique_ptr<btCollisionShape> Impl::MakeShape(const Collider& c, Vec3 scale, std::unique_ptr<MeshData>& mesh) {
    mesh.reset();
    switch (c.Shape()) {
        case ColliderShape::Box: {
            const Vec3 half = static_cast<const BoxCollider&>(c).ScaledHalfExtents(scale);
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The margin may not exceed the thinnest half extent: a half extent of 0.01 gives a
            // margin of 0.01 instead of 0.04.
            box->setMargin(std::min({kBoxMargin, half.x, half.y, half.z}));
            return box;
        }
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(static_cast<const SphereCollider&>(c).ScaledRadius(scale));
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            const float radius = capsule.ScaledRadius(scale);
            // Bullet's capsule height leaves out the round ends: radius 0.5 and length 1 stand 2
            // tall.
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
            // The scale is baked into the vertices, so a new scale needs a new shape.
            for (Vec3 v : source.vertices) mesh->vertices.push_back(v * scale);
            mesh->indices = source.indices;
            // Bullet steps through the vertices as three btScalars each, so Vec3 must match that
            // layout exactly.
            static_assert(sizeof(Vec3) == 3 * sizeof(btScalar));
            mesh->array = std::make_unique<btTriangleIndexVertexArray>(
                source.TriangleCount(), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(mesh->vertices.size()), &mesh->vertices[0].x, static_cast<int>(sizeof(Vec3)));
            return std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
        }
    }
    return nullptr;
}

// The flag keeps a slot from being queued twice, however many edits come before the next Flush.
void Impl::QueueResolve(int slot) {
    ColliderEntry& e = colliders[slot];
    if (e.resolve) return;
    e.resolve = true;
    resolveQueue.push_back(slot);
    dirty = true;
}

void Impl::QueueBuild(int slot) {
    ColliderEntry& e = colliders[slot];
    if (e.build) return;
    e.build = true;
    buildQueue.push_back(slot);
    dirty = true;
}

void Impl::QueueRebuild(int slot) {
    BodyEntry& b = bodies[slot];
    if (b.rebuild) return;
    b.rebuild = true;
    rebuildQueue.push_back(slot);
    dirty = true;
}

// Does not queue a rebuild itself: a caller that wants the body back in the world has to do so.
void Impl::TakeOut(BodyEntry& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Solid parts join the body's own shape. Triggers and meshes get an object of their own that
// follows the body; Bullet's triangle mesh shape is not made for moving dynamic bodies.
bool Impl::IsSolidPart(const Collider& c) { return !c.isTrigger && c.Shape() != ColliderShape::Mesh; }

// Undoes Build. The object leaves the world before its shape is freed, and the shape goes before
// the mesh data it points into.
void Impl::TearDown(int slot) {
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

void Impl::Resolve(int slot) {
    ColliderEntry& e = colliders[slot];
    Rigidbody* rb = e.collider->AttachedRigidbody();
    // A Rigidbody without a slot here counts as none, and the collider is then built as a static
    // one.
    const int body = rb && rb->slot >= 0 ? rb->slot : -1;
    if (body == e.body) return;
    // Must come before e.body changes: TearDown uses the old body to find the lists this collider
    // is in.
    TearDown(slot);
    e.body = body;
    QueueBuild(slot);
}

void Impl::Build(int slot) {
    ColliderEntry& e = colliders[slot];
    const int body = e.body;
    TearDown(slot);
    e.body = body;
    Collider& c = *e.collider;
    const ColliderPose pose = c.WorldPose();
    // From here to the world version, this records what SyncColliders compares with later to
    // notice a change.
    e.key = KeyOf(c);
    e.scale = pose.scale;
    e.pose = pose;
    e.stamp = StampOf(c.Owner(), BodyObject(body));
    e.worldVersion = c.GetTransform().WorldVersion();
    const int layer = c.Layer();
    // A layer outside 0 to 31 gets no bit, since shifting by it would be undefined.
    e.layers = {layer >= 0 && layer < 32 ? 1u << layer : 0u, ContactMaskOf(c)};
    e.shape = MakeShape(c, pose.scale, e.mesh);
    // The state above is already recorded, so a collider without a shape is not queued again until
    // something about it changes.
    if (!e.shape) return;

    const btTransform worldPose = ToBt(pose.position, pose.rotation);
    if (body >= 0) {
        BodyEntry& b = bodies[body];
        // Relative to the body's object, so that object pose times local gives the collider's
        // world pose again.
        e.local = WorldPoseOf(b.rigidbody->Owner()).inverseTimes(worldPose);
        if (IsSolidPart(c)) {
            // A solid part gets no object of its own. The body leaves the world until Rebuild has
            // taken in the new shape.
            b.solids.push_back(slot);
            TakeOut(b);
            QueueRebuild(body);
            return;
        }
        b.carried.push_back(slot);
        // Makes MoveCarriedColliders place the new object once even if the body is already asleep.
        b.carriedAsleep = false;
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
    // Bullet then reports contacts without pushing anything apart; Queryable reads the same flag
    // to skip triggers.
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.get());
    e.object->setCollisionFlags(flags);
    // The way back from a Bullet object to its entry; the second index is the body slot, or -1,
    // that PairFilter compares.
    e.object->setUserIndex(slot);
    e.object->setUserIndex2(body);
    e.object->setWorldTransform(worldPose);
    e.object->setInterpolationWorldTransform(worldPose);
    world.addCollisionObject(e.object.get(), category, MaskOf(category, c));
}

// One pass over the queues; work done may queue more, and Flush passes again.
void Impl::WorkQueues() {
    // Cleared first, so that work queued during this pass sets it again.
    dirty = false;
    // Goes by index because the work may append to a queue and move its storage. Resolving comes
    // before building and building before rebuilding, as each can queue work for the next.
    for (size_t i = 0; i < resolveQueue.size(); ++i) {
        const int slot = resolveQueue[i];
        ColliderEntry& e = colliders[slot];
        if (!e.resolve) continue;
        e.resolve = false;
        // The collider may have gone since its slot was queued.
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

}  // namespace hg

/*
 * Stores each pose as local position, rotation and scale, and works out the world pose when it is
 * read. World() combines the local pose with the parent's cached one, refreshing stale ancestors
 * on the way up. A change travels the other way, marking caches stale down the hierarchy.
 * World-space setters convert their input into the parent's space and end in the local setters, so
 * version counting and staleness are handled in one place.
 */
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <glm/matrix.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

// Leaves `version` alone, since the local pose has not changed. While this transform is stale,
// further moves of its ancestors may not reach it; WorldVersion() refreshes the cache before
// reading, so the next move after a read is counted again.
void Transform::WorldMoved() {
    ++worldVersion;
    if (!cache.stale) MarkStale();
}

void Transform::MarkStale() {
    cache.stale = true;
    cache.inverseStale = true;
    for (const SceneObject* child : Owner().Children()) child->GetTransform().WorldMoved();
}

// The local matrix scales first, then rotates, then moves. With a parent at (10, 0, 0), unrotated
// and scaled by 2, a local position of (1, 0, 0) gives a world position of (12, 0, 0).
const Transform::WorldCache& Transform::World() const {
    if (!cache.stale) return cache;
    const Mat4 local = glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation) *
                       glm::scale(Mat4(1), localScale);
    if (const Transform* p = Parent()) {
        // Refreshing the parent first keeps the rule that a fresh transform has fresh ancestors.
        // MarkStale relies on it when it stops at a stale transform.
        const WorldCache& up = p->World();
        cache.matrix = up.matrix * local;
        cache.position = Vec3(up.matrix * Vec4(localPosition, 1));
        // Normalizing at each level keeps rounding errors from building up down a deep hierarchy.
        cache.rotation = glm::normalize(up.rotation * localRotation);
        // A plain product per axis: under a parent scaled (2, 1, 1), an unscaled child turned 90
        // degrees about Y still reads (2, 1, 1), though its own X axis now lies along the parent's
        // Z.
        cache.scale = up.scale * localScale;
    } else {
        cache.matrix = local;
        cache.position = localPosition;
        cache.rotation = localRotation;
        cache.scale = localScale;
    }
    cache.stale = false;
    // The inverse is left for WorldToLocal to compute, as many poses are read without it.
    cache.inverseStale = true;
    return cache;
}

void Transform::SetLocalRotation(Quat q) {
    localRotation = glm::normalize(q);
    LocalChanged();
}

Vec3 Transform::LocalEulerAngles() const { return Math::ToEuler(localRotation); }
void Transform::SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Math::FromEuler(degrees)); }

Mat4 Transform::LocalToWorld() const { return World().matrix; }

Mat4 Transform::WorldToLocal() const {
    const WorldCache& w = World();
    if (w.inverseStale) {
        cache.inverse = glm::inverse(w.matrix);
        cache.inverseStale = false;
    }
    return cache.inverse;
}

Vec3 Transform::Position() const { return World().position; }

// Undoes the parent's whole matrix, scale included: under an unrotated parent at (10, 0, 0) scaled
// by 2, a world position of (12, 0, 0) is stored as (1, 0, 0).
void Transform::SetPosition(Vec3 p) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

Quat Transform::Rotation() const { return World().rotation; }

void Transform::SetRotation(Quat q) {
    const Transform* p = Parent();
    // World rotation is parent * local, so the local part is inverse(parent) * q.
    SetLocalRotation(p ? glm::inverse(p->Rotation()) * q : q);
}

Vec3 Transform::EulerAngles() const { return Math::ToEuler(Rotation()); }
void Transform::SetEulerAngles(Vec3 degrees) { SetRotation(Math::FromEuler(degrees)); }

// Counts as two local changes, so Version() rises by two.
void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::LossyScale() const { return World().scale; }

Vec3 Transform::Forward() const { return Rotation() * Vec3(0, 0, 1); }
Vec3 Transform::Right() const { return Rotation() * Vec3(1, 0, 0); }
Vec3 Transform::Up() const { return Rotation() * Vec3(0, 1, 0); }

void Transform::SetForward(Vec3 direction) {
    if (Math::Length(direction) < 1e-9f) return;
    SetRotation(Math::LookRotation(direction));
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 direction = target - Position();
    if (Math::Length(direction) < 1e-9f) return;
    SetRotation(Math::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, Vec3 worldUp) { LookAt(target.Position(), worldUp); }

void Transform::Translate(Vec3 delta, Space relativeTo) {
    // A Self delta is turned by the rotation but not scaled: (0, 0, 1) moves one world unit even
    // on an object scaled by 2.
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vec3 eulerDegrees, Space relativeTo) {
    Quat q = Math::FromEuler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the World case below
        // multiplies on the left, which turns about the world's axes.
        SetLocalRotation(localRotation * q);
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::Rotate(Vec3 axis, float degrees, Space relativeTo) {
    Quat q = Math::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation * q);
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Math::AngleAxis(degrees, axis);
    // Turns the offset from the point, then adds the point back: 180 degrees about Y around (1, 0,
    // 0) takes (3, 0, 0) to (-1, 0, 0).
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
Vec3 Transform::InverseTransformPoint(Vec3 world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
Vec3 Transform::TransformDirection(Vec3 local) const { return Rotation() * local; }
Vec3 Transform::InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }
// The w of 0 leaves out the translation that the w of 1 brings into TransformPoint.
Vec3 Transform::TransformVector(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 0)); }

Transform* Transform::Parent() const {
    SceneObject* p = Owner().Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    Owner().SetParent(parent ? &parent->Owner() : nullptr, keepWorldPose);
}

int Transform::ChildCount() const { return static_cast<int>(Owner().Children().size()); }

Transform* Transform::Child(int index) const {
    const auto& children = Owner().Children();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return &children[static_cast<size_t>(index)]->GetTransform();
}

Transform* Transform::Find(std::string_view path) const {
    SceneObject* o = Owner().FindChild(path);
    return o ? &o->GetTransform() : nullptr;
}

void Transform::Describe(TypeInfo<Transform>& t) {
    // These are properties rather than fields so that a write by name runs the setter, which bumps
    // the versions and marks the world cache stale.
    t.base<Component>()
        .property("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition)
        .property("localEulerAngles", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles)
        .property("localScale", &Transform::LocalScale, &Transform::SetLocalScale)
        .property("position", &Transform::Position, &Transform::SetPosition)
        .property("eulerAngles", &Transform::EulerAngles, &Transform::SetEulerAngles);
}
HG_REGISTER_TYPE(Transform)

}  // namespace hg

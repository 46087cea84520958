#pragma once
// Collider: the shape a scene object has for physics. A collider on an object with a
// Rigidbody, or on any descendant of one, belongs to that body: it moves with it and
// its contacts are the body's. Any other collider is static: it stays where its
// Transform puts it (moving the Transform moves it on the next physics step).
//
// Contacts: a pair of colliders is in contact when at least one has a rigidbody
// (kinematic included) and they touch (from a centimetre or two apart). With a trigger
// on either side it is a trigger contact (enter, stay every physics step, exit); else
// a collision (enter, exit), which needs a dynamic body on one side. Colliders of one
// body never meet each other. Each contact goes to the live behaviours of the
// collider's object and, when different, of its rigidbody's object.
// Disabling a collider, deactivating its object or destroying it ends its contacts
// without an exit; enabled again while still overlapping, it gets a fresh enter.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace hg {

class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

// A line in world space, for debug drawing.
struct LineSegment {
    Vec3 from{0};
    Vec3 to{0};
};

// Where a collider's shape is in the world: its object's world pose with the
// collider's center applied, and its object's world scale.
struct ColliderPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};

class Collider : public Behaviour {
public:
    Vec3 center{0};          // the shape's middle in the object's local frame (scaled with it)
    bool isTrigger = false;  // reports overlaps, pushes nothing, never hit by queries
    // On a trigger: false keeps it from meeting other triggers, for a volume that only
    // watches bodies. Bullet then never tests those pairs.
    bool meetsTriggers = true;
    // The layers, by name, of the colliders it has contacts with; empty: every layer.
    // Names and layers are read as the collider joins the world or its shape is rebuilt.
    std::vector<std::string> contactLayers;

    virtual ColliderShape Shape() const = 0;
    // The Rigidbody on this object or its nearest ancestor with one; null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    int Layer() const;  // its object's layer, 0..31
    ColliderPose WorldPose() const;

    // Appends the shape's surface in world space as triangles over `vertices` (three
    // entries of `indices` per triangle). Each triangle faces out of the shape: the
    // cross product (b - a) x (c - a) points outward.
    virtual void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;
    // Appends the shape's outline in world space.
    virtual void AppendOutline(std::vector<LineSegment>& lines) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

    static void Describe(TypeInfo<Collider>& t);

protected:
    Collider() = default;

private:
    friend class PhysicsWorld;
    int slot = -1;         // its entry in the running physics world while enabled and active
    uint32_t serial = 0;   // when it first joined the world: the order its contacts go in
};

namespace detail {
// Shared surface and outline builders for the round shapes: a capsule whose straight
// part is `2 * halfLength` long along `axis` (0 for a sphere), centred on `pose`.
void AppendRoundTriangles(Vec3 center, Quat rotation, int axis, float radius, float halfLength,
                          std::vector<Vec3>& vertices, std::vector<int>& indices);
void AppendRoundOutline(Vec3 center, Quat rotation, int axis, float radius, float halfLength,
                        std::vector<LineSegment>& lines);
}  // namespace detail

}  // namespace hg

#pragma once
// Physics: queries against the running world's colliders, and its gravity.
//
// Queries see every enabled, active, non-trigger collider on a layer in `mask`, at
// the pose of the last physics step (colliders added since are included; call
// SyncTransforms to also see Transforms moved since). The closest hit wins. A ray or
// sphere that starts inside a collider does not hit that collider. Without a running
// physics world every query finds nothing.
#include <limits>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/assets/Layers.h"

namespace hg {

class Collider;
class Rigidbody;

// What a query hit; a query that hits nothing leaves it empty.
struct RaycastHit {
    Ref<Collider> collider;    // empty when nothing was hit
    Ref<Rigidbody> rigidbody;  // the hit collider's body; empty for a static collider
    Vec3 point{0};             // world space
    Vec3 normal{0};            // the surface's unit normal at `point`, facing the query
    float distance = 0;        // along the query from its origin (a sphere's centre travel)

    static void Describe(TypeInfo<RaycastHit>& t);
};

namespace Physics {
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A ray from `origin` along `direction` (any length but zero), up to `maxDistance`.
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
             LayerMask mask = LayerMask::All());
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity, LayerMask mask = LayerMask::All());
// Every collider the ray crosses, nearest first.
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                   LayerMask mask = LayerMask::All());
// The same into the caller's buffer, allocating nothing: the nearest hits, as many as
// fit. Returns how many it wrote; the rest of `hits` is left as it was.
int RaycastAll(Vec3 origin, Vec3 direction, std::span<RaycastHit> hits, float maxDistance = kInfinity,
               LayerMask mask = LayerMask::All());
// The segment from `from` to `to`: true when something lies between them.
bool Linecast(Vec3 from, Vec3 to, RaycastHit& hit, LayerMask mask = LayerMask::All());
bool Linecast(Vec3 from, Vec3 to, LayerMask mask = LayerMask::All());
// A sphere of `radius` swept from `origin` along `direction`.
bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                LayerMask mask = LayerMask::All());
// The same passing through `ignored` and every other solid collider of its body: a
// caster's own colliders, which Bullet need not test at all.
bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                const Collider& ignored);
// The colliders touching the sphere, in the order they joined the world. The pointers
// are for the current frame; keep Refs to hold on to them.
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::All());
// The same into the caller's buffer, allocating nothing: the colliders that joined the
// world first, as many as fit. Returns how many it wrote; the rest of `results` is left
// as it was.
int OverlapSphere(Vec3 center, float radius, std::span<Collider*> results, LayerMask mask = LayerMask::All());

// Brings every collider to its Transform's current pose now instead of at the next step.
void SyncTransforms();

// Metres per second squared; (0, -9.81, 0) at the start of each launch.
Vec3 Gravity();
void SetGravity(Vec3 gravity);
}  // namespace Physics

}  // namespace hg

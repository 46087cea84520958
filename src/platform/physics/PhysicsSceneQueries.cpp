// The physics module's answers to SceneQueries, through the Physics queries.
#include "platform/core/SceneQueries.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace hg {

namespace {
// Transforms are synced before the cast, so the ray meets colliders where the scene has them now.
// A hit whose collider reference gives null counts as no hit, so the caller gets null.
SceneObject* FirstHit(Vec3 origin, Vec3 direction, float reach, uint32_t layerBits) {
    Physics::SyncTransforms();
    RaycastHit hit;
    if (!Physics::Raycast(origin, direction, hit, reach, LayerMask{layerBits})) return nullptr;
    Collider* collider = hit.collider.Get();
    return collider ? &collider->Owner() : nullptr;
}

const bool installed = [] {
    SceneQueries::Install({&Physics::Gravity, &FirstHit});
    return true;
}();
}  // namespace

}  // namespace hg

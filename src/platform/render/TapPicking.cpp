#include "platform/render/TapPicking.h"

#include <algorithm>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace hg {

SceneObject* TapPicking::Tap(Vec2 pixel) {
    Camera* camera = Camera::Main();
    if (!camera) return nullptr;
    const Ray ray = camera->ScreenPointToRay(pixel);
    // The ray starts on the near plane; off the axis the far plane lies further along it.
    const float along = Math::Dot(ray.direction, camera->GetTransform().Forward());
    const float reach = std::max(0.0f, camera->farClipPlane - camera->nearClipPlane) / std::max(along, 1e-3f);
    // What the player tapped is what was drawn: the poses as they are now.
    Physics::SyncTransforms();
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, reach, camera->cullingMask)) return nullptr;
    Collider* collider = hit.collider.Get();
    if (!collider) return nullptr;
    SceneObject& tapped = collider->Owner();
    std::vector<Ref<Behaviour>> listeners;
    for (Behaviour* b : tapped.GetAll<Behaviour>()) listeners.emplace_back(b);
    // A listener may switch off the ones after it.
    for (const Ref<Behaviour>& ref : listeners) {
        if (Behaviour* b = ref.Get(); b && b->IsLive()) b->OnTapped();
    }
    return &tapped;
}

}  // namespace hg

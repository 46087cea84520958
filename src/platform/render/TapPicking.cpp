#include "platform/render/TapPicking.h"

#include <algorithm>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/SceneQueries.h"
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
    SceneObject* hit = SceneQueries::FirstHit(ray.origin, ray.direction, reach, camera->cullingMask.bits);
    if (!hit) return nullptr;
    SceneObject& tapped = *hit;
    std::vector<Ref<Behaviour>> listeners;
    for (Behaviour* b : tapped.GetAll<Behaviour>()) listeners.emplace_back(b);
    // A listener may switch off the ones after it.
    for (const Ref<Behaviour>& ref : listeners) {
        if (Behaviour* b = ref.Get(); b && b->IsLive()) b->OnTapped();
    }
    return &tapped;
}

}  // namespace hg

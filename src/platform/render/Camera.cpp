/*
 * Maps between the scene and the pixels of a camera's target, and keeps enabled cameras in the
 * current RenderSystem's list, where Main looks for them. The pixel maths builds up in steps:
 * TargetSize gives PixelRect, that gives Aspect, and both mapping methods combine these with
 * TanHalfFieldOfView. Pixel y grows downwards while camera y grows upwards, and the camera looks
 * along its +Z. Position and rotation are used but never the object's scale.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"

namespace hg {

// Returns the first match in list order, or null when there is no render system or no live tagged
// camera, so callers must check. A disabled camera is not found, since OnDisable takes it off the
// list.
Camera* Camera::Main() {
    RenderSystem* system = RenderSystem::Current();
    if (!system) return nullptr;
    for (const Ref<Camera>& ref : system->Cameras()) {
        Camera* camera = ref.Get();
        if (camera && camera->IsLive() && camera->Owner().CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

Vec2 Camera::TargetSize() const {
    if (const RenderTexture* texture = targetTexture.Get()) return texture->Size();
    return Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

// Clamps the two edges rather than the width, so a rect hanging over the target is cut, not
// shifted: x = 0.75 with width 0.5 on a 1920 wide target gives 480 pixels from 1440. A negative
// width or height ends as 0.
ScreenRect Camera::PixelRect() const {
    const Vec2 size = TargetSize();
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
    const float y0 = std::clamp(rect.y, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * size.x, y0 * size.y, std::max(0.0f, x1 - x0) * size.x, std::max(0.0f, y1 - y0) * size.y};
}

// An empty rect gives 1, which keeps WorldToScreenPoint from dividing by zero.
float Camera::Aspect() const {
    const ScreenRect r = PixelRect();
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

// The angle is vertical; width follows through Aspect. The clamp keeps the tangent above zero and
// finite, as WorldToScreenPoint divides by it.
float Camera::TanHalfFieldOfView() const {
    return std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * Math::kDegToRad);
}

// The middle pixel gives a ray straight ahead. An empty rect does the same, as both coordinates
// fall back to 0.
Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    const ScreenRect r = PixelRect();
    const float ndcX = r.width > 0 ? (pixel.x - r.x) / r.width * 2 - 1 : 0;
    const float ndcY = r.height > 0 ? 1 - (pixel.y - r.y) / r.height * 2 : 0;
    const float tanHalf = TanHalfFieldOfView();
    // The pixel's point on the plane one unit in front, in the camera's frame.
    const Vec3 local(ndcX * tanHalf * Aspect(), ndcY * tanHalf, 1);
    const Transform& t = GetTransform();
    const Quat rotation = t.Rotation();
    // The start is the unnormalized point times this distance, so it lies on the flat near plane;
    // the floor keeps it in front of the camera even for a zero or negative setting.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    return {t.Position() + Math::RotateVector(rotation, local * nearPlane),
            Math::Normalized(Math::RotateVector(rotation, local))};
}

// Undoes ScreenPointToRay. At 90 degrees on a full 800 x 600 target, a point 5 up and 10 ahead has
// ndcY 0.5 and lands at (400, 150). The returned z is the signed distance ahead; when it is
// negative the point is behind and x and y are mirrored, so check z first.
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Transform& t = GetTransform();
    const Vec3 local = Math::RotateVector(glm::inverse(t.Rotation()), world - t.Position());
    const ScreenRect r = PixelRect();
    const float tanHalf = TanHalfFieldOfView();
    // A point in the camera's own plane has no place on the screen; it goes to the edge.
    const float z = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
    const float ndcX = local.x / (z * tanHalf * Aspect());
    const float ndcY = local.y / (z * tanHalf);
    return {r.x + (ndcX + 1) * 0.5f * r.width, r.y + (1 - ndcY) * 0.5f * r.height, local.z};
}

Mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    const Mat4 cameraToWorld = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(cameraToWorld);
}

// Without a current system the camera joins no list, and nothing here tries again until the next
// enable.
void Camera::OnEnable() {
    if (RenderSystem* system = RenderSystem::Current()) RenderSystem::Join(system->cameras, *this);
}

void Camera::OnDisable() {
    if (RenderSystem* system = RenderSystem::Current()) RenderSystem::Leave(system->cameras, *this);
}

void ViewportRect::Describe(TypeInfo<ViewportRect>& t) {
    t.field("x", &ViewportRect::x)
        .field("y", &ViewportRect::y)
        .field("width", &ViewportRect::width)
        .field("height", &ViewportRect::height);
}
HG_REGISTER_TYPE(ViewportRect)

void Camera::Describe(TypeInfo<Camera>& t) {
    t.base<Behaviour>()
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("clearColor", &Camera::clearColor)
        .field("skyColor", &Camera::skyColor)
        .field("rect", &Camera::rect)
        .property("cullingMask", &Camera::CullingMaskBits, &Camera::SetCullingMaskBits)
        .field("targetTexture", &Camera::targetTexture);
}
HG_REGISTER_TYPE(Camera)

}  // namespace hg

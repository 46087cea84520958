#pragma once
// Camera: draws the objects on the layers it sees, from its object's pose looking
// along the object's forward (+Z), into its target texture or onto the screen.
//
// Each frame the render step takes every live camera in depth order (lower first;
// equal depths in the order they became live): the live behaviours on the camera's
// object get OnPreRender, the camera draws with the render settings then in effect,
// and they get OnPostRender. Headless, the null backend runs the same pass without
// drawing. The GUI pass follows the last camera.
//
// Pixels count from the top-left corner of the camera's target (its render texture,
// or the screen), x right and y down, as pointer positions do.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/assets/Layers.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/UIRect.h"

namespace hg {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Where a camera draws inside its target, in fractions of the target's size from its
// top-left corner.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    static void Describe(TypeInfo<ViewportRect>& t);
};

class Camera final : public Behaviour {
public:
    float fieldOfView = 60;      // vertical, degrees; used within [1, 179]
    float nearClipPlane = 0.3f;  // scene units in front of the camera, above 0
    float farClipPlane = 1000;   // scene units; beyond the near plane
    float depth = 0;             // draw order among cameras: lower first
    Color clearColor{0, 0, 0, 1};
    // With an alpha above 0, the sky: the picture clears to a gradient from clearColor
    // at the horizon to this colour straight overhead.
    Color skyColor{0, 0, 0, 0};
    ViewportRect rect;
    // Scene files give it as "cullingMask": the 32 layer bits in an int (-1: every layer).
    LayerMask cullingMask = LayerMask::All();
    // Never set: the screen. Once the texture is gone the camera draws nothing (it
    // never falls back to the screen, where it would cover the main picture).
    Ref<RenderTexture> targetTexture;

    // Live, and its target (if it was given one) still there.
    bool Draws() const { return IsLive() && (targetTexture.Id().Empty() || targetTexture); }

    // The earliest-enabled live camera whose object is tagged "MainCamera", or nullptr.
    static Camera* Main();

    bool Sees(const SceneObject& object) const { return cullingMask.Contains(object.Layer()); }
    // Pixels of the target: the target texture's size, or the screen's.
    Vec2 TargetSize() const;
    // The viewport in the target's pixels.
    ScreenRect PixelRect() const;
    float Aspect() const;  // width over height of PixelRect; 1 for an empty one

    // The ray from the near plane through `pixel`, pointing away from the camera.
    Ray ScreenPointToRay(Vec2 pixel) const;
    // Where `world` shows in the target's pixels; z is its distance in front of the
    // camera along the camera's forward (negative behind it, where x and y mirror).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // World space to the camera's own frame: x right, y up, z forward (left-handed,
    // like the scene; an OpenGL renderer flips z).
    Mat4 WorldToCameraMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<Camera>& t);

private:
    float TanHalfFieldOfView() const;
    int CullingMaskBits() const { return static_cast<int>(cullingMask.bits); }
    void SetCullingMaskBits(int bits) { cullingMask.bits = static_cast<uint32_t>(bits); }
};

}  // namespace hg

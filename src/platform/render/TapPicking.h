#pragma once
// TapPicking: taps on the scene. A tap that no UI took (the event system hands every
// such tap here) casts a ray from the main camera through the tapped pixel; the
// nearest collider it hits on a layer the camera sees, within the camera's far
// plane, is the one tapped, and every live behaviour of that collider's object gets
// OnTapped.
#include "platform/core/Math.h"

namespace hg {

class SceneObject;

namespace TapPicking {
// `pixel`: screen pixels from the top-left corner. Returns the object tapped, or
// nullptr (no main camera, nothing hit).
SceneObject* Tap(Vec2 pixel);
}  // namespace TapPicking

}  // namespace hg

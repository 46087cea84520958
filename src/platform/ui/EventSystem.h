#pragma once
// EventSystem: turns the frame's pointer changes (Input::FramePointerEvents) into
// the pointer events of PointerEvents.h, in frame step 1, for several pointers at
// once. Hits are tested topmost first: canvases by render order, then reverse
// hierarchy order within a canvas.
#include <functional>

#include "platform/core/Math.h"

namespace hg {

class SceneObject;

namespace EventSystem {

// The topmost UI object under a screen point that takes hits, or nullptr.
SceneObject* Raycast(Vec2 screenPoint);

// Called with the press position (pixels) for each tap that no UI took: a press that
// hit no UI, released before moving past the drag threshold. The render module
// picks scene objects with it. Kept across engine launches; empty to remove.
void SetUnhandledTapHandler(std::function<void(Vec2)> handler);

// Pixels a press must travel before a drag begins (default 10).
void SetDragThreshold(float pixels);
float DragThreshold();

}  // namespace EventSystem
}  // namespace hg

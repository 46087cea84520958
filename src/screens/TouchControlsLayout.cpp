/*
 * Applies the player's stored size, opacity and hand to the touch controls once, at the first
 * frame. The static readers bring stored numbers into range, and OnFirstFrame goes through the
 * direct children that have a rectangle.
 */
#include "screens/TouchControlsLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/prefs/Prefs.h"
#include "platform/ui/UIRect.h"

namespace hg {

namespace {
// The store is outside input: a value out of range, or not a number, reads as the nearest allowed one.
float StoredWithin(const char* key, float fallback, float lowest, float highest) {
    const float stored = Prefs::GetFloat(key, fallback);
    // The finite test comes first because std::clamp would let a NaN through.
    return std::isfinite(stored) ? std::clamp(stored, lowest, highest) : fallback;
}

void MirrorLeftToRight(UIRect& rect) {
    // Both anchors are copied first, since each new one comes from the opposite old edge: 0.1 to
    // 0.3 becomes 0.7 to 0.9. A pivot of 0 becomes 1.
    const Vec2 anchorMin = rect.AnchorMin(), anchorMax = rect.AnchorMax(), pivot = rect.Pivot();
    rect.SetAnchorMin(Vec2(1 - anchorMax.x, anchorMin.y));
    rect.SetAnchorMax(Vec2(1 - anchorMin.x, anchorMax.y));
    rect.SetPivot(Vec2(1 - pivot.x, pivot.y));
    const Vec2 position = rect.AnchoredPosition();
    rect.SetAnchoredPosition(Vec2(-position.x, position.y));
}
}  // namespace

float TouchControlsLayout::StoredSize() { return StoredWithin(kSizeKey, 1, kSmallestSize, kLargestSize); }

float TouchControlsLayout::StoredOpacity() { return StoredWithin(kOpacityKey, 1, kFaintestOpacity, 1); }

bool TouchControlsLayout::StoredLeftHanded() { return Prefs::GetBool(kLeftHandedKey, false); }

void TouchControlsLayout::OnFirstFrame() {
    if (group) group->alpha = StoredOpacity();
    const float size = StoredSize();
    const bool leftHanded = StoredLeftHanded();
    for (SceneObject* child : Owner().Children()) {
        auto* rect = child->Get<UIRect>();
        if (!rect) continue;
        Transform& t = child->GetTransform();
        const Vec3 scale = t.LocalScale();
        // Multiplies the control's own scale: 0.5 at size 1.3 gives 0.65. A second run would scale
        // and mirror again.
        t.SetLocalScale(Vec3(scale.x * size, scale.y * size, scale.z));
        if (leftHanded) MirrorLeftToRight(*rect);
    }
}

void TouchControlsLayout::Describe(TypeInfo<TouchControlsLayout>& t) {
    t.base<Behaviour>().field("group", &TouchControlsLayout::group);
}

HG_REGISTER_TYPE(TouchControlsLayout)

}  // namespace hg

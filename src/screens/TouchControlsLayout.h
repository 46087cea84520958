#pragma once
// Lays a level's touch controls out as the player set them in the settings panel:
// each control scaled by the stored size, the whole group at the stored opacity, and,
// for the left hand, every control mirrored to the other side of the screen. The
// controls are this object's children that carry a rectangle; applied before the
// first frame.
#include "platform/core/Core.h"
#include "platform/ui/CanvasGroup.h"

namespace hg {

class TouchControlsLayout : public Behaviour {
public:
    // Stored beside the game's own keys; read with the defaults below.
    static constexpr const char* kSizeKey = "hg.touchSize";          // float, scale of each control
    static constexpr const char* kOpacityKey = "hg.touchOpacity";    // float, alpha of the controls
    static constexpr const char* kLeftHandedKey = "hg.leftHanded";   // bool
    static constexpr float kSmallestSize = 0.7f;
    static constexpr float kLargestSize = 1.3f;
    static constexpr float kFaintestOpacity = 0.3f;

    Ref<CanvasGroup> group;  // its alpha follows the opacity

    // The stored values, clamped to the ranges above (1 and 1 when absent).
    static float StoredSize();
    static float StoredOpacity();
    static bool StoredLeftHanded();

    void OnFirstFrame() override;

    static void Describe(TypeInfo<TouchControlsLayout>& t);
};

}  // namespace hg

#pragma once
// UIBackdrop: the backdrop of a modal panel. It covers the whole screen whatever the
// rectangles, positions and scales above it, so a panel laid out in the safe area (or
// scaled by its animation) still dims everything beneath it and takes every touch
// there: while the panel is open nothing under it can be pressed. The dimming is the
// UIImage on the same object, which must take hits (its raycastTarget).
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

class UIBackdrop final : public Component {
public:
    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(TypeInfo<UIBackdrop>& t);
};

}  // namespace hg

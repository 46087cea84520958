#pragma once
// Canvas: the root of a screen-space UI. Its rectangle is the whole screen, measured
// in canvas units: with ScaleWithScreen, a layout made for `referenceResolution`
// keeps its proportions on any screen, `matchWidthOrHeight` blending between
// following the width (0) and the height (1). With Expand, the layout's reference
// rectangle fits inside any screen whole, and the canvas grows along the screen's
// longer side: what is anchored to the edges follows them, and what is centred fits.
//
// Canvases draw in ascending `renderOrder` (equal orders in the order they were
// enabled) and take pointer hits in the opposite order. A canvas below another
// canvas is part of its ancestor's tree and has no order of its own.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreen = 1, Expand = 2 };

class Canvas final : public Behaviour {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreen;
    Vec2 referenceResolution{1024, 576};  // pixels the layout was made for
    float matchWidthOrHeight = 0.5f;      // 0 width .. 1 height
    float constantScale = 1;              // pixels per unit with ConstantPixelSize
    int renderOrder = 0;

    // Pixels per canvas unit on the current screen.
    float ScaleFactor() const;
    // The screen in canvas units.
    Vec2 Size() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<Canvas>& t);
};

HG_ENUM_NAMES(CanvasScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreen", 1}, {"Expand", 2})

}  // namespace hg

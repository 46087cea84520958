/*
 * Works out how many pixels one canvas unit covers and, by dividing by that, the screen's size in
 * units. Both are computed afresh on each call, so they follow a change of screen size or of the
 * fields.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/ui/internal/UiSystem.h"

namespace hg {

float Canvas::ScaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScale > 0 ? constantScale : 1.0f;
    Vec2 screen = Input::ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    if (scaleMode == CanvasScaleMode::Expand) {
        // The smaller ratio wins: a 1024x576 reference on a 2048x576 screen gives min(2, 1) = 1,
        // and the canvas is 2048 units wide.
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    }
    // Blending the logarithms keeps a screen twice as wide and half as tall at scale 1.
    float byWidth = std::log2(screen.x / referenceResolution.x);
    // On that same screen the logarithms are 1 and 0; a match of 0.5 blends them to 0.5, a scale
    // of about 1.41.
    float byHeight = std::log2(screen.y / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

Vec2 Canvas::Size() const { return Input::ScreenSize() / ScaleFactor(); }

void Canvas::OnEnable() {
    if (UiSystem* ui = UiSystem::Current()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() { UiLayoutChanged(); }

void Canvas::Describe(TypeInfo<Canvas>& t) {
    t.base<Behaviour>()
        .field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("constantScale", &Canvas::constantScale)
        .field("renderOrder", &Canvas::renderOrder);
}
HG_REGISTER_TYPE(Canvas)

}  // namespace hg

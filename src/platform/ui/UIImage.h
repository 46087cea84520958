#pragma once
// UIImage: a sprite stretched over its UIRect, optionally only partly shown (a fill).
#include <string>

#include "platform/ui/UIGraphic.h"

namespace hg {

enum class ImageType { Simple = 0, Filled = 1 };
// How a Filled image shows its fill amount.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class UIImage final : public UIGraphic {
public:
    std::string sprite;          // content path of a picture; empty: a plain coloured rectangle
    std::string overrideSprite;  // shown instead of `sprite` while not empty
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 top, 1 right, 2 bottom, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;   // Radial360 only

    // 0..1: the shown part of a Filled image (values outside are clamped).
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float amount);
    // The sprite drawn now: the override when set, else `sprite`.
    const std::string& ActiveSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }

    // Sizes the rectangle to the active sprite's pixel size (one canvas unit per pixel).
    // A sprite that cannot be read leaves the size as it is and logs the reason once.
    void SetNativeSize();

    UiDrawKind DrawKind() const override { return UiDrawKind::Image; }

    static void Describe(TypeInfo<UIImage>& t);

private:
    float fillAmount = 1;
};

HG_ENUM_NAMES(ImageType, {"Simple", 0}, {"Filled", 1})
HG_ENUM_NAMES(FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2})

}  // namespace hg

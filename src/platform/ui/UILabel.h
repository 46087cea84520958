#pragma once
// UILabel: a line or block of text laid out inside its UIRect.
#include <string>

#include "platform/ui/UIGraphic.h"

namespace hg {

enum class TextAlignment {
    TopLeft = 0, Top = 1, TopRight = 2,
    Left = 3, Center = 4, Right = 5,
    BottomLeft = 6, Bottom = 7, BottomRight = 8,
};

class UILabel final : public UIGraphic {
public:
    UILabel() { raycastTarget = false; }

    std::string text;
    std::string font;        // content path of a font file; empty: the default font
    float fontSize = 14;     // canvas units
    TextAlignment alignment = TextAlignment::TopLeft;
    bool wrap = true;        // break lines at the rectangle's width

    UiDrawKind DrawKind() const override { return UiDrawKind::Label; }

    static void Describe(TypeInfo<UILabel>& t);
};

HG_ENUM_NAMES(TextAlignment, {"TopLeft", 0}, {"Top", 1}, {"TopRight", 2}, {"Left", 3}, {"Center", 4},
              {"Right", 5}, {"BottomLeft", 6}, {"Bottom", 7}, {"BottomRight", 8})

}  // namespace hg

/*
 * Registers the label's text, font, size, alignment and wrapping by name, on top of what UIGraphic
 * describes.
 */
#include "platform/ui/UILabel.h"

namespace hg {

void UILabel::Describe(TypeInfo<UILabel>& t) {
    t.base<UIGraphic>()
        .field("text", &UILabel::text)
        .field("font", &UILabel::font)
        .field("fontSize", &UILabel::fontSize)
        .field("alignment", &UILabel::alignment)
        .field("wrap", &UILabel::wrap);
}
HG_REGISTER_TYPE(UILabel)

}  // namespace hg

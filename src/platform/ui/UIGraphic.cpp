/*
 * Reports graphics to the UI module: creation and destruction as part changes, enabling and
 * disabling as layout changes. It also registers the shared fields.
 */
#include "platform/ui/UIGraphic.h"

#include "platform/ui/internal/UiSystem.h"

namespace hg {

void UIGraphic::OnCreate() { UiPartsChanged(Owner()); }
void UIGraphic::OnEnable() { UiLayoutChanged(); }
void UIGraphic::OnDisable() { UiLayoutChanged(); }
void UIGraphic::OnDestroy() { UiPartsChanged(Owner()); }

void UIGraphic::Describe(TypeInfo<UIGraphic>& t) {
    t.base<Behaviour>().field("color", &UIGraphic::color).field("raycastTarget", &UIGraphic::raycastTarget);
}
HG_REGISTER_TYPE(UIGraphic)

}  // namespace hg

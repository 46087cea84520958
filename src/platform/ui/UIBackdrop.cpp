/*
 * Tells the UI module when an object gains or loses a backdrop, and registers the type.
 */
#include "platform/ui/UIBackdrop.h"

#include "platform/ui/internal/UiSystem.h"

namespace hg {

void UIBackdrop::OnCreate() { UiPartsChanged(Owner()); }
void UIBackdrop::OnDestroy() { UiPartsChanged(Owner()); }

void UIBackdrop::Describe(TypeInfo<UIBackdrop>& t) { t.base<Component>(); }
HG_REGISTER_TYPE(UIBackdrop)

}  // namespace hg

/*
 * Tells the UI system when a safe area rule is created on an object or destroyed, and registers
 * the rule's fields by name.
 */
#include "platform/ui/UISafeArea.h"

#include "platform/ui/internal/UiSystem.h"

namespace hg {

void UISafeArea::OnCreate() { UiPartsChanged(Owner()); }
void UISafeArea::OnDestroy() { UiPartsChanged(Owner()); }

void UISafeArea::Describe(TypeInfo<UISafeArea>& t) {
    t.base<Component>()
        .field("avoidAds", &UISafeArea::avoidAds)
        .field("roomTop", &UISafeArea::roomTop)
        .field("roomTopRight", &UISafeArea::roomTopRight)
        .field("fitSize", &UISafeArea::fitSize);
}
HG_REGISTER_TYPE(UISafeArea)

}  // namespace hg

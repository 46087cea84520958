/*
 * Matches the graphic's enabled state to whether the nearest button refuses interaction, on
 * enabling and after each frame.
 */
#include "platform/ui/UIDisabledMark.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGraphic.h"

namespace hg {

void UIDisabledMark::OnEnable() { Follow(); }

void UIDisabledMark::OnAfterFrame() { Follow(); }

void UIDisabledMark::Follow() {
    UIGraphic* mark = Owner().Get<UIGraphic>();
    if (!mark) return;
    const UIButton* button = Owner().GetInParent<UIButton>();
    const bool show = button && !button->IsInteractable();
    // Set only on a change, because switching a graphic reports a layout change each time.
    if (mark->Enabled() != show) mark->SetEnabled(show);
}

void UIDisabledMark::Describe(TypeInfo<UIDisabledMark>& t) { t.base<Behaviour>(); }
HG_REGISTER_TYPE(UIDisabledMark)

}  // namespace hg

/*
 * Each show or hide call is handed the panel it acts on, so one manager serves many panels and
 * keeps no record of which are open. Hiding starts the panel's reverse and then deactivates it,
 * either at once or from a routine that leaves time for the reverse to be seen. The banner's
 * parent follows this component's own enable and disable.
 */
#include "screens/PanelsManager.h"

#include "ads/CpBannerManager.h"
#include "screens/ElementsAnimation.h"

namespace hg {

namespace {
// Called before the panel is hidden, because the reverse runs on the panel itself. A panel without
// an ElementsAnimation is left as it is.
void ReverseElements(const Ref<SceneObject>& panel) {
    if (!panel) return;
    if (auto* elements = panel->Get<ElementsAnimation>()) elements->DisableTweens();
}
}  // namespace

void PanelsManager::OnEnable() {
    if (!cpBannerParent) return;
    // The parent is activated first, so EnableBanner is called on an active object.
    cpBannerParent->SetActive(true);
    if (auto* banner = cpBannerParent->Get<CpBannerManager>()) banner->EnableBanner();
}

void PanelsManager::OnDisable() {
    if (cpBannerParent) cpBannerParent->SetActive(false);
}

void PanelsManager::EnablePanel(Ref<SceneObject> panel) {
    if (panel) panel->SetActive(true);
}

void PanelsManager::DisablePanel(Ref<SceneObject> panel) {
    ReverseElements(panel);
    if (panel) panel->SetActive(false);
}

void PanelsManager::DisablePanelAfterDelay(Ref<SceneObject> panel) {
    // The panel is passed on as its id and reaches the routine as a reference again.
    StartRoutine("DisablePanelAfterDelayE", Value(panel.Id()));
}

Routine PanelsManager::DisablePanelAfterDelayE(Ref<SceneObject> panel) {
    ReverseElements(panel);
    // Game time: while the time scale is 0 the panel stays up.
    co_await Wait::Seconds(0.75f);
    // Tested again because the panel may have gone during the wait.
    if (panel) panel->SetActive(false);
}

void PanelsManager::Describe(TypeInfo<PanelsManager>& t) {
    t.base<Behaviour>()
        .field("cpBannerParent", &PanelsManager::cpBannerParent)
        .method("EnablePanel", &PanelsManager::EnablePanel)
        .method("DisablePanel", &PanelsManager::DisablePanel)
        .method("DisablePanelAfterDelay", &PanelsManager::DisablePanelAfterDelay)
        .routine("DisablePanelAfterDelayE", &PanelsManager::DisablePanelAfterDelayE);
}
HG_REGISTER_TYPE(PanelsManager)

}  // namespace hg

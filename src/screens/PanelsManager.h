#pragma once
// Shows and hides menu panels from buttons; hiding plays the panel's element
// sequence backwards first. While this root is enabled the cross-promotion banner
// (when the scene has one) is up.
#include "platform/core/Core.h"

namespace hg {

class PanelsManager : public Behaviour {
public:
    Ref<SceneObject> cpBannerParent;  // optional; carries a CpBannerManager

    void OnEnable() override;
    void OnDisable() override;

    void EnablePanel(Ref<SceneObject> panel);
    // Reverses the panel's elements and hides it at once, which ends that reverse.
    void DisablePanel(Ref<SceneObject> panel);
    // Reverses the panel's elements and hides it 0.75 s of game time later.
    void DisablePanelAfterDelay(Ref<SceneObject> panel);

    static void Describe(TypeInfo<PanelsManager>& t);

private:
    Routine DisablePanelAfterDelayE(Ref<SceneObject> panel);
};

}  // namespace hg

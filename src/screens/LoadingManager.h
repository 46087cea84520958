#pragma once
// On a loading panel: its logo slides in each time the panel is shown.
#include "platform/core/Core.h"

namespace hg {

class LoadingManager : public Behaviour {
public:
    Ref<SceneObject> logo;  // carries a TweenPosition

    void OnEnable() override;
    // Puts the logo back off screen, at (0, 1000, 0), ready to slide in afresh.
    void OnDisable() override;

    static void Describe(TypeInfo<LoadingManager>& t);
};

}  // namespace hg

#include "vehicles/VehicleEntry.h"

#include "level/GameManager.h"
#include "screens/ScreenObjects.h"
#include "screens/UIController.h"
#include "vehicles/VehicleSwitch.h"

namespace hg {

// A member routine, not a free or template one: the fuzz build's clang 14 cannot emit
// any other kind of coroutine.
Routine VehicleEntry::EnterExit_Car_Transition(bool enter) {
    const Ref<SceneObject> fade = uicontroller ? uicontroller->FadePanel : Ref<SceneObject>{};
    const Ref<SceneObject> minimap = gm ? gm->minimapCam : Ref<SceneObject>{};
    screens::Show(minimap, false);
    vehicles::Fade(fade, 0.7f);
    co_await Wait::Seconds(0.7f);
    screens::Show(minimap, true);
    vehicles::SwitchAll(enter ? enabledObjects_Enter : enabledObjects_Exit, true);
    vehicles::SwitchAll(enter ? disabledObjects_Enter : disabledObjects_Exit, false);
    vehicles::Fade(fade, 0.7f);
    if (gm) vehicles::Carry(gm->player, enter ? &Owner() : nullptr);
    DriveMode(Ref<SceneObject>(&Owner().Root()), enter);
    co_await Wait::Seconds(0.7f);
    vehicles::SetFadeDuration(fade, 3);
}

}  // namespace hg

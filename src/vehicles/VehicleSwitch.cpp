/*
 * Plays getting in or out as one coroutine: the swaps sit between two 0.7 s fades, and the
 * vehicle's own part comes in as driveMode, called once the lists are switched.
 */
#include "vehicles/VehicleSwitch.h"

#include "level/GameManager.h"
#include "screens/ScreenObjects.h"
#include "screens/UIController.h"

namespace hg::vehicles {

// The trigger and the lists are used after the first wait, so both must outlive it.
Routine RunTransition(Ref<UIController> ui, Ref<GameManager> gm, bool enter, SceneObject& vehicleTrigger,
                      SwitchLists lists, std::function<void()> driveMode) {
    const Ref<SceneObject> fade = ui ? ui->FadePanel : Ref<SceneObject>{};
    const Ref<SceneObject> minimap = gm ? gm->minimapCam : Ref<SceneObject>{};
    screens::Show(minimap, false);
    Fade(fade, 0.7f);
    co_await Wait::Seconds(0.7f);
    screens::Show(minimap, true);
    SwitchAll(enter ? *lists.enabled_Enter : *lists.enabled_Exit, true);
    SwitchAll(enter ? *lists.disabled_Enter : *lists.disabled_Exit, false);
    Fade(fade, 0.7f);
    if (gm) Carry(gm->player, enter ? &vehicleTrigger : nullptr);
    driveMode();
    co_await Wait::Seconds(0.7f);
    SetFadeDuration(fade, 3);
}

}  // namespace hg::vehicles

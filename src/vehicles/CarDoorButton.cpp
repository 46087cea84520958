/*
 * Passes a button press on to the EnterCar of the car the button remembers, and keeps
 * GameManager's current car in step. Entering stores the button's car in the manager and exiting
 * reads it back, so the exit button needs no trigger to tell it the car. Picking the lock spends a
 * lockpick, unlocks the car and frees the enter button.
 */
#include "vehicles/CarDoorButton.h"

#include "level/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "screens/ScreenObjects.h"
#include "screens/UIController.h"
#include "vehicles/EnterCar.h"

namespace hg {

void CarDoorButton::OnFirstFrame() { gm = GameManager::GM; }

void CarDoorButton::enterexit(bool val) {
    if (val) {
        if (!currentCar) return;
        if (gm) gm->currentCar = currentCar;
        if (SceneObject* door = currentCar->Parent()) {
            if (auto* sound = door->Get<AudioSource>()) sound->Play();
        }
    } else if (gm) {
        currentCar = gm->currentCar;
    }
    if (!currentCar) return;
    if (auto* car = currentCar->Get<EnterCar>()) car->EnterExitCar(val);
}

void CarDoorButton::PickCarLock() {
    if (!gm || gm->lockpickCount <= 0 || !currentCar) return;
    gm->RemoveLockPick(1);
    if (auto* car = currentCar->Get<EnterCar>()) car->isLocked = false;
    if (auto* sound = currentCar->Get<AudioSource>()) sound->Play();
    // EnterCar gave the enter button this car already on approach, so making it clickable is
    // enough.
    if (const UIController* ui = UIController::UC.Get()) {
        screens::Show(ui->LockPick_UI, false);
        screens::SetInteractable(ui->EnterCarDoor_UI, true);
    }
}

void CarDoorButton::Describe(TypeInfo<CarDoorButton>& t) {
    t.base<Behaviour>()
        .field("currentCar", &CarDoorButton::currentCar)
        .field("gm", &CarDoorButton::gm)
        .method("enterexit", &CarDoorButton::enterexit)
        .method("PickCarLock", &CarDoorButton::PickCarLock);
}
HG_REGISTER_TYPE(CarDoorButton)

}  // namespace hg

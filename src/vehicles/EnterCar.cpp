/*
 * Offers a car to the player through the door buttons and hands control between the player and the
 * car. Entering the trigger stores this object on the enter and lock-pick buttons, whose
 * CarDoorButton later calls EnterExitCar. That starts the transition routine inherited from
 * VehicleEntry, and DriveMode does the switch itself: player object, cameras, minimap, controllers
 * and physics. Its two branches must stay mirror images, or a part would remain in the wrong mode.
 */
#include "vehicles/EnterCar.h"

#include "level/GameManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleCamera.h"
#include "screens/ScreenObjects.h"
#include "screens/UIController.h"
#include "vehicles/CarDoorButton.h"
#include "vehicles/VehicleSwitch.h"
#include "world/miniCameraScript.h"

namespace hg {

namespace {
CarDoorButton* DoorButton(const Ref<SceneObject>& button) { return button ? button->Get<CarDoorButton>() : nullptr; }

// An empty `car` makes the button forget its car.
void SetCurrentCar(const Ref<SceneObject>& button, Ref<SceneObject> car) {
    if (CarDoorButton* door = DoorButton(button)) door->currentCar = car;
}

// The listener is switched with the camera, so the player's view and hearing go on and off
// together.
void SetPlayerCamera(const Ref<SceneObject>& playerCam, bool enabled) {
    if (!playerCam) return;
    if (auto* camera = playerCam->Get<Camera>()) camera->SetEnabled(enabled);
    if (auto* listener = playerCam->Get<AudioListener>()) listener->SetEnabled(enabled);
}

void SetMinimapTarget(const Ref<SceneObject>& minimap, Transform& target) {
    if (!minimap) return;
    if (auto* follow = minimap->Get<miniCameraScript>()) follow->MiniMapTarget = Ref<Transform>(&target);
}
}  // namespace

void EnterCar::OnFirstFrame() {
    uicontroller = UIController::UC;
    gm = GameManager::GM;
}

void EnterCar::OnTriggerEnter(Collider& other) {
    const SceneObject& o = other.Owner();
    if (!o.CompareTag("Player") && !o.CompareTag("PlayerCar")) return;
    if (!uicontroller) return;
    const Ref<SceneObject> self(&Owner());
    if (isLocked) {
        screens::Show(uicontroller->EnterCarDoor_UI, true);
        // Walking away hides the lock-pick button, so a locked car shows it again.
        screens::Show(uicontroller->LockPick_UI, true);
        // Both buttons get the car although entering is still barred: once the lock is picked, the
        // enter button can be used without coming back through the trigger.
        SetCurrentCar(uicontroller->LockPick_UI, self);
        SetCurrentCar(uicontroller->EnterCarDoor_UI, self);
        screens::SetInteractable(uicontroller->EnterCarDoor_UI, false);
        screens::SetInteractable(uicontroller->LockPick_UI, true);
    } else {
        screens::SetInteractable(uicontroller->EnterCarDoor_UI, true);
        screens::SetInteractable(uicontroller->LockPick_UI, false);
        screens::Show(uicontroller->EnterCarDoor_UI, true);
        SetCurrentCar(uicontroller->EnterCarDoor_UI, self);
        SetCurrentCar(uicontroller->LockPick_UI, self);
    }
}

void EnterCar::OnTriggerExit(Collider& other) {
    // A car tagged PlayerCar that leaves changes nothing here; the offer is withdrawn when the
    // player on foot walks away.
    if (!other.Owner().CompareTag("Player") || !uicontroller) return;
    screens::Show(uicontroller->EnterCarDoor_UI, false);
    SetCurrentCar(uicontroller->EnterCarDoor_UI, {});
    screens::Show(uicontroller->LockPick_UI, false);
    SetCurrentCar(uicontroller->LockPick_UI, {});
}

// The name must match the routine registered in Describe; `enter` is passed on to it.
void EnterCar::EnterExitCar(bool enter) { StartRoutine("EnterExit_Car_Transition", enter); }

void EnterCar::DriveMode(Ref<SceneObject> car, bool enter) {
    if (!gm || !car) return;
    if (enter) {
        screens::Show(gm->player, false);
        SetPlayerCamera(gm->player_Cam, false);
        if (VehicleCamera* chase = gm->car_Cam ? gm->car_Cam->Get<VehicleCamera>() : nullptr) {
            // The chase camera follows the root of this trigger's hierarchy, while the minimap
            // follows the `car` passed in.
            chase->target = Ref<Transform>(&Owner().Root().GetTransform());
        }
        SetMinimapTarget(gm->minimapCam, car->GetTransform());
        if (gm->minimapCam) vehicles::HangMinimap(*gm->minimapCam, *car, Vec3(0), Vec3(90, 0, 0));
        vehicles::SetActiveAll(carControllers, true);
        // A kinematic body ignores forces, so it has to be released here before the car can be
        // driven; leaving sets it again, so collisions do not push the parked car.
        if (auto* body = car->Get<Rigidbody>()) body->isKinematic = false;
        for (Behaviour* b : car->GetAll<Behaviour>()) b->SetEnabled(true);
    } else {
        screens::Show(gm->player, true);
        if (gm->minimapCam && gm->player_Cam) {
            vehicles::HangMinimap(*gm->minimapCam, *gm->player_Cam, Vec3(0, 0, 15), Vec3(34, 0, 0));
        }
        if (gm->player) SetMinimapTarget(gm->minimapCam, gm->player->GetTransform());
        vehicles::SetActiveAll(carControllers, false);
        if (auto* body = car->Get<Rigidbody>()) body->isKinematic = true;
        for (Behaviour* b : car->GetAll<Behaviour>()) b->SetEnabled(false);
        SetPlayerCamera(gm->player_Cam, true);
    }
}

void EnterCar::Describe(TypeInfo<EnterCar>& t) {
    // The base named here is Behaviour, so the fields and the routine inherited from VehicleEntry
    // are listed along with EnterCar's own.
    t.base<Behaviour>()
        .field("uicontroller", &EnterCar::uicontroller)
        .field("gm", &EnterCar::gm)
        .field("isLocked", &EnterCar::isLocked)
        .field("carControllers", &EnterCar::carControllers)
        .field("enabledObjects_Enter", &EnterCar::enabledObjects_Enter)
        .field("disabledObjects_Enter", &EnterCar::disabledObjects_Enter)
        .field("enabledObjects_Exit", &EnterCar::enabledObjects_Exit)
        .field("disabledObjects_Exit", &EnterCar::disabledObjects_Exit)
        .method("EnterExitCar", &EnterCar::EnterExitCar)
        .method("DriveMode", &EnterCar::DriveMode)
        .routine("EnterExit_Car_Transition", &EnterCar::EnterExit_Car_Transition);
}
HG_REGISTER_TYPE(EnterCar)

}  // namespace hg

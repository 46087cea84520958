/*
 * Offers the raft through the enter button and switches between walking and rafting. Entering the
 * trigger stores this object on both the enter and the exit button; EnterExitRaft starts the
 * transition routine inherited from VehicleEntry, and DriveMode moves the view, minimap and
 * controllers over. Unlike EnterCar, it does not touch the Camera component or the raft's rigid
 * body, and switches camera-following components instead.
 */
#include "vehicles/EnterRaft.h"

#include "level/GameManager.h"
#include "platform/character/ThirdPersonCamera.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/SmoothFollow.h"
#include "screens/ScreenObjects.h"
#include "screens/UIController.h"
#include "vehicles/CarDoorButton.h"
#include "vehicles/VehicleSwitch.h"
#include "world/miniCameraScript.h"

namespace hg {

namespace {
void SetCurrentCar(const Ref<SceneObject>& button, Ref<SceneObject> car) {
    if (!button) return;
    if (auto* door = button->Get<CarDoorButton>()) door->currentCar = car;
}

void SetPlayerCameraFollow(const Ref<SceneObject>& playerCam, bool enabled) {
    if (!playerCam) return;
    if (auto* follow = playerCam->Get<ThirdPersonCamera>()) follow->SetEnabled(enabled);
}

// A null target is allowed and leaves the minimap without one.
void SetMinimapTarget(const Ref<SceneObject>& minimap, Transform* target) {
    if (!minimap) return;
    if (auto* follow = minimap->Get<miniCameraScript>()) follow->MiniMapTarget = Ref<Transform>(target);
}
}  // namespace

void EnterRaft::OnTriggerEnter(Collider& other) {
    const SceneObject& o = other.Owner();
    if ((!o.CompareTag("Player") && !o.CompareTag("PlayerCar")) || !uicontroller) return;
    screens::Show(uicontroller->EnterCarDoor_UI, true);
    SetCurrentCar(uicontroller->EnterCarDoor_UI, Ref<SceneObject>(&Owner()));
    // The exit button gets the raft here too, and OnTriggerExit leaves it set, so it still knows
    // the raft once the player is aboard.
    SetCurrentCar(uicontroller->ExitCarDoor_UI, Ref<SceneObject>(&Owner()));
}

void EnterRaft::OnTriggerExit(Collider& other) {
    if (!other.Owner().CompareTag("Player") || !uicontroller) return;
    screens::Show(uicontroller->EnterCarDoor_UI, false);
    SetCurrentCar(uicontroller->EnterCarDoor_UI, {});
}

// Starts the routine by the name Describe registers it under, so both strings must change
// together.
void EnterRaft::EnterExitRaft(bool enter) { StartRoutine("EnterExit_Car_Transition", enter); }

void EnterRaft::DriveMode(Ref<SceneObject> car, bool enter) {
    if (!gm || !car) return;
    // Fetched for both directions: boarding turns it on, leaving turns it off, and a camera
    // without one is skipped.
    SmoothFollow* follow = gm->car_Cam ? gm->car_Cam->Get<SmoothFollow>() : nullptr;
    if (enter) {
        screens::Show(gm->player, false);
        SetPlayerCameraFollow(gm->player_Cam, false);
        // One child serves as target for both the follow camera and the minimap; without it both
        // targets are set empty, and the rest of the switch still runs.
        SceneObject* point = car->FindChild("CameraFollowTransform");
        Transform* followPoint = point ? &point->GetTransform() : nullptr;
        if (follow) {
            follow->target = Ref<Transform>(followPoint);
            follow->SetEnabled(true);
        }
        SetMinimapTarget(gm->minimapCam, followPoint);
        if (gm->minimapCam) vehicles::HangMinimap(*gm->minimapCam, *car, Vec3(0), Vec3(90, 0, 0));
        vehicles::SetActiveAll(raftControllers, true);
    } else {
        screens::Show(gm->player, true);
        if (gm->minimapCam && gm->player_Cam) {
            vehicles::HangMinimap(*gm->minimapCam, *gm->player_Cam, Vec3(0, 0, 15), Vec3(34, 0, 0));
        }
        SetMinimapTarget(gm->minimapCam, gm->player ? &gm->player->GetTransform() : nullptr);
        vehicles::SetActiveAll(raftControllers, false);
        if (follow) follow->SetEnabled(false);
        SetPlayerCameraFollow(gm->player_Cam, true);
    }
}

void EnterRaft::Describe(TypeInfo<EnterRaft>& t) {
    t.base<Behaviour>()
        .field("uicontroller", &EnterRaft::uicontroller)
        .field("gm", &EnterRaft::gm)
        .field("raftControllers", &EnterRaft::raftControllers)
        .field("enabledObjects_Enter", &EnterRaft::enabledObjects_Enter)
        .field("disabledObjects_Enter", &EnterRaft::disabledObjects_Enter)
        .field("enabledObjects_Exit", &EnterRaft::enabledObjects_Exit)
        .field("disabledObjects_Exit", &EnterRaft::disabledObjects_Exit)
        .method("EnterExitRaft", &EnterRaft::EnterExitRaft)
        .method("DriveMode", &EnterRaft::DriveMode)
        .routine("EnterExit_Car_Transition", &EnterRaft::EnterExit_Car_Transition);
}
HG_REGISTER_TYPE(EnterRaft)

}  // namespace hg

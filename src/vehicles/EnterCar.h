#pragma once
// EnterCar: the door area of a drivable car (a trigger under the car). It offers the
// enter button while the player is near, and switches the level between walking and
// driving under a 0.7 s fade to black. A locked car needs a lockpick first. Its
// uicontroller and gm are UIController::UC and GameManager::GM, before the first frame.
#include <vector>

#include "platform/core/Core.h"
#include "vehicles/VehicleEntry.h"

namespace hg {

class EnterCar : public VehicleEntry {
public:
    bool isLocked = false;
    std::vector<Ref<SceneObject>> carControllers;  // active only while this car is driven

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void EnterExitCar(bool enter);
    void DriveMode(Ref<SceneObject> car, bool enter) override;

    static void Describe(TypeInfo<EnterCar>& t);
};

}  // namespace hg

#pragma once
// EnterCar: the door area of a drivable car (a trigger under the car). It offers the
// enter button while the player is near, and switches the level between walking and
// driving under a 0.7 s fade to black. A locked car needs a lockpick first.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class GameManager;
class UIController;

class EnterCar : public Behaviour {
public:
    Ref<UIController> uicontroller;  // UIController::UC, before the first frame
    Ref<GameManager> gm;             // GameManager::GM, before the first frame
    bool isLocked = false;
    std::vector<Ref<SceneObject>> carControllers;  // active only while this car is driven
    std::vector<Ref<SceneObject>> enabledObjects_Enter;
    std::vector<Ref<SceneObject>> disabledObjects_Enter;
    std::vector<Ref<SceneObject>> enabledObjects_Exit;
    std::vector<Ref<SceneObject>> disabledObjects_Exit;

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void EnterExitCar(bool enter);
    // The switch itself, without the fade; `car` is the car's root object.
    void DriveMode(Ref<SceneObject> car, bool enter);
    // 0.7 s fading out, the switch, 0.7 s before the fade's duration goes back to 3 s.
    Routine EnterExit_Car_Transition(bool enter);

    static void Describe(TypeInfo<EnterCar>& t);
};

}  // namespace hg

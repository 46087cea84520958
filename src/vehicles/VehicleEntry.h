#pragma once
// VehicleEntry: what the car's door area and the raft's boarding area share as the
// trigger the player gets in or out by: the objects switched on the way in and out, and
// the transition under the fade that switches them and hands the level to DriveMode.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class GameManager;
class UIController;

class VehicleEntry : public Behaviour {
public:
    Ref<UIController> uicontroller;
    Ref<GameManager> gm;
    std::vector<Ref<SceneObject>> enabledObjects_Enter;
    std::vector<Ref<SceneObject>> disabledObjects_Enter;
    std::vector<Ref<SceneObject>> enabledObjects_Exit;
    std::vector<Ref<SceneObject>> disabledObjects_Exit;

    // The switch itself, without the fade; `car` is the vehicle's root object.
    virtual void DriveMode(Ref<SceneObject> car, bool enter) = 0;
    // 0.7 s fading out with the minimap hidden; then the object lists switched, the fade
    // back in, the player carried along (or set free) and DriveMode on the root object;
    // 0.7 s later the fade's duration goes back to 3 s.
    Routine EnterExit_Car_Transition(bool enter);
};

}  // namespace hg

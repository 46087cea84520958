#pragma once
// CarDoorButton: on each of the three car buttons (enter, exit, pick the lock); it
// remembers which car's door trigger the button acts on.
#include "platform/core/Core.h"

namespace hg {

class GameManager;

class CarDoorButton : public Behaviour {
public:
    Ref<SceneObject> currentCar;  // the EnterCar trigger object; empty: none in reach
    Ref<GameManager> gm;          // GameManager::GM, before the first frame

    void OnFirstFrame() override;

    // true on the enter button, false on the exit button (which takes the driven car).
    void enterexit(bool val);
    // Nothing without a lockpick; one opens the car for the rest of the level.
    void PickCarLock();

    static void Describe(TypeInfo<CarDoorButton>& t);
};

}  // namespace hg

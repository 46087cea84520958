#pragma once
// CarStop: a parking spot (a trigger in the level). While the player's car stands in it,
// the button it is given (the exit button) is shown.
#include "platform/core/Core.h"

namespace hg {

class CarStop : public Behaviour {
public:
    Ref<SceneObject> carDoorButton;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(TypeInfo<CarStop>& t);
};

}  // namespace hg

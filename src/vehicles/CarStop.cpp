/*
 * Switches the button on when a collider tagged PlayerCar enters the spot and off when one leaves;
 * a player on foot has no effect on it.
 */
#include "vehicles/CarStop.h"

#include "platform/physics/Collider.h"
#include "screens/ScreenObjects.h"

namespace hg {

void CarStop::OnTriggerEnter(Collider& other) {
    if (other.Owner().CompareTag("PlayerCar")) screens::Show(carDoorButton, true);
}

void CarStop::OnTriggerExit(Collider& other) {
    if (other.Owner().CompareTag("PlayerCar")) screens::Show(carDoorButton, false);
}

void CarStop::Describe(TypeInfo<CarStop>& t) { t.base<Behaviour>().field("carDoorButton", &CarStop::carDoorButton); }
HG_REGISTER_TYPE(CarStop)

}  // namespace hg

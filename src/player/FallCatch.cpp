/*
 * Checks the height each physics step and deals the player damage equal to its remaining health
 * once it is too low.
 */
#include "player/FallCatch.h"

#include <cmath>

#include "player/PlayerController.h"

namespace hg {

void FallCatch::OnPhysicsStep() {
    if (GetTransform().Position().y >= killHeight) return;
    auto* controller = Get<PlayerController>();
    // Rounding up lets whole-number damage cover fractional health: 12.3 asks for 13. Health
    // already at zero asks for nothing.
    if (controller && controller->currentHealth > 0) controller->CustomDamage(static_cast<int>(std::ceil(controller->currentHealth)));
}

void FallCatch::Describe(TypeInfo<FallCatch>& t) { t.base<Behaviour>().field("killHeight", &FallCatch::killHeight); }
HG_REGISTER_TYPE(FallCatch)

}  // namespace hg

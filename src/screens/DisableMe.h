#pragma once
// Takes its object away `time` seconds of game time after each time it is enabled:
// destroyed when `destroy` is set, otherwise deactivated.
#include "platform/core/Core.h"

namespace hg {

class DisableMe : public Behaviour {
public:
    bool destroy = false;
    float time = 0;  // seconds of game time; 0 acts on the next frame

    void OnEnable() override;

    static void Describe(TypeInfo<DisableMe>& t);

private:
    Routine Disable();
};

}  // namespace hg

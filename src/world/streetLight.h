#pragma once
// streetLight: on a light with a trigger volume; the light shines while the player
// is inside the volume. Nothing else switches it.
#include "platform/core/Core.h"

namespace hg {

class streetLight : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(TypeInfo<streetLight>& t);
};

}  // namespace hg

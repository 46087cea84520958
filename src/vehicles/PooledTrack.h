#pragma once
// PooledTrack: moves its object straight along its own forward at `trackSpeed`. Once
// it is 100 units or more along the traffic pool's local z it deactivates itself and
// has the pool start the first free copy in its lane, the overshoot carried over.
#include "platform/core/Core.h"

namespace hg {

class PooledTrack : public Behaviour {
public:
    int trackSpeed = 0;    // scene units per second of game time
    float moveDelta = 0;   // how far past the end it was at its last wrap

    void OnFrame() override;

    static void Describe(TypeInfo<PooledTrack>& t);
};

}  // namespace hg

#pragma once
// A loading spinner: turns its object about its own z axis by speed / 75 degrees every
// frame, whatever the time scale, so it also turns on frozen screens.
#include "platform/core/Core.h"

namespace hg {

class RotateLoading : public Behaviour {
public:
    float speed = 0;  // 75 turns one degree a frame

    void OnFrame() override;

    static void Describe(TypeInfo<RotateLoading>& t);
};

}  // namespace hg

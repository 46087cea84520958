#pragma once
// Sends the fixed level-start event when a scene event list or button calls it.
#include "platform/core/Core.h"

namespace hg {

class QuillonCustomCallings : public Behaviour {
public:
    void LevelStartCall();

    static void Describe(TypeInfo<QuillonCustomCallings>& t);
};

}  // namespace hg

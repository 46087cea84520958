#pragma once
// Raises one bool parameter of the animator on its object before the first frame.
#include <string>

#include "platform/core/Core.h"

namespace hg {

class StartAnimation : public Behaviour {
public:
    std::string StartAnim;  // the bool parameter's name; empty raises nothing

    void OnFirstFrame() override;

    static void Describe(TypeInfo<StartAnimation>& t);
};

}  // namespace hg

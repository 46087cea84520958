#pragma once
// Quits the app from a button.
#include "platform/core/Core.h"

namespace hg {

class ApplicationManager : public Behaviour {
public:
    void Quit();

    static void Describe(TypeInfo<ApplicationManager>& t);
};

}  // namespace hg

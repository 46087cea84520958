#pragma once
// AutoType: types `story` into the text label on its object, one character every 0.03 s
// of game time (the first at once), starting each time it is enabled. The routine reads
// `story` when it starts: a new page is typed by restarting "PlayText".
#include <string>

#include "platform/core/Core.h"

namespace hg {

class AutoType : public Behaviour {
public:
    std::string story;

    void OnEnable() override;
    Routine PlayText();

    static void Describe(TypeInfo<AutoType>& t);
};

}  // namespace hg

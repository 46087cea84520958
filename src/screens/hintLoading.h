#pragma once
// A loading panel's hint text. Nothing starts ShowHints today, so the panels show the
// text the scene set; started, it shows one further hint 3 s later.
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class hintLoading : public Behaviour {
public:
    std::vector<std::string> hints;
    Ref<SceneObject> hint_text;  // carries a UILabel
    int hintsIndex = 0;          // the hint shown; -1 after stepping past the last one
    bool isLinear = false;       // true: hints in order; false: at random

    static void Describe(TypeInfo<hintLoading>& t);

private:
    Routine ShowHints();
};

}  // namespace hg

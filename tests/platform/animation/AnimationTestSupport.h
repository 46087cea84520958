#pragma once
// Fixtures shared by the animation tests: a content folder of controllers written
// in the test, and a recorder for the state behaviour and event calls.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/animation/Animator.h"

namespace hg::animation_test {

// A temporary content folder holding the controllers a test writes.
class TempContent : public hg::TempContent {
public:
    TempContent() : hg::TempContent("hg-animators") {}
    // Writes animators/<name>.json and returns its content path.
    std::string Controller(const std::string& name, const std::string& json) const {
        return Write("animators/" + name + ".json", json);
    }
};

inline std::string StateOf(const Animator& a, int layer = 0) {
    return std::string(a.GetCurrentStateInfo(layer).name);
}

}  // namespace hg::animation_test

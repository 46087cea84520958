#pragma once
// Fixtures shared by the animation tests: a content folder of controllers written
// in the test, and a recorder for the state behaviour and event calls.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Content.h"

namespace hg::animation_test {

// Points the content folder at a fresh temporary one for the test's lifetime.
class TempContent {
public:
    TempContent() : previous(Content::Root()), root(MakeTempDir("hg-animators")) { Content::SetRoot(root); }
    ~TempContent() { Content::SetRoot(previous); }

    // Writes animators/<name>.json and returns its content path.
    std::string Controller(const std::string& name, const std::string& json) const {
        const std::string path = "animators/" + name + ".json";
        const std::filesystem::path full = std::filesystem::path(root) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << json;
        return path;
    }

private:
    const std::string previous;
    const std::string root;
};

// Points the content folder at the game's own content for the test's lifetime.
class ShippedContent {
public:
    ShippedContent() : previous(Content::Root()) { Content::SetRoot(HG_CONTENT_DIR); }
    ~ShippedContent() { Content::SetRoot(previous); }

private:
    const std::string previous;
};

inline std::string StateOf(const Animator& a, int layer = 0) {
    return std::string(a.GetCurrentStateInfo(layer).name);
}

}  // namespace hg::animation_test

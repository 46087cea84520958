// What the content validator checks of character content: footsteps name the steps
// they play, every entry a clip (an empty list walks silently, an empty entry skips
// a step).
#include <string>

#include "platform/assets/ContentChecks.h"
#include "platform/character/Footsteps.h"

namespace hg {
namespace {

void CheckFootsteps(const Component& component, std::vector<std::string>& problems) {
    const auto& feet = static_cast<const Footsteps&>(component);
    if (feet.steps.empty()) problems.push_back("\"steps\" is empty: the character would walk silently");
    for (size_t i = 0; i < feet.steps.size(); ++i) {
        if (feet.steps[i].Empty()) problems.push_back("\"steps\"[" + std::to_string(i) + "] names no clip");
    }
}

const ContentTypeCheckRegistrar footsteps("Footsteps", CheckFootsteps);

}  // namespace
}  // namespace hg

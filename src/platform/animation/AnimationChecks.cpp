// What the content validator checks of animation content: every controller file,
// and the controller every animator in a scene or template names.
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/internal/ControllerData.h"
#include "platform/assets/Content.h"
#include "platform/assets/ContentChecks.h"
#include "platform/core/Log.h"

namespace hg {
namespace {

void CheckControllerFiles(std::vector<std::string>& problems) {
    for (const std::string& path : Content::List("animators", ".json")) {
        ControllerReport report = ValidateController(path);
        problems.insert(problems.end(), report.errors.begin(), report.errors.end());
        for (const std::string& w : report.warnings) Log::Warning(w);
    }
}

void CheckAnimator(const Component& component, std::vector<std::string>& problems) {
    const auto& animator = static_cast<const Animator&>(component);
    if (animator.Controller().empty()) return;
    auto loaded = anim::LoadController(animator.Controller());
    if (!loaded) problems.push_back("controller: " + loaded.ErrorMessage());
}

const ContentCheckRegistrar controllerFiles("animators", CheckControllerFiles);
const ContentTypeCheckRegistrar animators("Animator", CheckAnimator);

}  // namespace
}  // namespace hg

// The animation module's answers to PlayedAnimation: the object's Animator.
#include "platform/animation/Animator.h"
#include "platform/core/PlayedAnimation.h"
#include "platform/core/SceneObject.h"

namespace hg {

namespace {
const Component* Player(const SceneObject& object) { return object.Get<Animator>(); }

// The cast is unchecked, so player has to be a component that Player returned.
bool BaseState(const Component& player, PlayedState& state) {
    const auto& animator = static_cast<const Animator&>(player);
    // With no layers there is no layer 0 to read; state stays as the caller passed it.
    if (animator.LayerCount() == 0) return false;
    const AnimatorStateInfo info = animator.GetCurrentStateInfo(0);
    state = {info.name, info.nameHash, info.normalizedTime};
    return true;
}

float FloatParameter(const Component& player, std::string_view name) {
    return static_cast<const Animator&>(player).GetFloat(name);
}

// The initializer exists for its side effect: Install runs during static initialization.
const bool installed = [] {
    PlayedAnimation::Install({&Player, &BaseState, &FloatParameter});
    return true;
}();
}  // namespace

}  // namespace hg

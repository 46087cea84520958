// The animation module's answers to PlayedAnimation: the object's Animator.
#include "platform/animation/Animator.h"
#include "platform/core/PlayedAnimation.h"
#include "platform/core/SceneObject.h"

namespace hg {

namespace {
bool BaseState(const SceneObject& object, PlayedState& state) {
    const Animator* animator = object.Get<Animator>();
    if (!animator || animator->LayerCount() == 0) return false;
    const AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
    state = {info.name, info.nameHash, info.normalizedTime};
    return true;
}

float FloatParameter(const SceneObject& object, std::string_view name) {
    const Animator* animator = object.Get<Animator>();
    return animator ? animator->GetFloat(name) : 0.0f;
}

const bool installed = [] {
    PlayedAnimation::Install({&BaseState, &FloatParameter});
    return true;
}();
}  // namespace

}  // namespace hg

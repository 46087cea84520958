/*
 * Forwards each animation query to an installed function pointer, answering null, false or 0 where
 * that pointer is unset.
 */
#include "platform/core/PlayedAnimation.h"

namespace hg {

namespace {
PlayedAnimationAnswers& Answers() {
    static PlayedAnimationAnswers answers;
    return answers;
}
}  // namespace

// Replaces all three answers together, so a pointer left null returns to its default.
void PlayedAnimation::Install(PlayedAnimationAnswers answers) { Answers() = answers; }

const Component* PlayedAnimation::Player(const SceneObject& object) {
    return Answers().player ? Answers().player(object) : nullptr;
}

bool PlayedAnimation::BaseState(const Component& player, PlayedState& state) {
    return Answers().baseState && Answers().baseState(player, state);
}

float PlayedAnimation::FloatParameter(const Component& player, std::string_view name) {
    return Answers().floatParameter ? Answers().floatParameter(player, name) : 0.0f;
}

}  // namespace hg

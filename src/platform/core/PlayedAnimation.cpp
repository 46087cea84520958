#include "platform/core/PlayedAnimation.h"

namespace hg {

namespace {
PlayedAnimationAnswers& Answers() {
    static PlayedAnimationAnswers answers;
    return answers;
}
}  // namespace

void PlayedAnimation::Install(PlayedAnimationAnswers answers) { Answers() = answers; }

bool PlayedAnimation::BaseState(const SceneObject& object, PlayedState& state) {
    return Answers().baseState && Answers().baseState(object, state);
}

float PlayedAnimation::FloatParameter(const SceneObject& object, std::string_view name) {
    return Answers().floatParameter ? Answers().floatParameter(object, name) : 0.0f;
}

}  // namespace hg

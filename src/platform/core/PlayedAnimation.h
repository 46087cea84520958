#pragma once
// PlayedAnimation: what an object's animation plays, for engine modules that follow it
// without depending on the animation module (a CharacterModel takes its pose from it).
// The animation module installs the answers at start-up; without it, or for an object
// with nothing to play, nothing plays.
#include <cstdint>
#include <string_view>

namespace hg {

class SceneObject;

struct PlayedState {
    std::string_view name;  // lives as long as the process
    uint32_t nameHash = 0;  // the same for the same name
    float normalizedTime = 0;  // passes of the state's clip: 0 at its start, 1 at the end of the first
};

struct PlayedAnimationAnswers {
    // The current state of the object's base layer; false when nothing plays.
    bool (*baseState)(const SceneObject& object, PlayedState& state) = nullptr;
    // A float parameter of what animates the object; 0 for a name it lacks.
    float (*floatParameter)(const SceneObject& object, std::string_view name) = nullptr;
};

namespace PlayedAnimation {
void Install(PlayedAnimationAnswers answers);
bool BaseState(const SceneObject& object, PlayedState& state);
float FloatParameter(const SceneObject& object, std::string_view name);
}  // namespace PlayedAnimation

}  // namespace hg

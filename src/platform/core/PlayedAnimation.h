#pragma once
// PlayedAnimation: what an object's animation plays, for engine modules that follow it
// without depending on the animation module (a CharacterModel takes its pose from it).
// The animation module installs the answers at start-up; without it, or for an object
// with nothing to play, nothing plays.
#include <cstdint>
#include <string_view>

namespace hg {

class Component;
class SceneObject;

struct PlayedState {
    std::string_view name;  // lives as long as the process
    uint32_t nameHash = 0;  // the same for the same name
    float normalizedTime = 0;  // passes of the state's clip: 0 at its start, 1 at the end of the first
};

struct PlayedAnimationAnswers {
    // The component that animates the object; null when there is none.
    const Component* (*player)(const SceneObject& object) = nullptr;
    // The current state of the player's base layer; false when nothing plays.
    bool (*baseState)(const Component& player, PlayedState& state) = nullptr;
    // A float parameter of the player; 0 for a name it lacks.
    float (*floatParameter)(const Component& player, std::string_view name) = nullptr;
};

// A follower may keep the player it found (as a Ref) and ask it directly each frame.
namespace PlayedAnimation {
void Install(PlayedAnimationAnswers answers);
const Component* Player(const SceneObject& object);
bool BaseState(const Component& player, PlayedState& state);
float FloatParameter(const Component& player, std::string_view name);
}  // namespace PlayedAnimation

}  // namespace hg

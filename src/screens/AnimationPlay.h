#pragma once
// Poses a character by playing one named state on each of its six animator layers
// each time it is enabled; optionally keeps it turned toward the player.
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Core.h"

namespace hg {

class AnimationPlay : public Behaviour {
public:
    // States per layer; an empty name plays the layer's state "Null".
    std::string baseLayer;  // layer 0
    std::string underBody;  // layer 1
    std::string rightArm;   // layer 2
    std::string leftArm;    // layer 3
    std::string upperBody;  // layer 4
    std::string fullBody;   // layer 5
    Ref<Animator> animator;  // replaced when enabled by the animator on this object, if any
    std::vector<std::string> selectedAnims;  // the six names in layer order, set when enabled
    bool useLookAt = false;  // turn about the vertical axis to face the player every frame
    float animatorSpeed = 1;

    void OnEnable() override;
    void OnFrame() override;
    void PlayAnims();

    static void Describe(TypeInfo<AnimationPlay>& t);
};

}  // namespace hg

#pragma once
// Footsteps: the sound of a character's feet. While the ThirdPersonController on its
// object stands on ground, each `strideLength` its object moves across the ground
// plays the next of `steps`, in turn, once through the AudioSource on the
// object. A jump, a fall or a placement (a move of more than two strides in a frame)
// starts the stride over. Missing parts (no controller, no source, no steps) keep it
// silent.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"

namespace hg {

class ThirdPersonController;
class AudioSource;

class Footsteps final : public Behaviour {
public:
    std::vector<AudioClip> steps;
    float strideLength = 0.75f;  // scene units between two steps; 0 or less: silent
    float volumeScale = 1;       // of each step, over the source's volume

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

    static void Describe(TypeInfo<Footsteps>& t);

private:
    Ref<ThirdPersonController> controller;
    Ref<AudioSource> source;
    Vec3 lastPosition{0};
    float walked = 0;  // scene units since the last step
    size_t nextStep = 0;
};

}  // namespace hg

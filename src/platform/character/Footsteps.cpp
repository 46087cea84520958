/*
 * Adds up the level distance the object moves each frame and plays a step when a full stride is
 * reached, so the pace of the sounds follows the speed actually walked.
 */
#include "platform/character/Footsteps.h"

#include "platform/audio/AudioSource.h"
#include "platform/character/ThirdPersonController.h"

namespace hg {

void Footsteps::OnCreate() {
    controller = Get<ThirdPersonController>();
    source = Get<AudioSource>();
}

// Starting from the current place keeps movement made while disabled from counting.
void Footsteps::OnEnable() {
    lastPosition = Owner().GetTransform().Position();
    walked = 0;
}

void Footsteps::OnFrame() {
    const Vec3 now = Owner().GetTransform().Position();
    const float moved = Math::Length(Vec3(now.x - lastPosition.x, 0, now.z - lastPosition.z));
    lastPosition = now;
    if (!controller || !controller->IsGrounded() || moved > 2 * strideLength) {
        walked = 0;
        return;
    }
    if (!(strideLength > 0) || steps.empty()) return;
    walked += moved;
    if (walked < strideLength) return;
    // The remainder carries over: at a stride of 0.75, 0.7 walked plus 0.1 moved plays a step and
    // leaves 0.05.
    walked -= strideLength;
    const AudioClip& step = steps[nextStep];
    nextStep = (nextStep + 1) % steps.size();
    if (source) source->PlayOneShot(step, volumeScale);
}

void Footsteps::Describe(TypeInfo<Footsteps>& t) {
    t.base<Behaviour>()
        .field("steps", &Footsteps::steps)
        .field("strideLength", &Footsteps::strideLength)
        .field("volumeScale", &Footsteps::volumeScale);
}

HG_REGISTER_TYPE(Footsteps)

}  // namespace hg

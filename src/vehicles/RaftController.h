#pragma once
// RaftController: paddles the raft with the left stick while the riding character is
// active, with splash sounds; the raft reaching the level's goal completes the level.
// Its forces are scaled by the frame time, as the game has always paddled.
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Joystick.h"

namespace hg {

class RaftController : public Behaviour {
public:
    Ref<Joystick> leftStick;  // feeds the "Vertical" and "Horizontal" axes read here
    int inputMultiplier = 100;
    Ref<SceneObject> player;  // the riding character; the raft moves only while it is active
    std::vector<AudioClip> splashAudio;
    Ref<Animator> playerAnimator;  // the riding character's, before the first frame
    float speed = 0;               // the last "Vertical" value
    Ref<Rigidbody> myRigidbody;    // before the first frame
    Ref<AudioSource> myAudio;      // before the first frame

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeInfo<RaftController>& t);
};

}  // namespace hg

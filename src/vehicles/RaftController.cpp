/*
 * Turns the movement axes into forces on the raft, and drives the player's animation and the
 * splash sounds from the same input. OnFirstFrame looks up the components, and OnFrame does
 * nothing until the player object is active. Reaching the level's target completes the level.
 */
#include "vehicles/RaftController.h"

#include "level/GameManager.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"

namespace hg {

void RaftController::OnFirstFrame() {
    playerAnimator = player ? player->GetInChildren<Animator>(true) : nullptr;
    myRigidbody = Get<Rigidbody>();
    myAudio = Get<AudioSource>();
}

void RaftController::OnFrame() {
    if (!player || !player->ActiveInHierarchy()) return;
    const float v = Input::GetAxis("Vertical");
    speed = v;
    if (playerAnimator) playerAnimator->SetFloat("Speed", v);
    const float dt = Time::DeltaTime();
    const float h = Input::GetAxis("Horizontal");
    if (myRigidbody) {
        // At full input, a 0.02 s frame and a multiplier of 1, the push is 0.02 * 120 = 2.4 and
        // the torque 0.02 * 25 = 0.5.
        myRigidbody->AddForce(GetTransform().Forward() * (dt * v * 120 * inputMultiplier), ForceMode::Force);
        myRigidbody->AddTorque(GetTransform().Up() * (dt * h * 25 * inputMultiplier), ForceMode::Force);
    }
    // A new splash waits until the source is silent, and turning alone makes none, because `speed`
    // holds just the vertical axis.
    if (myAudio && !myAudio->IsPlaying() && speed != 0 && !splashAudio.empty()) {
        myAudio->PlayOneShot(splashAudio[Random::Range(0, static_cast<int>(splashAudio.size()))]);
    }
}

void RaftController::OnTriggerEnter(Collider& other) {
    if (!other.Owner().CompareTag("LevelCompleteTarget")) return;
    if (GameManager::GM) GameManager::GM->LevelComplete_Direct(1);
    // Deactivated so that the same target does not complete the level twice.
    other.Owner().SetActive(false);
}

void RaftController::Describe(TypeInfo<RaftController>& t) {
    t.base<Behaviour>()
        .field("leftStick", &RaftController::leftStick)
        .field("inputMultiplier", &RaftController::inputMultiplier)
        .field("player", &RaftController::player)
        .field("splashAudio", &RaftController::splashAudio)
        .field("playerAnimator", &RaftController::playerAnimator)
        .field("speed", &RaftController::speed)
        .field("myRigidbody", &RaftController::myRigidbody)
        .field("myAudio", &RaftController::myAudio);
}
HG_REGISTER_TYPE(RaftController)

}  // namespace hg

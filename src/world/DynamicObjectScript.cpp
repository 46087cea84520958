/*
 * Turns the landing of a picked object into one of three outcomes: delivered, broken or at rest. A
 * delivery runs its events at once and ends there; the other two go on to OnDropEvents_Delay,
 * which runs OnDropEvents after a wait. Of the three, only coming to rest clears isPicked.
 */
#include "world/DynamicObjectScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/TweenScale.h"

namespace hg {

namespace {
constexpr float kBreakSeconds = 0.05f;
}  // namespace

void DynamicObjectScript::OnCollisionEnter(Collision& collision) {
    // Contacts of an object that is not being carried are ignored, so one at rest does not land
    // again.
    if (!isPicked || !collision.collider) return;
    SceneObject& other = collision.Object();
    if (!other.CompareTag("EnvironmentObject")) return;
    // Tested before DoNotDrop, so a fragile object does not break at a delivery zone.
    if (isPlayerNearDropZone) {
        OnDropRightEvents.Invoke();
        return;
    }
    if (DoNotDrop) {
        Break(other);
    } else {
        isPicked = false;
        // A kinematic body is no longer moved by forces or contacts, so the object stays where it
        // landed.
        if (auto* body = Get<Rigidbody>()) body->isKinematic = true;
    }
    StartRoutine("OnDropEvents_Delay");
}

// A broken object stays picked, so each further landing breaks it again.
void DynamicObjectScript::Break(SceneObject& hit) {
    TweenScale::Begin(Owner(), kBreakSeconds, Vec3(0));
    if (DropParticle) SceneObject::Copy(*DropParticle, &Owner());
    // Played from the object that was hit, not from the one shrinking to nothing.
    if (!DropAudio.Empty()) hit.Add<AudioSource>().PlayOneShot(DropAudio);
}

Routine DynamicObjectScript::OnDropEvents_Delay() {
    // Read when the routine starts, so a later change to waitTime does not affect a wait already
    // running.
    co_await Wait::Seconds(waitTime);
    OnDropEvents.Invoke();
}

void DynamicObjectScript::Describe(TypeInfo<DynamicObjectScript>& t) {
    t.base<Behaviour>()
        .field("HeightLevel", &DynamicObjectScript::HeightLevel)
        .field("isOnDropZone", &DynamicObjectScript::isOnDropZone)
        .field("isPlayerNearDropZone", &DynamicObjectScript::isPlayerNearDropZone)
        .field("isPicked", &DynamicObjectScript::isPicked)
        .field("DoNotDrop", &DynamicObjectScript::DoNotDrop)
        .field("isBaby", &DynamicObjectScript::isBaby)
        .field("DropParticle", &DynamicObjectScript::DropParticle)
        .field("DropAudio", &DynamicObjectScript::DropAudio)
        .field("OnPickedEvents", &DynamicObjectScript::OnPickedEvents)
        .field("OnDropEvents", &DynamicObjectScript::OnDropEvents)
        .field("OnDropRightEvents", &DynamicObjectScript::OnDropRightEvents)
        .field("waitTime", &DynamicObjectScript::waitTime)
        .routine("OnDropEvents_Delay", &DynamicObjectScript::OnDropEvents_Delay);
}
HG_REGISTER_TYPE(DynamicObjectScript)

}  // namespace hg

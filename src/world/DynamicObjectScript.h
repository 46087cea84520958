#pragma once
// DynamicObjectScript: a carriable object of the level (its name contains "D_"; it has
// a rigidbody and a collider, and may have an animator). The player picks it up and
// puts it down through the action zone; once carried it counts as picked until it
// lands. Landing outside a delivery zone rests it, or breaks it when it is fragile;
// landing while the player stands at a zone is the right spot. A delivered object is
// never picked again.
#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"

namespace hg {

class DynamicObjectScript : public Behaviour {
public:
    using TriggerEvents = EventList;
    enum class ObjectHeightLevel { GroundLevel = 0, WaistLevel = 1 };

    ObjectHeightLevel HeightLevel = ObjectHeightLevel::GroundLevel;  // WaistLevel: picked and placed by a clip
    bool isOnDropZone = false;          // delivered: can no longer be picked
    bool isPlayerNearDropZone = false;  // the player carrying it stands at a delivery zone
    bool isPicked = false;              // picked up and not yet landed
    bool DoNotDrop = false;             // fragile: landing outside a zone breaks it
    bool isBaby = false;                // carried in the baby pose
    Ref<SceneObject> DropParticle;      // template of the effect of a break
    AudioClip DropAudio;                // sound of a break; may be empty
    TriggerEvents OnPickedEvents;
    TriggerEvents OnDropEvents;         // `waitTime` after landing outside a zone
    TriggerEvents OnDropRightEvents;    // on landing while the player is at a delivery zone
    float waitTime = 2;                 // seconds of game time

    void OnCollisionEnter(Collision& collision) override;
    Routine OnDropEvents_Delay();

    static void Describe(TypeInfo<DynamicObjectScript>& t);

private:
    void Break(SceneObject& hit);
};

HG_ENUM_NAMES(DynamicObjectScript::ObjectHeightLevel, {"GroundLevel", 0}, {"WaistLevel", 1})

}  // namespace hg

#pragma once
// InteractableObjectScript: a chore at one object of the level (its object is tagged
// "InteractableObject" and has a trigger collider). The player's action zone lists it
// with the level manager while it is in reach; the interaction button starts the chore
// on the nearest one. A clip chore plays the player's chore clip picked by "VS_ID" and
// ends on the clip's end event; work at a table is held on the button until the screen
// controller's bar is full. A finished object switches its collider off for good.
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/UIButton.h"

namespace hg {

class GameManager;
class PlayerController;
class PlayerScript;
class UIController;

// The chore; stored as its number. Each but the first two plays the player's clip with
// "VS_ID" set as the table in InteractableObjectScript.cpp gives it.
enum class ActionType {
    PickableObjectOnTable = 0,
    PickableObjectOnGround = 1,
    PickableObjectsOnGround = 2,
    PullObjectOnGroundOnKnees = 3,
    PullObjectOnGroundOnFeet = 4,
    DigAndPlantSeedsOnKnees = 5,
    PlantObjectInGroundOnKnees = 6,
    WaterGroundOnFeet = 7,
    WorkingOnTable = 8,
    Shopping = 9,
};

class InteractableObjectScript : public Behaviour {
public:
    using TriggerEvents = EventList;

    // Before the first frame, from GameManager.GM and its player.
    Ref<GameManager> GM;
    Ref<UIController> UIC;
    Ref<PlayerScript> PS;
    Ref<Animator> PlayerAnimator;
    Ref<UIButton> InteractionButton;  // the button on UIC.InteractionButton
    Ref<PlayerController> vTDC;       // its receiveLeftStickInput gates the stick
    ActionType A_Type = ActionType::PickableObjectOnTable;
    Ref<SceneObject> ActionParticle;  // template of the effect while the chore runs; may be empty
    Ref<ParticleSystem> AP;           // the instance last made from ActionParticle
    Ref<AudioSource> Sound_Fx;        // once when a chore ends through EndInteraction; may be empty
    Ref<AudioSource> Sound_Fx_Looped; // while table work is held; may be empty
    TriggerEvents InteractionStartEvents;
    TriggerEvents InteractionEndEvents;

    void OnFirstFrame() override;

    // Starts any chore but table work; an object on a table finishes in the same call.
    void ObjectInteraction();
    // Finishes a clip chore: the player back to idle, this object out of the list for good.
    void EndInteraction();
    // The table-work button went down (true) or up (false): either way progress starts at 0.
    void WorkingOnTable_LB_Start(bool isLoading);
    void WorkingOnTable_LB_Complete();

    static void Describe(TypeInfo<InteractableObjectScript>& t);

private:
    void PickObjectFromTable();
    void PickObjectFromGround();
    void PickObjectsFromGround();
    void PullObjectKnees();
    void PullObjectFeet();
    void DigPlantSeedsKnees();
    void PlantObjectGroundKnees();
    void WaterGroundFeet();
    void Shopping();

    void StartClip(ActionType kind);
    void SetPlayerChore(int vsId, bool running);
    void SetStickInput(bool on);
    void Finish();
};

HG_ENUM_NAMES(ActionType, {"PickableObjectOnTable", 0}, {"PickableObjectOnGround", 1}, {"PickableObjectsOnGround", 2},
              {"PullObjectOnGroundOnKnees", 3}, {"PullObjectOnGroundOnFeet", 4}, {"DigAndPlantSeedsOnKnees", 5},
              {"PlantObjectInGroundOnKnees", 6}, {"WaterGroundOnFeet", 7}, {"WorkingOnTable", 8}, {"Shopping", 9})

}  // namespace hg

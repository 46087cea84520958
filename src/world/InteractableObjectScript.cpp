/*
 * Runs a chore from the button press to its end, by driving the player's animator, the stick
 * input, the button, effects and sounds. OnFirstFrame gathers the shared references, and later
 * steps test each one before use. ObjectInteraction takes the stick away and picks a starter by
 * A_Type; clip chores then wait for EndInteraction. Table work goes through
 * WorkingOnTable_LB_Start and WorkingOnTable_LB_Complete instead. Both endings meet in Finish,
 * which delists the object and gives the stick back.
 */
#include "world/InteractableObjectScript.h"

#include <algorithm>

#include "level/GameManager.h"
#include "platform/physics/Collider.h"
#include "player/PlayerController.h"
#include "player/PlayerScript.h"
#include "screens/UIController.h"

namespace hg {

namespace {
// Doubles as the "VS_ID" written when a chore ends and as the answer of ChoreClip for kinds
// without a clip.
constexpr int kNoChore = 0;
constexpr int kTableWorkClip = 9;

// The player's "VS_ID" while a clip chore of each kind runs; 0 for the kinds without a clip.
int ChoreClip(ActionType kind) {
    // The clip number is not the enum's number: PickableObjectOnGround is 1 and gives 2, while
    // Shopping is 9 and gives 1. Table work gives 0 here because WorkingOnTable_LB_Start sets its
    // clip itself.
    switch (kind) {
        case ActionType::PickableObjectOnGround: return 2;
        case ActionType::PickableObjectsOnGround: return 3;
        case ActionType::PullObjectOnGroundOnKnees: return 4;
        case ActionType::PullObjectOnGroundOnFeet: return 5;
        case ActionType::DigAndPlantSeedsOnKnees: return 6;
        case ActionType::PlantObjectInGroundOnKnees: return 7;
        case ActionType::WaterGroundOnFeet: return 8;
        case ActionType::Shopping: return 1;
        case ActionType::PickableObjectOnTable:
        case ActionType::WorkingOnTable: return kNoChore;
    }
    // Reached for a stored number that matches no enumerator.
    return kNoChore;
}

void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void InteractableObjectScript::OnFirstFrame() {
    GM = GameManager::GM;
    // Without a manager the other references stay empty, and the methods below skip the steps that
    // need them.
    if (!GM) return;
    UIC = GM->uicontroller;
    if (GM->player) PS = GM->player->Get<PlayerScript>();
    if (PS) {
        PlayerAnimator = PS->Get<Animator>();
        // The player script takes its controller before its own first frame, which may
        // come after this one.
        vTDC = PS->vtdc ? PS->vtdc : Ref<PlayerController>(PS->Get<PlayerController>());
    }
    // Two things share this name: the screen controller holds the button's object, while this
    // field holds the UIButton on it. Hiding goes through the first, enabling through the second.
    if (UIC && UIC->InteractionButton) InteractionButton = UIC->InteractionButton->Get<UIButton>();
}

void InteractableObjectScript::ObjectInteraction() {
    // Must come before the dispatch below: a table pickup can finish within this call, and Finish
    // turns the stick on again. Taking it away afterwards would leave the player without it.
    SetStickInput(false);
    InteractionStartEvents.Invoke();
    if (ActionParticle) {
        // Each start makes a new copy under this object and points AP at it, so the ending stops
        // the newest one.
        SceneObject& effect = SceneObject::Copy(*ActionParticle, &Owner());
        AP = effect.GetInChildren<ParticleSystem>(true);
        if (AP) AP->Play();
    }
    switch (A_Type) {
        case ActionType::PickableObjectOnTable: PickObjectFromTable(); break;
        case ActionType::PickableObjectOnGround: PickObjectFromGround(); break;
        case ActionType::PickableObjectsOnGround: PickObjectsFromGround(); break;
        case ActionType::PullObjectOnGroundOnKnees: PullObjectKnees(); break;
        case ActionType::PullObjectOnGroundOnFeet: PullObjectFeet(); break;
        case ActionType::DigAndPlantSeedsOnKnees: DigPlantSeedsKnees(); break;
        case ActionType::PlantObjectInGroundOnKnees: PlantObjectGroundKnees(); break;
        case ActionType::WaterGroundOnFeet: WaterGroundFeet(); break;
        case ActionType::Shopping: Shopping(); break;
        // Only the start events and the effect happen here for table work; the bar and the clip
        // belong to WorkingOnTable_LB_Start.
        case ActionType::WorkingOnTable: break;
    }
}

void InteractableObjectScript::PickObjectFromTable() {
    if (InteractionButton) InteractionButton->interactable = false;
    // The ending runs on the object the manager holds as current, found through the manager and
    // not through `this`. No clip is played, so nothing has to be waited for.
    if (GM && GM->CurrentInteractableObject) GM->CurrentInteractableObject->EndInteraction();
}

void InteractableObjectScript::PickObjectFromGround() { StartClip(ActionType::PickableObjectOnGround); }
void InteractableObjectScript::PickObjectsFromGround() { StartClip(ActionType::PickableObjectsOnGround); }
void InteractableObjectScript::PullObjectKnees() { StartClip(ActionType::PullObjectOnGroundOnKnees); }
void InteractableObjectScript::PullObjectFeet() { StartClip(ActionType::PullObjectOnGroundOnFeet); }
void InteractableObjectScript::DigPlantSeedsKnees() { StartClip(ActionType::DigAndPlantSeedsOnKnees); }
void InteractableObjectScript::PlantObjectGroundKnees() { StartClip(ActionType::PlantObjectInGroundOnKnees); }
void InteractableObjectScript::WaterGroundFeet() { StartClip(ActionType::WaterGroundOnFeet); }
void InteractableObjectScript::Shopping() { StartClip(ActionType::Shopping); }

void InteractableObjectScript::StartClip(ActionType kind) {
    // Keeps the button from taking another press while the clip runs; EndInteraction enables it
    // again.
    if (InteractionButton) InteractionButton->interactable = false;
    // For WaterGroundOnFeet this sets "VS_ID" to 8 and "VS_Action" to true.
    SetPlayerChore(ChoreClip(kind), true);
}

void InteractableObjectScript::EndInteraction() {
    SetPlayerChore(kNoChore, false);
    // Hidden before Finish, so that whatever the manager or the end events do to the button
    // afterwards has the last word.
    if (UIC) Show(UIC->InteractionButton, false);
    if (InteractionButton) InteractionButton->interactable = true;
    Finish();
    if (ActionParticle && AP) AP->Stop();
    if (Sound_Fx) Sound_Fx->Play();
}

// Press and release share this path. `isLoading` decides whether the bar shows and whether the
// player gets clip 9 or goes back to 0.
void InteractableObjectScript::WorkingOnTable_LB_Start(bool isLoading) {
    InteractionStartEvents.Invoke();
    SetStickInput(false);
    if (ActionParticle) {
        // This method can run many times for one chore, so the effect is copied once and replayed.
        // Unlike the copy in ObjectInteraction, it is given this object's position and rotation
        // instead of a parent.
        if (!AP) {
            const Transform& own = GetTransform();
            SceneObject& effect = SceneObject::Copy(*ActionParticle, own.Position(), own.Rotation());
            AP = effect.GetInChildren<ParticleSystem>(true);
        }
        if (AP) AP->Play();
    }
    if (Sound_Fx_Looped) Sound_Fx_Looped->Play();
    if (UIC) {
        // The progress values are cleared before LB_Loading is set, so a new hold starts from an
        // empty bar and not from where the last one stopped.
        UIC->LB_LoadingBarFull = false;
        UIC->LB_LoadingFillAmount = 0;
        UIC->LB_tParam = 0;
        UIC->LB_Loading = isLoading;
        Show(UIC->LB_LoadingBarBG, isLoading);
    }
    SetPlayerChore(isLoading ? kTableWorkClip : kNoChore, isLoading);
}

// Counterpart of EndInteraction for table work. It empties and hides the bar and stops the looped
// sound; it does not touch the button's `interactable`, which the table-work start never switched
// off.
void InteractableObjectScript::WorkingOnTable_LB_Complete() {
    SetPlayerChore(kNoChore, false);
    if (UIC) {
        Show(UIC->InteractionButton, false);
        if (UIC->LB_LoadingBarImage) UIC->LB_LoadingBarImage->SetFillAmount(0);
        Show(UIC->LB_LoadingBarBG, false);
    }
    Finish();
    if (ActionParticle && AP) AP->Stop();
    if (Sound_Fx_Looped) Sound_Fx_Looped->Stop();
}

// The steps both endings share: out of the level's list, the end events, the collider
// off for good and the stick back.
void InteractableObjectScript::Finish() {
    if (GM) {
        // Delisting must precede SetCurrentInteractableObject, so that the manager chooses from a
        // list without this object. Erasing is harmless if the object is not in the list.
        std::erase(GM->InteractableObjectsInRange, Ref<InteractableObjectScript>(this));
        GM->SetCurrentInteractableObject();
    }
    // Handlers run with the object already delisted but its collider still on and the stick not
    // yet returned.
    InteractionEndEvents.Invoke();
    if (auto* collider = Get<Collider>()) collider->SetEnabled(false);
    SetStickInput(true);
}

void InteractableObjectScript::SetPlayerChore(int vsId, bool running) {
    // Without an animator the chore still starts and ends; only the player's pose is left out.
    if (!PlayerAnimator) return;
    PlayerAnimator->SetInteger("VS_ID", vsId);
    PlayerAnimator->SetBool("VS_Action", running);
}

void InteractableObjectScript::SetStickInput(bool on) {
    if (vTDC) vTDC->receiveLeftStickInput = on;
}

void InteractableObjectScript::Describe(TypeInfo<InteractableObjectScript>& t) {
    t.base<Behaviour>()
        .field("GM", &InteractableObjectScript::GM)
        .field("UIC", &InteractableObjectScript::UIC)
        .field("PS", &InteractableObjectScript::PS)
        .field("PlayerAnimator", &InteractableObjectScript::PlayerAnimator)
        .field("InteractionButton", &InteractableObjectScript::InteractionButton)
        .field("vTDC", &InteractableObjectScript::vTDC)
        .field("A_Type", &InteractableObjectScript::A_Type)
        .field("ActionParticle", &InteractableObjectScript::ActionParticle)
        .field("AP", &InteractableObjectScript::AP)
        .field("Sound_Fx", &InteractableObjectScript::Sound_Fx)
        .field("Sound_Fx_Looped", &InteractableObjectScript::Sound_Fx_Looped)
        .field("InteractionStartEvents", &InteractableObjectScript::InteractionStartEvents)
        .field("InteractionEndEvents", &InteractableObjectScript::InteractionEndEvents)
        .method("ObjectInteraction", &InteractableObjectScript::ObjectInteraction)
        .method("EndInteraction", &InteractableObjectScript::EndInteraction)
        .method("WorkingOnTable_LB_Start", &InteractableObjectScript::WorkingOnTable_LB_Start)
        .method("WorkingOnTable_LB_Complete", &InteractableObjectScript::WorkingOnTable_LB_Complete)
        .method("PickObjectFromTable", &InteractableObjectScript::PickObjectFromTable)
        .method("PickObjectFromGround", &InteractableObjectScript::PickObjectFromGround)
        .method("PickObjectsFromGround", &InteractableObjectScript::PickObjectsFromGround)
        .method("PullObjectKnees", &InteractableObjectScript::PullObjectKnees)
        .method("PullObjectFeet", &InteractableObjectScript::PullObjectFeet)
        .method("DigPlantSeedsKnees", &InteractableObjectScript::DigPlantSeedsKnees)
        .method("PlantObjectGroundKnees", &InteractableObjectScript::PlantObjectGroundKnees)
        .method("WaterGroundFeet", &InteractableObjectScript::WaterGroundFeet)
        .method("Shopping", &InteractableObjectScript::Shopping);
}
HG_REGISTER_TYPE(InteractableObjectScript)

}  // namespace hg

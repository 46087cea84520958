/*
 * Turns trigger contacts into offers for the player: a special-attack target, a chore, an object
 * to carry or a place to deliver it. Entry sorts by tag first, and an object with a listed tag
 * never goes on to the carriable check. Exit compares the object and its tag directly, without
 * looking at targetTags. currentTarget_Dynamic links carrying and delivery, since entering a
 * delivery zone has an effect only while that reference is set.
 */
#include "player/SpecialAttackZoneScript.h"

#include <algorithm>

#include "level/GameManager.h"
#include "platform/physics/Collider.h"
#include "player/PlayerController.h"
#include "player/PlayerScript.h"
#include "screens/UIController.h"
#include "world/DynamicObjectScript.h"
#include "world/InteractableObjectScript.h"

namespace hg {

namespace {
// The search matches D_ anywhere in the name, so OLD_Box passes it as well as D_Box, and the
// component then decides. A true result also lets callers use the DynamicObjectScript without a
// null check.
bool IsCarriable(const SceneObject& object) {
    return object.Name().find("D_") != std::string::npos && object.Get<DynamicObjectScript>();
}

void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void SpecialAttackZoneScript::OnFirstFrame() {
    GM = GameManager::GM;
    UIC = UIController::UC;
}

// Looked up at each call, so the answer follows the player's current state. With no parent or no
// script it is false, which does not hold back an offer.
bool SpecialAttackZoneScript::PlayerCarries() const {
    const auto* script = Player_parent ? Player_parent->Get<PlayerScript>() : nullptr;
    return script && script->inDynamicAction;
}

bool SpecialAttackZoneScript::PlayerCrouches() const {
    const auto* controller = Player_parent ? Player_parent->Get<PlayerController>() : nullptr;
    return controller && controller->crouch;
}

// Shows or hides the whole button object, unlike Special_button, where only the interactable flag
// changes.
void SpecialAttackZoneScript::ShowActionButton(bool shown) {
    if (Action_button) Action_button->Owner().SetActive(shown);
}

void SpecialAttackZoneScript::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Owner();
    const std::string& tag = object.Tag();
    if (std::find(targetTags.begin(), targetTags.end(), tag) != targetTags.end()) {
        if (tag == "InteractableObject") {
            InteractableObject_TriggerEnter(object.Get<InteractableObjectScript>());
        } else if (tag != "DO_Zone") {
            // Any other listed tag lands here, and the latest arrival replaces the target. If A
            // enters and then B, B is the target, and A leaving later changes nothing because the
            // exit compares objects.
            currentTarget = object;
            if (Special_button) Special_button->interactable = true;
        } else if (currentTarget_Dynamic) {
            if (auto* carried = currentTarget_Dynamic->Get<DynamicObjectScript>()) carried->isPlayerNearDropZone = true;
            ShowActionButton(true);
            isNearDynamicObjectsZone = true;
        }
        return;
    }
    // A delivered object can never be picked again; offering it would also hold the offer,
    // since leaving reach keeps a delivered target, and lock every other object out.
    if (IsCarriable(object) && !object.Get<DynamicObjectScript>()->isOnDropZone &&
        interactionType != InteractionType::allowPick && !PlayerCarries() && !PlayerCrouches()) {
        interactionType = InteractionType::allowPick;
        ShowActionButton(true);
        currentTarget_Dynamic = object;
    }
}

void SpecialAttackZoneScript::OnTriggerExit(Collider& other) {
    SceneObject& object = other.Owner();
    if (currentTarget && currentTarget.Get() == &object) {
        currentTarget = {};
        if (Special_button) Special_button->interactable = false;
    }
    // A carried or delivered object stays the dynamic target when it leaves, so the delivery zone
    // code can still reach its script.
    if (IsCarriable(object) && interactionType == InteractionType::allowPick && !PlayerCarries() &&
        !object.Get<DynamicObjectScript>()->isOnDropZone) {
        ShowActionButton(false);
        currentTarget_Dynamic = {};
        interactionType = InteractionType::None;
    }
    if (object.CompareTag("InteractableObject")) InteractableObject_TriggerExit(object.Get<InteractableObjectScript>());
    if (object.CompareTag("DO_Zone")) {
        if (currentTarget_Dynamic) {
            if (auto* carried = currentTarget_Dynamic->Get<DynamicObjectScript>()) carried->isPlayerNearDropZone = false;
        }
        ShowActionButton(false);
        isNearDynamicObjectsZone = false;
    }
}

void SpecialAttackZoneScript::InteractableObject_TriggerEnter(const Ref<InteractableObjectScript>& IO_Script) {
    if (!GM || !IO_Script) return;
    auto& inRange = GM->InteractableObjectsInRange;
    // The search keeps a chore that enters twice listed once, so the single erase on exit removes
    // it completely. The manager is called after the list has changed, so that it works from the
    // new contents.
    if (std::find(inRange.begin(), inRange.end(), IO_Script) == inRange.end()) inRange.push_back(IO_Script);
    if (UIC) Show(UIC->InteractionButton, true);
    GM->SetCurrentInteractableObject();
}

void SpecialAttackZoneScript::InteractableObject_TriggerExit(const Ref<InteractableObjectScript>& IO_Script) {
    if (!GM) return;
    auto& inRange = GM->InteractableObjectsInRange;
    // An object without the script arrives here as an empty reference, which the enter handler
    // never lists.
    const auto found = std::find(inRange.begin(), inRange.end(), IO_Script);
    if (found != inRange.end()) inRange.erase(found);
    if (UIC) Show(UIC->InteractionButton, false);
    GM->SetCurrentInteractableObject();
}

void SpecialAttackZoneScript::Describe(TypeInfo<SpecialAttackZoneScript>& t) {
    t.base<Behaviour>()
        .field("GM", &SpecialAttackZoneScript::GM)
        .field("UIC", &SpecialAttackZoneScript::UIC)
        .field("targetTags", &SpecialAttackZoneScript::targetTags)
        .field("Special_button", &SpecialAttackZoneScript::Special_button)
        .field("Action_button", &SpecialAttackZoneScript::Action_button)
        .field("currentTarget", &SpecialAttackZoneScript::currentTarget)
        .field("currentTarget_Dynamic", &SpecialAttackZoneScript::currentTarget_Dynamic)
        .field("Player_parent", &SpecialAttackZoneScript::Player_parent)
        .field("interactionType", &SpecialAttackZoneScript::interactionType)
        .field("isNearDynamicObjectsZone", &SpecialAttackZoneScript::isNearDynamicObjectsZone)
        .method("InteractableObject_TriggerEnter", &SpecialAttackZoneScript::InteractableObject_TriggerEnter)
        .method("InteractableObject_TriggerExit", &SpecialAttackZoneScript::InteractableObject_TriggerExit);
}
HG_REGISTER_TYPE(SpecialAttackZoneScript)

}  // namespace hg

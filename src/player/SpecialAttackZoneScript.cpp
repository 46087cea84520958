#include "player/SpecialAttackZoneScript.h"

#include <algorithm>

#include "level/GameManager.h"
#include "platform/physics/Collider.h"
#include "screens/UIController.h"

namespace hg {

namespace {
// Tags the zone hands to the chores and the delivery zones instead of taking them as
// the special-attack target.
bool IsTargetTag(const std::string& tag) { return tag != "InteractableObject" && tag != "DO_Zone"; }
}  // namespace

void SpecialAttackZoneScript::OnFirstFrame() {
    GM = GameManager::GM;
    UIC = UIController::UC;
}

void SpecialAttackZoneScript::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Owner();
    if (std::find(targetTags.begin(), targetTags.end(), object.Tag()) == targetTags.end()) return;
    if (!IsTargetTag(object.Tag())) return;
    currentTarget = object;
    if (Special_button) Special_button->interactable = true;
}

void SpecialAttackZoneScript::OnTriggerExit(Collider& other) {
    if (!currentTarget || currentTarget.Get() != &other.Owner()) return;
    currentTarget = {};
    if (Special_button) Special_button->interactable = false;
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
        .field("isNearDynamicObjectsZone", &SpecialAttackZoneScript::isNearDynamicObjectsZone);
}
HG_REGISTER_TYPE(SpecialAttackZoneScript)

}  // namespace hg

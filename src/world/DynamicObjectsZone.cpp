/*
 * Keeps the list of carriable objects in a trigger volume and invokes events when the crate and
 * car counts both match their required numbers. Trigger callbacks filter by object name, then
 * AddCrates and RemoveCrates change the list; only AddCrates goes on to test the counts. A
 * delivery also reaches, through the level manager's player, the script that offers objects to
 * pick, and withdraws the offer there.
 */
#include "world/DynamicObjectsZone.h"

#include <algorithm>

#include "level/GameManager.h"
#include "platform/physics/Collider.h"
#include "player/PlayerScript.h"
#include "player/SpecialAttackZoneScript.h"
#include "world/DynamicObjectScript.h"

namespace hg {

namespace {
bool IsCarriable(const SceneObject& object) { return object.Name().find("D_") != std::string::npos; }
}  // namespace

void DynamicObjectsZone::OnFirstFrame() { GM = GameManager::GM; }

void DynamicObjectsZone::OnTriggerEnter(Collider& other) {
    if (IsCarriable(other.Owner())) AddCrates(other);
}

void DynamicObjectsZone::OnTriggerExit(Collider& other) {
    if (IsCarriable(other.Owner())) RemoveCrates(other);
}

// Public and registered by name besides being called from OnTriggerEnter. The name filter sits in
// the callbacks, so a direct call adds whatever object it is given.
void DynamicObjectsZone::AddCrates(const Ref<Collider>& other) {
    if (!other) return;
    SceneObject& object = other->Owner();
    auto* delivered = object.Get<DynamicObjectScript>();
    if (delivered) delivered->DoNotDrop = false;
    // One entry per call, with no test for duplicates; RemoveCrates takes out one entry per call
    // in turn.
    crates.push_back(object);
    CheckZoneRequirements();
    // Raised only after the requirement check, so the check still runs with the flag's old value.
    if (delivered) delivered->isOnDropZone = true;

    auto* script = GM && GM->player ? GM->player->Get<PlayerScript>() : nullptr;
    SpecialAttackZoneScript* zone = script ? script->saz.Get() : nullptr;
    // The delivery already counts by this point; without a player or its zone only the withdrawal
    // of the offer is skipped.
    if (!zone) return;
    if (zone->Action_button) zone->Action_button->Owner().SetActive(false);
    // A delivered object is no longer on offer: the zone may offer the next one.
    if (zone->currentTarget_Dynamic == &object) {
        zone->currentTarget_Dynamic = {};
        zone->interactionType = SpecialAttackZoneScript::InteractionType::None;
    }
}

void DynamicObjectsZone::RemoveCrates(const Ref<Collider>& other) {
    DebugLog("Remove Crates");
    if (!other) return;
    const auto found = std::find(crates.begin(), crates.end(), Ref<SceneObject>(other->Owner()));
    // An object that was never listed gives end(), which must not be passed to erase.
    if (found != crates.end()) crates.erase(found);
}

void DynamicObjectsZone::CheckZoneRequirements() {
    // Equality, not "at least": with Requiredcrates 3 the third delivery passes and a fourth does
    // not. Taking one of four out restores 3 but invokes nothing, as RemoveCrates does not come
    // here.
    if (static_cast<int>(crates.size()) == Requiredcrates && static_cast<int>(cars.size()) == requiredCars) {
        TriggerEnterEvents.Invoke();
    }
}

void DynamicObjectsZone::Describe(TypeInfo<DynamicObjectsZone>& t) {
    t.base<Behaviour>()
        .field("GM", &DynamicObjectsZone::GM)
        .field("crates", &DynamicObjectsZone::crates)
        .field("cars", &DynamicObjectsZone::cars)
        .field("Requiredcrates", &DynamicObjectsZone::Requiredcrates)
        .field("requiredCars", &DynamicObjectsZone::requiredCars)
        .field("TriggerEnterEvents", &DynamicObjectsZone::TriggerEnterEvents)
        .method("AddCrates", &DynamicObjectsZone::AddCrates)
        .method("RemoveCrates", &DynamicObjectsZone::RemoveCrates)
        .method("CheckZoneRequirements", &DynamicObjectsZone::CheckZoneRequirements);
}
HG_REGISTER_TYPE(DynamicObjectsZone)

}  // namespace hg

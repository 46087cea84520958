#pragma once
// SpecialAttackZoneScript: the player's action zone, a trigger that moves with the
// player. An object with one of the special-attack target tags entering it becomes
// the special-attack target and makes the special-attack button interactable; leaving
// it clears both. A chore ("InteractableObject") in reach is listed with the level
// manager; a carriable object (a name with "D_" and a DynamicObjectScript) in reach
// becomes the dynamic target with the action button shown; a delivery zone ("DO_Zone")
// marks the carried object as being at a zone. Tags handled by tag must be listed in
// `targetTags`.
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/UIButton.h"

namespace hg {

class GameManager;
class InteractableObjectScript;
class UIController;

class SpecialAttackZoneScript : public Behaviour {
public:
    enum class InteractionType { None = 0, allowPick = 1 };

    Ref<GameManager> GM;
    Ref<UIController> UIC;
    std::vector<std::string> targetTags;
    Ref<UIButton> Special_button;
    Ref<UIButton> Action_button;
    Ref<SceneObject> currentTarget;  // the enemy in reach; empty when none
    Ref<SceneObject> currentTarget_Dynamic;  // the carriable object in reach or carried
    Ref<SceneObject> Player_parent;  // carries the PlayerScript
    InteractionType interactionType = InteractionType::None;  // allowPick: currentTarget_Dynamic is on offer
    bool isNearDynamicObjectsZone = false;  // the zone overlaps a delivery zone

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void InteractableObject_TriggerEnter(const Ref<InteractableObjectScript>& IO_Script);
    void InteractableObject_TriggerExit(const Ref<InteractableObjectScript>& IO_Script);

    static void Describe(TypeInfo<SpecialAttackZoneScript>& t);

private:
    bool PlayerCarries() const;
    bool PlayerCrouches() const;
    void ShowActionButton(bool shown);
};

HG_ENUM_NAMES(SpecialAttackZoneScript::InteractionType, {"None", 0}, {"allowPick", 1})

}  // namespace hg

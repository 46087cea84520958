#pragma once
// SpecialAttackZoneScript: the player's action zone, a trigger that moves with the
// player. An object with one of the special-attack target tags entering it becomes
// the special-attack target and makes the special-attack button interactable; leaving
// it clears both.
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/UIButton.h"

namespace hg {

class GameManager;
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
    Ref<SceneObject> currentTarget_Dynamic;
    Ref<SceneObject> Player_parent;  // carries the PlayerScript
    InteractionType interactionType = InteractionType::None;
    bool isNearDynamicObjectsZone = false;

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(TypeInfo<SpecialAttackZoneScript>& t);
};

HG_ENUM_NAMES(SpecialAttackZoneScript::InteractionType, {"None", 0}, {"allowPick", 1})

}  // namespace hg

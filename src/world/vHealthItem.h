#pragma once
// vHealthItem: a shop item, a trigger volume with an audio source. While the player
// stands in it, the buy button and its prompt say what the item costs or why it cannot
// be bought; a tap on the button has the level manager buy it (GameManager::UseItem).
// A purchase switches the item off for 1 s of game time; it is never used up.
//
// Weapon items sell the weapon at `buyid` of the player's set of their kind, and only
// when their object's name holds the kind's word ("melee", "throwable", "ranged"). An
// owned throw or ranged weapon is refilled at half the price, though the prompt asks
// for cash of the full price first. A `buyid` outside the player's set sells nothing:
// the button is shown, not interactable, with an empty prompt.
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/UILabel.h"

namespace hg {

class GameManager;
class PlayerScript;

enum class ItemType { Drink_Item = 0, LockPick = 1, MeleeWeapon = 2, ThrowWeapon = 3, RangedWeapon = 4 };

class vHealthItem : public Behaviour {
public:
    using TriggerEvents = EventList;

    float value = 0;  // a drink's health; a lockpick item's count (truncated); weapons ignore it
    ItemType Item_Type = ItemType::Drink_Item;
    float item_cost = 0;          // cash
    Ref<SceneObject> hud;         // carries the CharacterHUD told the health after a drink
    Ref<SceneObject> buyButton;   // carries the UIButton
    Ref<UILabel> buyText;
    int buyid = 0;                // index into the player's weapon set of the item's kind
    Ref<GameManager> gm;          // GameManager::GM, before the first frame
    TriggerEvents ThisBought;     // after every drink bought
    TriggerEvents NoOfBought;     // when the level's drink count reaches noOfBought
    int noOfBought = 0;

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    // Switches the collider back on; a player still inside gets the prompt afresh.
    void ActivateItemUse();

    // The purchase GameManager::UseItem makes while this item is its current one.
    void Purchase(GameManager& manager);

    static void Describe(TypeInfo<vHealthItem>& t);

private:
    void Prompt(const std::string& text, bool interactable);
    void PriceCheck(const std::string& prefix);
    void OfferWeapon(const PlayerScript& player);
    void Release();
    bool NameHolds(const char* word) const;
};

// A price as the prompts write it: 50 -> "50", 12.5 -> "12.5".
std::string PriceText(float price);

HG_ENUM_NAMES(ItemType, {"Drink_Item", 0}, {"LockPick", 1}, {"MeleeWeapon", 2}, {"ThrowWeapon", 3},
              {"RangedWeapon", 4})

}  // namespace hg

/*
 * Offers an item to the player who walks in and carries out the sale. Entering compares health,
 * ownership and cash, writes the prompt and, when a sale is possible, stores this item in the
 * manager's currentItem; leaving clears it. Purchase later applies the goods and takes the cash,
 * and Release pauses the item until ActivateItemUse turns its collider on again. Cash is compared
 * while the prompt is written, not in Purchase.
 */
#include "world/vHealthItem.h"

#include <charconv>
#include <vector>

#include "level/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/CharacterHUD.h"
#include "platform/character/ThirdPersonController.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UIButton.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerScript.h"
#include "player/PlayerWeaponScript.h"

namespace hg {

namespace {
constexpr float kItemPauseSeconds = 1;

// The weapon at `index` of a set; null outside it or where content left it empty.
template <class Weapon>
Weapon* WeaponAt(const std::vector<Ref<Weapon>>& weapons, int index) {
    // The index comes from content, so both ends are checked; the size is cast to int to keep the
    // comparison signed.
    if (index < 0 || index >= static_cast<int>(weapons.size())) return nullptr;
    return weapons[index].Get();
}

PlayerScript* PlayerScriptOf(const GameManager& manager) {
    return manager.player ? manager.player->Get<PlayerScript>() : nullptr;
}

// Points at the player's own list, not a copy. Kinds without rounds give null, and both callers
// dereference the result untested, so call it for ThrowWeapon and RangedWeapon alone.
const std::vector<Ref<PlayerWeaponScript>>* RoundsSet(const PlayerScript& player, ItemType kind) {
    if (kind == ItemType::ThrowWeapon) return &player.ThrowWeaponMeshes;
    if (kind == ItemType::RangedWeapon) return &player.RangedWeaponMeshes;
    return nullptr;
}
}  // namespace

std::string PriceText(float price) {
    // The shortest digits that read back as the same float, never with an exponent.
    char digits[64];
    // to_chars writes no terminating zero, hence the string built from the written range. The
    // buffer has room for every finite float in fixed form; the largest takes 39 digits.
    const auto written = std::to_chars(digits, digits + sizeof digits, price, std::chars_format::fixed);
    return std::string(digits, written.ptr);
}

void vHealthItem::OnFirstFrame() { gm = GameManager::GM; }

// The label and the button are each optional, and a missing one doesn't stop the other from being
// updated.
void vHealthItem::Prompt(const std::string& text, bool interactable) {
    if (buyText) buyText->text = text;
    if (!buyButton) return;
    if (auto* button = buyButton->Get<UIButton>()) button->interactable = interactable;
}

// Needs gm to be set, which OnTriggerEnter has tested. Cash equal to the price is enough: at a
// cost of 50, 49 gives "Need 50$ to buy" and 50 gives the prefix followed by "50$". The item
// becomes the manager's current one in the second case alone.
void vHealthItem::PriceCheck(const std::string& prefix) {
    if (gm->cashEarned < item_cost) {
        Prompt("Need " + PriceText(item_cost) + "$ to buy", false);
        return;
    }
    Prompt(prefix + PriceText(item_cost) + "$", true);
    gm->currentItem = this;
}

void vHealthItem::OnTriggerEnter(Collider& other) {
    SceneObject& entering = other.Owner();
    if (!entering.CompareTag("Player") || !gm) return;
    // Shown before the kind is looked at, so that a refusal can also be read on the panel; Prompt
    // then decides whether it can be tapped.
    if (buyButton) buyButton->SetActive(true);
    const PlayerScript* player = PlayerScriptOf(*gm);
    switch (Item_Type) {
        case ItemType::Drink_Item: {
            const auto* character = entering.Get<ThirdPersonController>();
            if (character && character->currentHealth == character->maxHealth) {
                Prompt("Health is full !", false);
            } else {
                PriceCheck("Buy Drink for ");
            }
            break;
        }
        case ItemType::LockPick: PriceCheck("Buy LockPick for "); break;
        case ItemType::MeleeWeapon: {
            // Null when the player has no PlayerScript or buyid finds no weapon; both end in the
            // empty prompt.
            const PlayerAttackCheck* weapon = player ? WeaponAt(player->MeleeWeaponMeshes, buyid) : nullptr;
            if (!weapon) {
                Prompt("", false);
            } else if (weapon->isAvailable) {
                Prompt("Weapon already have", false);
            } else {
                PriceCheck("Buy for ");
            }
            break;
        }
        case ItemType::ThrowWeapon:
        case ItemType::RangedWeapon:
            if (player) {
                OfferWeapon(*player);
            } else {
                Prompt("", false);
            }
            break;
    }
}

// Tests run in order: weapon found, cash for the full price, then rounds. At a cost of 50, an
// owned weapon with rounds missing shows "Need 50$ to buy" at 30 cash and "Refill for 25" at 60.
void vHealthItem::OfferWeapon(const PlayerScript& player) {
    const PlayerWeaponScript* weapon = WeaponAt(*RoundsSet(player, Item_Type), buyid);
    if (!weapon) {
        Prompt("", false);
        return;
    }
    if (gm->cashEarned < item_cost) {
        Prompt("Need " + PriceText(item_cost) + "$ to buy", false);
        return;
    }
    if (weapon->isAvailable && weapon->roundLeft == weapon->maxRounds) {
        Prompt("Rounds Full", false);
    } else if (weapon->isAvailable) {
        Prompt("Refill for " + PriceText(item_cost * 0.5f), true);
    } else {
        Prompt("Buy for " + PriceText(item_cost) + "$", true);
    }
    gm->currentItem = this;
}

void vHealthItem::OnTriggerExit(Collider& other) {
    if (!other.Owner().CompareTag("Player")) return;
    if (buyButton) buyButton->SetActive(false);
    if (buyText) buyText->text.clear();
    // Drops the reference so that the manager no longer holds an item the player has walked away
    // from.
    if (gm) gm->currentItem = {};
}

void vHealthItem::ActivateItemUse() {
    if (auto* collider = Get<Collider>()) collider->SetEnabled(true);
}

// Hides the button and empties the prompt itself instead of leaving that to OnTriggerExit.
void vHealthItem::Release() {
    if (auto* sound = Get<AudioSource>()) sound->Play();
    if (auto* collider = Get<Collider>()) collider->SetEnabled(false);
    if (buyButton) buyButton->SetActive(false);
    if (buyText) buyText->text.clear();
    // The method is given by name, so the string has to match the one registered in Describe.
    CallLater("ActivateItemUse", kItemPauseSeconds);
}

// A case-sensitive search anywhere in the name: "shop_melee_2" holds "melee", "Melee_2" does not.
bool vHealthItem::NameHolds(const char* word) const { return Owner().Name().find(word) != std::string::npos; }

void vHealthItem::Purchase(GameManager& manager) {
    PlayerScript* player = PlayerScriptOf(manager);
    switch (Item_Type) {
        case ItemType::Drink_Item: {
            auto* character = manager.player ? manager.player->Get<ThirdPersonController>() : nullptr;
            // Leaves before anything is counted, paid or paused, so a drink at full health costs
            // nothing.
            if (!character || character->currentHealth >= character->maxHealth) return;
            manager.HealthConsumed += 1;
            character->currentHealth += value;
            if (auto* display = hud ? hud->Get<CharacterHUD>() : nullptr) display->GetHealth(character->currentHealth);
            manager.RemoveCash(item_cost);
            Release();
            // The count belongs to the manager, not to this item. Equality makes the event fire at
            // one count: with noOfBought 3 it runs as the count goes from 2 to 3, and not at 4.
            if (manager.HealthConsumed == noOfBought) NoOfBought.Invoke();
            ThisBought.Invoke();
            return;
        }
        case ItemType::LockPick:
            manager.AddLockPick(static_cast<int>(value));
            manager.RemoveCash(item_cost);
            Release();
            return;
        case ItemType::MeleeWeapon: {
            Release();
            PlayerAttackCheck* weapon = player ? WeaponAt(player->MeleeWeaponMeshes, buyid) : nullptr;
            if (!weapon || !NameHolds("melee")) return;
            weapon->isAvailable = true;
            manager.RemoveCash(item_cost);
            return;
        }
        case ItemType::ThrowWeapon:
        case ItemType::RangedWeapon: {
            Release();
            PlayerWeaponScript* weapon = player ? WeaponAt(*RoundsSet(*player, Item_Type), buyid) : nullptr;
            if (!weapon || !NameHolds(Item_Type == ItemType::ThrowWeapon ? "throwable" : "ranged")) return;
            // Ownership picks the price and must be read before it is set below; at a cost of 50 a
            // refill takes 25 and a first purchase 50. Both end with full rounds.
            if (weapon->isAvailable) {
                manager.RemoveCash(item_cost * 0.5f);
            } else {
                manager.RemoveCash(item_cost);
                weapon->isAvailable = true;
            }
            weapon->roundLeft = weapon->maxRounds;
            return;
        }
    }
}

// Purchase is not registered because the manager calls it directly; ActivateItemUse is, for the
// delayed call.
void vHealthItem::Describe(TypeInfo<vHealthItem>& t) {
    t.base<Behaviour>()
        .field("value", &vHealthItem::value)
        .field("Item_Type", &vHealthItem::Item_Type)
        .field("item_cost", &vHealthItem::item_cost)
        .field("hud", &vHealthItem::hud)
        .field("buyButton", &vHealthItem::buyButton)
        .field("buyText", &vHealthItem::buyText)
        .field("buyid", &vHealthItem::buyid)
        .field("gm", &vHealthItem::gm)
        .field("ThisBought", &vHealthItem::ThisBought)
        .field("NoOfBought", &vHealthItem::NoOfBought)
        .field("noOfBought", &vHealthItem::noOfBought)
        .method("ActivateItemUse", &vHealthItem::ActivateItemUse);
}
HG_REGISTER_TYPE(vHealthItem)

}  // namespace hg

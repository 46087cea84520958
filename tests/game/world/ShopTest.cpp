/*
 * Plays shop visits and a cash pickup the way a player meets them: a teleport into a trigger, a
 * tap through the game manager's UseItem, then checks on the prompt, button, money, health and
 * weapons. Tables build a fresh ShopScene per row, so no purchase carries over into the next.
 * Cash, health and ownership are set before the walk, because entering the trigger is what writes
 * the prompt. A tap releases the item, and about a second later it offers itself again, so tests
 * simulate 1.1 s to reach the follow-up prompt.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShopScene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/physics/SphereCollider.h"
#include "world/MoneyScript.h"

namespace hg {

// Counts the calls a shop item's event lists make.
class PurchaseProbe final : public Behaviour {
public:
    int calls = 0;
    void Hit() { ++calls; }
    // An event entry finds its method by text, so Hit has to be registered under the same name
    // that CallsTo writes.
    static void Describe(TypeInfo<PurchaseProbe>& t) { t.base<Behaviour>().method("Hit", &PurchaseProbe::Hit); }
};
HG_REGISTER_TYPE(PurchaseProbe)

namespace shop_test {
namespace {

// Builds a one-entry list that addresses the probe by object id, type name and method name. Two
// probes on one object would share that address, so tests that count separately put them on
// separate objects.
EventList CallsTo(PurchaseProbe& probe) {
    EventList list;
    list.Add({probe.Owner().Id(), "PurchaseProbe", "Hit", Value()});
    return list;
}

TEST(ShopPrompt, SaysWhatTheItemCostsOrWhyItCannotBeBought) {
    struct Case {
        const char* what;
        ItemType kind;
        float cost;
        int buyid;
        float cash;
        float health;  // of 100
        bool owned;
        int rounds;    // of the weapon's full load; -1 full
        const char* text;
        bool interactable;
        bool current;  // the item becomes the one the button buys
    };
    using enum ItemType;
    // A refill costs half: a gun at 300 asks 150, blades at 25 ask 12.5. The cash check still uses
    // the full price, so 200 in hand is refused for that 150 refill. A full owned gun stays the
    // current item although its button is off, unlike the other refusals. An index outside the
    // weapon set leaves the prompt empty.
    const Case cases[] = {
        {"cash equal to the price", Drink_Item, 50, 0, 50, 60, false, -1, "Buy Drink for 50$", true, true},
        {"a price with a fraction", Drink_Item, 12.5f, 0, 500, 60, false, -1, "Buy Drink for 12.5$", true, true},
        {"full health", Drink_Item, 50, 0, 500, 100, false, -1, "Health is full !", false, false},
        {"too little cash", Drink_Item, 600, 0, 500, 60, false, -1, "Need 600$ to buy", false, false},
        {"a lockpick", LockPick, 100, 0, 500, 100, false, -1, "Buy LockPick for 100$", true, true},
        {"a melee weapon", MeleeWeapon, 150, 0, 500, 100, false, -1, "Buy for 150$", true, true},
        {"an owned melee weapon", MeleeWeapon, 150, 0, 500, 100, true, -1, "Weapon already have", false, false},
        {"a gun", RangedWeapon, 300, 0, 500, 100, false, -1, "Buy for 300$", true, true},
        {"an owned gun, full", RangedWeapon, 300, 0, 500, 100, true, -1, "Rounds Full", false, true},
        {"an owned gun, rounds missing", RangedWeapon, 300, 0, 500, 100, true, 3, "Refill for 150", true, true},
        {"owned blades, rounds missing", ThrowWeapon, 25, 0, 500, 100, true, 1, "Refill for 12.5", true, true},
        {"a refill with half the price only", RangedWeapon, 300, 0, 200, 100, true, 3, "Need 300$ to buy", false,
         false},
        {"a gun past the end of the set", RangedWeapon, 300, 5, 500, 100, false, -1, "", false, false},
        {"blades before the set", ThrowWeapon, 25, -1, 500, 100, false, -1, "", false, false},
        {"a melee weapon past the end of the set", MeleeWeapon, 150, 1, 500, 100, false, -1, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopScene shop;
        // Ownership goes to the whole loadout, so a row need not say which weapon its kind refers
        // to.
        shop.bat->isAvailable = c.owned;
        for (PlayerWeaponScript* w : {shop.pistol, shop.blades}) {
            w->isAvailable = c.owned;
            // Rows with -1 keep the full loads the scene gave, 12 for the pistol and 5 for the
            // blades.
            if (c.rounds >= 0) w->roundLeft = c.rounds;
        }
        // The name holds the words for the three weapon kinds at once, so one name serves the
        // whole table.
        vHealthItem& item = shop.Item("Shop_melee_throwable_ranged", c.kind, c.cost, 0, c.buyid);
        shop.gm->cashEarned = c.cash;
        shop.controller->currentHealth = c.health;

        shop.WalkInto(item);
        // The button appears even when nothing can be bought; a refusal shows in its text and in
        // interactable.
        EXPECT_TRUE(shop.ButtonShown());
        EXPECT_EQ(shop.buyText->text, c.text);
        EXPECT_EQ(shop.buyButton->interactable, c.interactable);
        EXPECT_EQ(shop.gm->currentItem.Get(), c.current ? &item : nullptr);
    }
}

TEST(ShopPrompt, LeavingHidesTheButtonClearsThePromptAndATapThenBuysNothing) {
    ShopScene shop;
    vHealthItem& item = shop.Item("Shop_lockpick", ItemType::LockPick, 100, 1);
    shop.WalkInto(item);
    ASSERT_EQ(shop.gm->currentItem.Get(), &item);
    // The origin is clear of the items, which stand at z 8 and at least 5 along x.
    shop.WalkOut();
    EXPECT_FALSE(shop.ButtonShown());
    EXPECT_EQ(shop.buyText->text, "");
    EXPECT_FALSE(shop.gm->currentItem);
    // UseItem is called directly, past the hidden button, so it has to cope with an empty
    // currentItem itself; the starting 500 stays whole.
    shop.gm->UseItem();
    EXPECT_EQ(shop.gm->cashEarned, 500);
    EXPECT_EQ(shop.gm->lockpickCount, 0);
}

// Health runs 60, 90, 120 against a maximum of 100: the limit is checked before a sale, and the
// amount added is not cut down to fit. Cash goes 500, 450, 400 and then stays, as the third tap is
// refused.
TEST(ShopPurchase, DrinksAddHealthPastTheMaximumAndRunTheirListsOnTheRightPurchase) {
    ShopScene shop;
    auto& probeObject = shop.s.Object("Probes");
    auto& everyDrink = probeObject.Add<PurchaseProbe>();
    auto& countReached = shop.s.Object("Count").Add<PurchaseProbe>();
    vHealthItem& drink = shop.Item("Shop_drink", ItemType::Drink_Item, 50, 30);
    drink.ThisBought = CallsTo(everyDrink);
    drink.NoOfBought = CallsTo(countReached);
    // The counted list waits for the second purchase, while ThisBought runs on both.
    drink.noOfBought = 2;
    shop.controller->currentHealth = 60;
    shop.WalkInto(drink);

    shop.gm->UseItem();
    EXPECT_FLOAT_EQ(shop.controller->currentHealth, 90);
    EXPECT_FLOAT_EQ(shop.healthFill->FillAmount(), 0.9f);
    EXPECT_EQ(shop.gm->cashEarned, 450);
    EXPECT_EQ(shop.gm->HealthConsumed, 1);
    EXPECT_EQ(everyDrink.calls, 1);
    EXPECT_EQ(countReached.calls, 0);
    EXPECT_FALSE(shop.ButtonShown());
    EXPECT_EQ(shop.buyText->text, "");
    EXPECT_FALSE(shop.ColliderOn(drink));

    // Back after 1 s while the player stays inside.
    shop.s.Simulate(0.9);
    EXPECT_FALSE(shop.ButtonShown());
    // The two spans, 0.9 s and then 0.2 s, bracket the one-second return.
    shop.s.Simulate(0.2);
    EXPECT_TRUE(shop.ColliderOn(drink));
    // The collider coming back on around a player who never left works as a new entry, so the
    // prompt returns without another walk.
    EXPECT_TRUE(shop.ButtonShown());
    EXPECT_EQ(shop.buyText->text, "Buy Drink for 50$");

    shop.gm->UseItem();
    EXPECT_FLOAT_EQ(shop.controller->currentHealth, 120);
    EXPECT_EQ(shop.gm->HealthConsumed, 2);
    EXPECT_EQ(everyDrink.calls, 2);
    EXPECT_EQ(countReached.calls, 1);

    // Above the maximum nothing more is sold.
    shop.s.Simulate(1.1);
    shop.gm->UseItem();
    EXPECT_FLOAT_EQ(shop.controller->currentHealth, 120);
    EXPECT_EQ(shop.gm->cashEarned, 400);
    EXPECT_EQ(everyDrink.calls, 2);
}

TEST(ShopPurchase, TheLastDrinkToFullHealthLeavesThePromptSayingSo) {
    ShopScene shop;
    vHealthItem& drink = shop.Item("Shop_drink", ItemType::Drink_Item, 50, 40);
    // 60 plus 40 lands exactly on the maximum, which already counts as full.
    shop.controller->currentHealth = 60;
    shop.WalkInto(drink);
    shop.gm->UseItem();
    shop.s.Simulate(1.1);
    EXPECT_EQ(shop.buyText->text, "Health is full !");
    EXPECT_FALSE(shop.buyButton->interactable);
}

// A value of 2.9 gives 2 lockpicks: the fraction is dropped, not rounded.
TEST(ShopPurchase, ALockpickItemAddsItsValueTruncated) {
    ShopScene shop;
    vHealthItem& picks = shop.Item("Shop_lockpick", ItemType::LockPick, 100, 2.9f);
    shop.WalkInto(picks);
    shop.gm->UseItem();
    EXPECT_EQ(shop.gm->lockpickCount, 2);
    EXPECT_EQ(level_test::LevelScene::Text(shop.ui->lockPick_Count_UI), "2");
    EXPECT_EQ(shop.gm->cashEarned, 400);
}

TEST(ShopPurchase, WeaponsAreBoughtAtFullPriceAndRefilledAtHalf) {
    struct Case {
        const char* what;
        const char* name;
        ItemType kind;
        bool owned;
        float cashAfter;
        bool sold;        // the weapon is owned and full afterwards
        const char* promptAfter;  // once the item is back, the player still inside
    };
    using enum ItemType;
    // From 500, a purchase at 300 leaves 200 and a refill at 150 leaves 350. The prompts
    // afterwards show the order of the checks: for guns and blades the price comes before the
    // rounds, so a full new gun with 200 in hand says "Need 300$ to buy", while for melee weapons
    // ownership comes first. The last two rows have names that do not fit the kind: they prompt as
    // usual but sell nothing.
    const Case cases[] = {
        {"a gun", "Shop_ranged", RangedWeapon, false, 200, true, "Need 300$ to buy"},
        {"a refill", "Shop_ranged_ammo", RangedWeapon, true, 350, true, "Rounds Full"},
        {"blades", "Shop_throwable", ThrowWeapon, false, 200, true, "Need 300$ to buy"},
        {"a melee weapon", "Shop_melee", MeleeWeapon, false, 200, true, "Weapon already have"},
        {"a gun from a stand not named for guns", "AmmoStand", RangedWeapon, false, 500, false, "Buy for 300$"},
        {"a melee weapon from a stand not named for it", "Shop_ranged", MeleeWeapon, false, 500, false,
         "Buy for 300$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopScene shop;
        for (PlayerWeaponScript* w : {shop.pistol, shop.blades}) {
            w->isAvailable = c.owned;
            // Two rounds is below both full loads, so a sale shows as a jump to 12 or 5 and a
            // refusal as an unchanged 2.
            w->roundLeft = 2;
        }
        vHealthItem& item = shop.Item(c.name, c.kind, 300);
        shop.WalkInto(item);
        shop.gm->UseItem();
        EXPECT_EQ(shop.gm->cashEarned, c.cashAfter);
        EXPECT_FALSE(shop.ButtonShown());  // released, sold or not
        const bool owned = c.kind == MeleeWeapon ? shop.bat->isAvailable
                                                 : (c.kind == ThrowWeapon ? shop.blades : shop.pistol)->isAvailable;
        // A weapon owned beforehand must stay owned, whether or not the tap sold anything.
        EXPECT_EQ(owned, c.sold || c.owned);
        if (c.kind != MeleeWeapon) {
            const PlayerWeaponScript* w = c.kind == ThrowWeapon ? shop.blades : shop.pistol;
            EXPECT_EQ(w->roundLeft, c.sold ? w->maxRounds : 2);
        }
        shop.s.Simulate(1.1);
        EXPECT_EQ(shop.buyText->text, c.promptAfter);
    }
}

TEST(ShopPurchase, AnItemWhoseBuyIndexIsOutsideTheSetSellsNothing) {
    for (ItemType kind : {ItemType::MeleeWeapon, ItemType::ThrowWeapon, ItemType::RangedWeapon}) {
        ShopScene shop;
        vHealthItem& item = shop.Item("Shop_melee_throwable_ranged", kind, 100, 0, 3);
        shop.WalkInto(item);
        // Walking in leaves currentItem empty for such an index, so it is forced here to reach the
        // index check inside UseItem. Index 3 is past sets that hold one weapon apiece.
        shop.gm->currentItem = &item;  // as stale content might leave it
        shop.gm->UseItem();
        EXPECT_EQ(shop.gm->cashEarned, 500) << static_cast<int>(kind);
        EXPECT_FALSE(shop.bat->isAvailable);
        EXPECT_FALSE(shop.pistol->isAvailable);
        EXPECT_FALSE(shop.blades->isAvailable);
    }
}

TEST(CashPickup, PaysUnlessTheCashIsAbove999AndIsRemovedEitherWay) {
    struct Case {
        float cash;
        float after;
    };
    // The limit is strict: 999 still pays and may end above it at 1099, while 1000 gets nothing.
    const Case cases[] = {{500, 600}, {999, 1099}, {1000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        ShopScene shop;
        SceneObject& pickup = shop.s.Object("Cash");
        // Kept inactive until its parts and amount are set, so that it wakes fully configured.
        pickup.SetActive(false);
        pickup.GetTransform().SetPosition(Vec3(3, 0.5f, 3));
        auto& sphere = pickup.Add<SphereCollider>();
        sphere.radius = 0.6f;
        sphere.isTrigger = true;
        auto& notes = pickup.Add<MeshRenderer>();
        pickup.Add<MoneyScript>().amount = 100;
        pickup.SetActive(true);
        // The Ref tests false once the object is destroyed, where a plain pointer would dangle.
        Ref<SceneObject> alive = &pickup;
        shop.s.Frames(1);
        shop.gm->cashEarned = c.cash;

        shop.WalkTo(Vec3(3, 0, 3));
        EXPECT_EQ(shop.gm->cashEarned, c.after);
        // Picture and trigger go off at once, while the object itself lives on for about two
        // seconds.
        EXPECT_FALSE(notes.Enabled());
        EXPECT_FALSE(sphere.Enabled());
        shop.WalkOut();
        shop.WalkTo(Vec3(3, 0, 3));
        EXPECT_EQ(shop.gm->cashEarned, c.after);  // paid once
        // 1.8 s and then 0.3 s more bracket the moment of removal.
        shop.s.Simulate(1.8);
        EXPECT_TRUE(alive);
        shop.s.Simulate(0.3);
        EXPECT_FALSE(alive);
    }
}

}  // namespace
}  // namespace shop_test
}  // namespace hg

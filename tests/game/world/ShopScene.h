#pragma once
// A level with the player's weapon sets and the shop's screen parts: the buy button and
// its prompt, a health display, and shop items built in code as the shop templates
// build them (a trigger box with an audio source), standing apart from the player.
// Walking in and out is a teleport of the player followed by a physics step.
#include <string>

#include "../player/FightScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/CharacterHUD.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerWeaponScript.h"
#include "world/vHealthItem.h"

namespace hg::shop_test {

class ShopScene : public fight_test::FightScene {
public:
    ShopScene() {
        controller->healthRecovery = 0;
        buyButton = &s.Object("BuyButton").Add<UIButton>();
        buyButton->Owner().SetActive(false);
        buyText = &s.Object("BuyText").Add<UILabel>();
        SceneObject& hudObject = s.Object("ShopHUD");
        healthFill = &s.Object("Fill", &hudObject).Add<UIImage>();
        hudObject.Add<CharacterHUD>().Health_Filler = healthFill;
        hud = &hudObject;

        bat = &s.Object("Bat", player).Add<PlayerAttackCheck>();
        script->MeleeWeaponMeshes.push_back(bat);
        pistol = &s.Object("Pistol", player).Add<PlayerWeaponScript>();
        pistol->maxRounds = 12;
        pistol->roundLeft = 12;
        script->RangedWeaponMeshes.push_back(pistol);
        blades = &s.Object("Blades", player).Add<PlayerWeaponScript>();
        blades->maxRounds = 5;
        blades->roundLeft = 5;
        script->ThrowWeaponMeshes.push_back(blades);
        for (SceneObject* weapon : {&bat->Owner(), &pistol->Owner(), &blades->Owner()}) weapon->SetActive(false);
    }

    // An item at its own spot, awake and past its first frame.
    vHealthItem& Item(const std::string& name, ItemType kind, float cost, float value = 0, int buyid = 0) {
        SceneObject& o = s.Object(name);
        o.SetActive(false);
        o.GetTransform().SetPosition(Vec3(5.0f * static_cast<float>(++items), 0, 8));
        auto& box = o.Add<BoxCollider>();
        box.size = Vec3(1.6f, 2.5f, 1.6f);
        box.center = Vec3(0, 1.25f, 0);
        box.isTrigger = true;
        o.Add<AudioSource>();
        auto& item = o.Add<vHealthItem>();
        item.Item_Type = kind;
        item.item_cost = cost;
        item.value = value;
        item.buyid = buyid;
        item.buyButton = &buyButton->Owner();
        item.buyText = buyText;
        item.hud = hud;
        o.SetActive(true);
        s.Frames(1);
        return item;
    }

    void WalkInto(const vHealthItem& item) { WalkTo(item.GetTransform().Position()); }
    void WalkOut() { WalkTo(Vec3(0, 0, 0)); }
    void WalkTo(Vec3 at) {
        player->GetTransform().SetPosition(at);
        UntilNextPhysicsStep();
        s.Frames(1);
    }

    bool ButtonShown() const { return buyButton->Owner().ActiveSelf(); }
    bool ColliderOn(const vHealthItem& item) const { return item.Owner().Get<BoxCollider>()->Enabled(); }

    UIButton* buyButton = nullptr;
    UILabel* buyText = nullptr;
    UIImage* healthFill = nullptr;
    SceneObject* hud = nullptr;
    PlayerAttackCheck* bat = nullptr;
    PlayerWeaponScript* pistol = nullptr;
    PlayerWeaponScript* blades = nullptr;

private:
    int items = 0;
};

}  // namespace hg::shop_test

#pragma once
// The fight fixture's level with what carrying and chores need, wired as the player
// template and the level frame wire them: an action zone that also hands chores and
// delivery zones on, the action button, a carry point, the screen controller's
// interaction button and table-work bar, and a floor tagged as the environment. The
// player runs the game's own animator; a probe records the scene events it is sent.
#include <filesystem>
#include <string>
#include <vector>

#include "../player/FightScene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "world/DynamicObjectScript.h"
#include "world/DynamicObjectsZone.h"
#include "world/InteractableObjectScript.h"

namespace hg {

// Records the names of the events it is sent, in order, across every probe.
class EventProbe final : public Behaviour {
public:
    static inline std::vector<std::string> heard;
    void Started() { heard.push_back("start"); }
    void Ended() { heard.push_back("end"); }
    void Picked() { heard.push_back("picked"); }
    void Dropped() { heard.push_back("dropped"); }
    void DroppedRight() { heard.push_back("dropped right"); }
    void Delivered() { heard.push_back("delivered"); }
    static void Describe(TypeInfo<EventProbe>& t);
};

namespace world_test {

class WorldScene : public fight_test::FightScene {
public:
    WorldScene() {
        std::filesystem::copy_file(std::string(HG_CONTENT_DIR) + "/animators/baby.json",
                                   content.root + "/animators/baby.json");
        EventProbe::heard.clear();
        probe = &s.Add<EventProbe>("Probe");
        SceneObject::Find("Floor")->SetTag("EnvironmentObject");
        zone->targetTags = {"Enemy", "InteractableObject", "DO_Zone"};
        actionButton = &s.Object("ActionButton").Add<UIButton>();
        actionButton->Owner().SetActive(false);
        zone->Action_button = actionButton;
        SceneObject& carry = s.Object("CarryPoint", player);
        carry.GetTransform().SetLocalPosition(Vec3(0.5f, 1.1f, 0.45f));
        script->ObjectCarryPoint = &carry.GetTransform();

        ui->InteractionButton = &s.Object("InteractionButton");
        interactionButton = &ui->InteractionButton->Add<UIButton>();
        ui->InteractionButton->SetActive(false);
        ui->LB_LoadingBarBG = &s.Object("WorkBar");
        ui->LB_LoadingBarImage = &s.Object("Fill", ui->LB_LoadingBarBG.Get()).Add<UIImage>();
        ui->LB_LoadingBarBG->SetActive(false);
        s.Frames(1);
    }

    // An entry of a scene event list that reaches the probe.
    EventList Heard(const char* call) const {
        EventList list;
        list.Add({probe->Owner().Id(), "EventProbe", call, {}});
        return list;
    }

    // A carriable object resting at `at` (its centre), a 0.45 box.
    DynamicObjectScript& Crate(const std::string& name, Vec3 at,
                               DynamicObjectScript::ObjectHeightLevel height =
                                   DynamicObjectScript::ObjectHeightLevel::GroundLevel) {
        SceneObject& o = s.Object(name);
        o.SetActive(false);
        o.GetTransform().SetPosition(at);
        o.Add<BoxCollider>().size = Vec3(0.45f);
        o.Add<Rigidbody>().mass = 5;
        auto& crate = o.Add<DynamicObjectScript>();
        crate.HeightLevel = height;
        crate.OnPickedEvents = Heard("Picked");
        crate.OnDropEvents = Heard("Dropped");
        crate.OnDropRightEvents = Heard("DroppedRight");
        o.SetActive(true);
        return crate;
    }
    // Just in reach of the action zone, in front of the player.
    static Vec3 InReach() { return Vec3(0, 0.225f, 1.2f); }

    // A delivery zone: a trigger box `size` across with its floor at `at`.
    DynamicObjectsZone& DeliveryZone(Vec3 at, Vec3 size, int required) {
        SceneObject& o = s.Object("DeliveryZone");
        o.SetActive(false);
        o.SetTag("DO_Zone");
        o.GetTransform().SetPosition(at);
        auto& box = o.Add<BoxCollider>();
        box.center = Vec3(0, size.y / 2, 0);
        box.size = size;
        box.isTrigger = true;
        auto& zoneScript = o.Add<DynamicObjectsZone>();
        zoneScript.Requiredcrates = required;
        zoneScript.TriggerEnterEvents = Heard("Delivered");
        o.SetActive(true);
        return zoneScript;
    }
    // A zone beside the player that the action zone reaches and a put-down falls into
    // (the carry point is 0.5 to the right); an object in reach rests outside it.
    DynamicObjectsZone& ZoneAtHand(int required = 1) {
        return DeliveryZone(Vec3(1.5f, 0, 0.6f), Vec3(2.5f, 2, 2.5f), required);
    }

    // A chore of `kind` at `at`, its trigger 0.5 across.
    InteractableObjectScript& Chore(const std::string& name, Vec3 at, ActionType kind) {
        SceneObject& o = s.Object(name);
        o.SetActive(false);
        o.SetTag("InteractableObject");
        o.GetTransform().SetPosition(at);
        auto& sphere = o.Add<SphereCollider>();
        sphere.radius = 0.25f;
        sphere.isTrigger = true;
        auto& chore = o.Add<InteractableObjectScript>();
        chore.A_Type = kind;
        chore.InteractionStartEvents = Heard("Started");
        chore.InteractionEndEvents = Heard("Ended");
        o.SetActive(true);
        return chore;
    }

    // Runs until the next physics step has delivered its contacts and the frame after.
    void Settle(double seconds = 0.1) { s.Simulate(seconds); }

    bool ActionButtonShown() const { return actionButton->Owner().ActiveSelf(); }
    bool InteractionButtonShown() const { return ui->InteractionButton->ActiveSelf(); }

    EventProbe* probe = nullptr;
    UIButton* actionButton = nullptr;
    UIButton* interactionButton = nullptr;
};

}  // namespace world_test
}  // namespace hg

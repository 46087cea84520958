#pragma once
// A level scene built in code, as the level files wire it: a floor, the player (a
// capsule with a rigidbody, the player's animator and the game's controller), the
// screen controller with its three counter labels, and the level manager.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "SceneTestContext.h"
#include "level/GameManager.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UILabel.h"
#include "platform/assets/Layers.h"
#include "player/PlayerController.h"
#include "screens/UIController.h"

namespace hg::level_test {

class LevelScene {

public:
    struct Options {
        bool player = true;
        bool screen = true;
        bool manager = true;
    };

    LevelScene() : LevelScene(Options{}) {}
    // `engine` says which content the scene reads: the shipped content unless a test
    // brings its own.
    explicit LevelScene(Options options, EngineOptions engine = ShippedContentOptions()) : s(std::move(engine)) {
        EXPECT_TRUE(Prefs::Open(s.DataDir(), true).Ok());
        SceneObject& floor = s.Object("Floor");
        floor.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
        floor.Add<BoxCollider>().size = Vec3(100, 1, 100);

        if (options.player) {
            player = &s.Object("Player");
            player->SetTag("Player");
            if (const int layer = Layers::NameToLayer("Player"); layer >= 0) player->SetLayer(layer);
            auto& capsule = player->Add<CapsuleCollider>();
            capsule.center = Vec3(0, 0.9f, 0);
            capsule.radius = 0.3f;
            capsule.height = 1.8f;
            player->Add<Rigidbody>();
            animator = &player->Add<Animator>();
            animator->SetController("animators/player.json");
            controller = &player->Add<PlayerController>();
        }
        if (options.screen) {
            ui = &s.Add<UIController>("UI");
            ui->cash_text_UI = &LabelObject("CashText");
            ui->people_text_UI = &LabelObject("PeopleText");
            ui->lockPick_Count_UI = &LabelObject("LockPickText");
            ui->LevelCompletePanel = &s.Object("LevelCompletePanel");
            ui->LevelFailedPanel = &s.Object("LevelFailedPanel");
            ui->LevelCompletePanel->SetActive(false);
            ui->LevelFailedPanel->SetActive(false);
        }
        if (options.manager) AddManager();
    }
    ~LevelScene() { Prefs::Close(); }

    // The level manager, its fields set before it is created, as a scene load does.
    GameManager& AddManager() {
        SceneObject& manager = s.Object("GameManager");
        manager.SetActive(false);
        gm = &manager.Add<GameManager>();
        gm->player = player;
        gm->uicontroller = ui;
        manager.SetActive(true);
        return *gm;
    }

    // The text of a counter on the screen controller.
    static std::string Text(const Ref<SceneObject>& counter) {
        return counter ? counter->Get<UILabel>()->text : "";
    }
    // How many end panels the screen controller was asked for ("Complete" or "Fail").
    static size_t EndPanelsAsked(std::string_view which) {
        size_t n = 0;
        for (const AnalyticsEvent& e : AnalyticsService::SentEvents()) {
            n += e.name == "LevelProgression" && e.parameter == which ? 1 : 0;
        }
        return n;
    }
    // Runs frames until one physics step has run (at most a few frames).
    void UntilNextPhysicsStep() {
        const uint64_t steps = Time::PhysicsStepCount();
        for (int frame = 0; frame < 4 && Time::PhysicsStepCount() == steps; ++frame) s.Frames(1);
    }
    bool Frozen() const { return Time::TimeScale() == 0; }

    SceneTestContext s;
    SceneObject* player = nullptr;
    Animator* animator = nullptr;
    PlayerController* controller = nullptr;
    UIController* ui = nullptr;
    GameManager* gm = nullptr;

private:
    SceneObject& LabelObject(const std::string& name) {
        SceneObject& o = s.Object(name);
        o.Add<UILabel>();
        return o;
    }
};

}  // namespace hg::level_test

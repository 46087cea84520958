#pragma once
// Fixtures for the screens' tests: scenes built in code for build indices 0 to 10, a
// fresh store for every test, and the screens' statics at their launch values.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/core/Core.h"
#include "platform/ui/TweenPanel.h"
#include "platform/ui/UIButton.h"

namespace hg::screens_test {

// Makes the objects of one scene asleep, as a scene file would; the load wakes them.
class SceneMaker {
public:
    SceneObject& Object(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
        return BuildAsleep(name, parent, active);
    }
    // An object with a tween panel animation that moves in `seconds` of real time.
    SceneObject& Panel(const std::string& name, SceneObject* parent = nullptr, bool open = false) {
        SceneObject& o = Object(name, parent);
        auto& panel = o.Add<TweenPanel>();
        panel.startOpen = open;
        panel.duration = 0.25f;
        panel.ignoreTimeScale = true;
        return o;
    }
    SceneObject& Button(const std::string& name, SceneObject* parent, bool interactable) {
        SceneObject& o = Object(name, parent);
        o.Add<UIButton>().interactable = interactable;
        return o;
    }
};

using SceneRecipe = std::function<void(SceneMaker&)>;

// The start scene: the splash with its opening, the main menu (inactive until the
// opening ends) with ten locked level buttons, and the fade panels.
struct StartScene {
    Ref<SceneObject> splash, fade, disclaimer, disclaimerText;
    Ref<SceneObject> mainMenu, mmPanel, lsPanel, loadingPanel, menuFade, settings;
    std::vector<Ref<SceneObject>> mmItems, lsItems, levelButtons;
    void Build(SceneMaker& m);
};

// A level: its manager, the player, and the screen controller with its panels.
struct LevelScene {
    Ref<SceneObject> player, playerCam, controls, inGameUI, vehicleControls, steerCar, buttonCar;
    Ref<SceneObject> pausePanel, completePanel, failedPanel, fade, loadingPanel, title, tutorial, inventory;
    std::vector<Ref<SceneObject>> details;
    void Build(SceneMaker& m);
};

// The exit and rate-us pop-ups on their survivor object.
struct ExitAndRateUs {
    Ref<SceneObject> root, rateRoot, ratePanel, rateButton, notNowButton, exitRoot, exitPanel, yesButton, noButton;
    void Build(SceneMaker& m);
};

// The ad placements with their façade, as the start scene holds them.
void AddAds(SceneMaker& m);

// Each test gets its own engine, data folder and store.
class ScreensTest : public ::testing::Test {
protected:
    ScreensTest();
    ~ScreensTest() override;

    // Loads build index `index` at once, outside a frame.
    void LoadNow(int index);
    // Whole frames until `seconds` of real time have passed.
    void Run(double seconds) { s.Simulate(seconds); }
    static bool Active(const Ref<SceneObject>& o) { return o && o->ActiveInHierarchy(); }
    static bool Interactable(const Ref<SceneObject>& o);

    // How often the ad layer logged this request ("InterstitialAd Called", ...).
    static size_t AdRequests(const std::string& request);

    std::map<int, SceneRecipe> scenes;  // declared before the engine, which reads it
    SceneTestContext s{ShippedContentOptions()};
};

}  // namespace hg::screens_test

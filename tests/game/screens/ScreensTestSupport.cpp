/*
 * Builds the scenes the screens' tests run in and resets the state that outlives a single test.
 * The constructor registers one builder for each build index, and a builder looks up its recipe
 * only when its scene loads, so a test fills `scenes` first and calls LoadNow afterwards. A recipe
 * usually calls one of the Build methods, which create the objects, wire the controllers' fields
 * and keep handles to the same objects for the test's checks. Those handles are meaningful only
 * after the load has run the recipe.
 */
#include "ScreensTestSupport.h"

#include "ads/AdsMaster.h"
#include "ads/AdsWrapper.h"
#include "level/GameManager.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIImage.h"
#include "player/PlayerController.h"
#include "screens/MainMenuController.h"
#include "screens/PlayUIAnim.h"
#include "screens/SC_Manager.h"
#include "screens/UIController.h"
#include "screens/loading.h"

namespace hg::screens_test {

ScreensTest::ScreensTest() {
    std::vector<CodeScene> built;
    for (int index = 0; index <= 10; ++index) {
        // The lookup happens at load time, so a recipe added after construction is still found. An
        // index without a recipe loads as an empty scene. The builder keeps `this`, which ties it
        // to the lifetime of the fixture.
        built.push_back({index == 0 ? "Start" : "Level" + std::to_string(index), [this, index] {
                             SceneMaker maker;
                             if (auto it = scenes.find(index); it != scenes.end()) it->second(maker);
                         }});
    }
    s.UseScenes(std::move(built));
    // The store lies in the engine's data folder, so the engine must exist first. EXPECT is used
    // because GoogleTest's ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(Prefs::Open(s.DataDir(), true).Ok());
    // The debug lines and the opened addresses are static and may hold entries from an earlier
    // test. Clearing them makes AdRequests count from the start of this test.
    DebugLines::Clear();
    Application::ClearOpenedAddresses();
    // As at the launch of the app; the references read empty with the last engine gone.
    MainMenuController::DirectLS = false;
    MainMenuController::isSecondLoad = false;
    MainMenuController::currentLevel = 0;
    UIController::isSteering = true;
    GameManager::isGameOver = false;
}

// A destructor's body runs before the members are destroyed, so the store is closed while the
// engine still exists.
ScreensTest::~ScreensTest() { Prefs::Close(); }

// A failed ASSERT leaves only this helper, not the test that called it; the test goes on with the
// failure recorded.
void ScreensTest::LoadNow(int index) { ASSERT_TRUE(Scenes::LoadNow(index).Ok()); }

// An empty handle and an object without a button also give false, so a false result alone does not
// prove that a locked button exists.
bool ScreensTest::Interactable(const Ref<SceneObject>& o) {
    const UIButton* button = o ? o->Get<UIButton>() : nullptr;
    return button && button->interactable;
}

size_t ScreensTest::AdRequests(const std::string& request) {
    return DebugLines::Count("Orrin Plugin:: OrrinAdsManager:: " + request);
}

// Starting from a fresh value matters for the lists: they are filled with push_back, so a second
// load of the scene would otherwise leave four menu items, two of them from the scene before.
void StartScene::Build(SceneMaker& m) {
    *this = StartScene{};
    SceneObject& fadeObject = m.Panel("Fade");
    fadeObject.Add<PlayUIAnim>();
    fade = fadeObject;
    SceneObject& disclaimerObject = m.Object("Disclaimer");
    disclaimer = disclaimerObject;
    disclaimerText = m.Object("Text", &disclaimerObject);

    SceneObject& menuObject = m.Object("MainMenu", nullptr, false);
    mainMenu = menuObject;
    menuObject.Add<AudioSource>();
    auto& menu = menuObject.Add<MainMenuController>();
    SceneObject& mm = m.Object("MMPanel", &menuObject, false);
    SceneObject& ls = m.Object("LSPanel", &menuObject, false);
    // The chained assignment gives the test's handle and the controller's field the same object;
    // the same pattern is used for the other panels.
    mmPanel = menu.MMPanel = mm;
    lsPanel = menu.LSPanel = ls;
    loadingPanel = menu.loading = m.Object("Loading", &menuObject, false);
    menuFade = menu.FadePanel = m.Panel("MenuFade", &menuObject);
    settings = menu.SettingsPanel = m.Panel("Settings", &menuObject);
    for (int i = 0; i < 2; ++i) {
        SceneObject& item = m.Panel("Item" + std::to_string(i), &mm);
        // The items get staggered delays, 0.1 seconds for the first and 0.2 for the second.
        item.Add<PlayUIAnim>().delay = 0.1f * static_cast<float>(i + 1);
        mmItems.push_back(item);
    }
    lsItems.push_back(m.Object("LSBack", &ls));
    for (int i = 0; i < 10; ++i) levelButtons.push_back(m.Button("Level" + std::to_string(i + 1), &ls, false));
    menu.MMItems = mmItems;
    menu.LSItems = lsItems;
    menu.allLevels = levelButtons;

    // The splash comes last because its opening refers to the menu, the fade panel and the
    // disclaimer, whose handles must be set by then.
    SceneObject& splashObject = m.Object("Splash");
    splash = splashObject;
    splashObject.Add<UIImage>();
    auto& opening = splashObject.Add<loading>();
    opening.Mainmenu = mainMenu;
    opening.fadePanel = fade;
    opening.disclaimer = disclaimer;
}

void LevelScene::Build(SceneMaker& m) {
    *this = LevelScene{};
    SceneObject& playerObject = m.Object("Player");
    playerObject.Add<PlayerController>();
    player = playerObject;
    SceneObject& camObject = m.Object("PlayerCamera");
    camObject.Add<Camera>().SetEnabled(false);
    playerCam = camObject;

    SceneObject& uiObject = m.Object("UI");
    uiObject.Add<AudioSource>();
    auto& ui = uiObject.Add<UIController>();
    controls = ui.controls = m.Object("Controls", &uiObject);
    inGameUI = ui.InGameUI = m.Object("InGameUI", &uiObject);
    SceneObject& vehicle = m.Object("VehicleControls", &uiObject);
    vehicleControls = ui.vehicleControls = vehicle;
    steerCar = ui.steerUI_Car = m.Object("Steer", &vehicle);
    buttonCar = ui.buttonUI_Car = m.Object("Buttons", &vehicle, false);
    pausePanel = ui.PausePanel = m.Object("PausePanel", &uiObject, false);
    completePanel = ui.LevelCompletePanel = m.Object("LevelCompletePanel", &uiObject, false);
    failedPanel = ui.LevelFailedPanel = m.Object("LevelFailedPanel", &uiObject, false);
    // The one panel here that starts open; the title, tutorial and inventory panels start closed.
    fade = ui.FadePanel = m.Panel("Fade", &uiObject, true);
    loadingPanel = ui.loading = m.Object("Loading", &uiObject, false);
    SceneObject& titleObject = m.Panel("Title", &uiObject);
    titleObject.Add<AudioSource>();
    title = ui.levelTitle = titleObject;
    tutorial = ui.Tutorial_Intro_Panel = m.Panel("Tutorial", &uiObject);
    inventory = ui.InventoryPanel = m.Panel("Inventory", &uiObject);
    // Both lists grow in the same step, so details[i] is the object that carries the image in
    // Detail_Section[i].
    for (const char* name : {"Melee", "Ranged", "Thrown"}) {
        SceneObject& detail = m.Object(name, &uiObject);
        ui.Detail_Section.push_back(Ref<UIImage>(detail.Add<UIImage>()));
        details.push_back(detail);
    }

    // Built after the player, the camera and the UI, because it takes references to all three.
    auto& gm = m.Object("GameManager").Add<GameManager>();
    gm.player = player;
    gm.player_Cam = playerCam;
    gm.uicontroller = Ref<UIController>(ui);
}

// No reset is needed here: each member is a single handle that a new build overwrites, and there
// are no lists that could grow.
void ExitAndRateUs::Build(SceneMaker& m) {
    SceneObject& rootObject = m.Object("SC_Manager");
    root = rootObject;
    auto& sc = rootObject.Add<SC_Manager>();
    SceneObject& rate = m.Object("RateUs", &rootObject, false);
    // Both pop-ups hang inactive below an active root. The buttons of this one start interactable,
    // those of the exit pop-up locked.
    rateRoot = sc.RPU_Root = rate;
    ratePanel = sc.RPU_Panel = m.Panel("RatePanel", &rate);
    rateButton = sc.RPU_RateButton = m.Button("Rate", &rate, true);
    notNowButton = sc.RPU_NotNowButton = m.Button("NotNow", &rate, true);
    SceneObject& exit = m.Object("Exit", &rootObject, false);
    exitRoot = sc.EP_Root = exit;
    exitPanel = sc.EP_Panel = m.Panel("ExitPanel", &exit);
    yesButton = sc.EP_YesButton = m.Button("Yes", &exit, false);
    noButton = sc.EP_NoButton = m.Button("No", &exit, false);
}

void AddAds(SceneMaker& m) {
    SceneObject& ads = m.Object("Ads");
    ads.Add<AdsMaster>();
    ads.Add<AdsWrapper>();
}

}  // namespace hg::screens_test

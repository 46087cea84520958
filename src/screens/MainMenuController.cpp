/*
 * Button methods start routines that swap the menu, level selection and loading panels around
 * timed fades, and the last of these routines hands over to a scene load. The fade is a toggle
 * with no on or off of its own, so each routine calls ToggleFade an even number of times to leave
 * it as it found it. The stored unlock count is read once, before the first frame, and decides
 * which level buttons can be pressed. The chosen level is kept in a static, which the loading
 * routine reads after its waits.
 */
#include "screens/MainMenuController.h"

#include <algorithm>
#include <string>

#include "ads/AdsMaster.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/prefs/Prefs.h"
#include "screens/PlayUIAnim.h"
#include "screens/ScreenObjects.h"
#include "screens/StoreLinks.h"

namespace hg {

// Overwrites the earlier reference, so after the start scene is loaded again MMC refers to the
// newest menu.
void MainMenuController::OnEnable() { MMC = Ref<MainMenuController>(this); }

void MainMenuController::OnFirstFrame() {
    // The waits in the routines run on game time, so a scale of 0 left by a frozen screen would
    // stall them.
    Time::SetTimeScale(1);
    LevelsUnlocked = Prefs::GetInt("LevelsUnlocked", 1);
    graphicsQuality = Prefs::GetInt("Graphics", 1);
    PlayUIAnim::PlayEachAfterItsDelay(MMItems);
    // The stored count is outside input: never more buttons than the scene has.
    const int unlocked = std::min(LevelsUnlocked, static_cast<int>(allLevels.size()));
    // With 3 levels unlocked and 10 buttons, buttons 0 to 2 become interactable and the rest stay
    // as the scene set them. A count of zero or less enables none.
    for (int i = 0; i < unlocked; ++i) screens::SetInteractable(allLevels[i], true);
    if (AdsMaster::Instance) AdsMaster::Instance->ShowBanner();
}

void MainMenuController::PlayButton() {
    screens::PlayClick(*this, Button_Sound);
    StartRoutine("MMToLS");
}

void MainMenuController::BackToMM() {
    screens::PlayClick(*this, Button_Sound);
    StartRoutine("LSToMM");
}

// Two routines run side by side from here: the interstitial is requested about 1 s in, as the
// loading panel comes up, and the scene load starts at about 4 s. currentLevel is set first
// because LoadingLevel reports it to analytics after its waits.
void MainMenuController::LoadLevel(int levelno) {
    currentLevel = levelno;
    StartRoutine("LoadingLevel", levelno);
    StartRoutine(adsdelay());
    if (AdsMaster::Instance) AdsMaster::Instance->HideAllBanner();
}

void MainMenuController::More() {
    screens::PlayClick(*this, Button_Sound);
    StoreLinks::OpenDeveloperPage();
}

void MainMenuController::Rate() {
    screens::PlayClick(*this, Button_Sound);
    StoreLinks::OpenGamePage();
}

void MainMenuController::PrivacyPolicy() {
    screens::PlayClick(*this, Button_Sound);
    StoreLinks::OpenPrivacyPolicy();
}

void MainMenuController::Settings() { screens::TogglePanel(SettingsPanel); }

// Starts the routine that belongs to the given hook; a value outside the enum starts nothing.
void MainMenuController::CallAdCouroutine(MedleyAdCalls AdCall) {
    switch (AdCall) {
        case MedleyAdCalls::MainMenu: StartRoutine(Medley_MainMenu()); break;
        case MedleyAdCalls::Loading1: StartRoutine(Medley_Loading1()); break;
        case MedleyAdCalls::Loading2: StartRoutine(Medley_Loading2()); break;
    }
}

void MainMenuController::CallMainMenuAd() { StartRoutine(MainMenuAd()); }

// Timeline: at 0 s the items and the fade toggle; at 1 s the loading panel replaces the menu; at 3
// s the fade toggles again; at 4 s level selection replaces the loading panel. Four fade toggles
// in all.
Routine MainMenuController::MMToLS() {
    // The same call as in OnFirstFrame: each item toggles its panel animation, so this pass
    // reverses the one that brought the items in.
    PlayUIAnim::PlayEachAfterItsDelay(MMItems);
    ToggleFade();
    co_await Wait::Seconds(1);
    ToggleFade();
    screens::Show(loading, true);
    screens::Show(MMPanel, false);
    co_await Wait::Seconds(2);
    ToggleFade();
    co_await Wait::Seconds(1);
    screens::Show(LSPanel, true);
    screens::Show(loading, false);
    ToggleFade();
    CallAdCouroutine(MedleyAdCalls::Loading1);
    AnalyticsService::LogEvent("Playbutton", "Started", "Level");
}

// Goes back without the loading panel: the panels swap 1 s in, and the items that MMToLS toggled
// away are toggled again once their panel is shown.
Routine MainMenuController::LSToMM() {
    ToggleFade();
    co_await Wait::Seconds(1);
    screens::Show(LSPanel, false);
    screens::Show(MMPanel, true);
    PlayUIAnim::PlayEachAfterItsDelay(MMItems);
    ToggleFade();
}

Routine MainMenuController::LoadingLevel(int levelno) {
    ToggleFade();
    co_await Wait::Seconds(1);
    ToggleFade();
    // Both panels are hidden, so the loading panel stands alone whichever of them was up.
    screens::Show(LSPanel, false);
    screens::Show(MMPanel, false);
    screens::Show(loading, true);
    CallAdCouroutine(MedleyAdCalls::Loading2);
    co_await Wait::Seconds(3);
    Scenes::LoadAsync(levelno);
    // LoadLevel already hid the banners at the press; this second call catches one shown during
    // the 4 s since then.
    if (AdsMaster::Instance) AdsMaster::Instance->HideAllBanner();
    AnalyticsService::LogEvent("LevelProgression", "Started", "Level" + std::to_string(currentLevel));
}

// Holds the interstitial back for 1 s, the length of LoadingLevel's first fade, so it does not cut
// in right at the press.
Routine MainMenuController::adsdelay() {
    co_await Wait::Seconds(1);
    if (AdsMaster::Instance) AdsMaster::Instance->ShowInterstitia();
}

Routine MainMenuController::Medley_MainMenu() { co_await Wait::Seconds(0); }
Routine MainMenuController::Medley_Loading1() { co_await Wait::Seconds(0); }
Routine MainMenuController::Medley_Loading2() { co_await Wait::Seconds(0); }

Routine MainMenuController::MainMenuAd() {
    DebugLog("Main MEnu");
    co_await Wait::Seconds(0);
}

void MainMenuController::ToggleFade() { screens::TogglePanel(FadePanel); }

// StartRoutine is given "MMToLS", "LSToMM" and "LoadingLevel" as text, so the routine names
// registered here must stay in step with those strings.
void MainMenuController::Describe(TypeInfo<MainMenuController>& t) {
    t.base<Behaviour>()
        .staticField("MMC", &MainMenuController::MMC)
        .staticField("DirectLS", &MainMenuController::DirectLS)
        .staticField("isSecondLoad", &MainMenuController::isSecondLoad)
        .staticField("currentLevel", &MainMenuController::currentLevel)
        .field("LevelsUnlocked", &MainMenuController::LevelsUnlocked)
        .field("Button_Sound", &MainMenuController::Button_Sound)
        .field("MMItems", &MainMenuController::MMItems)
        .field("MMPanel", &MainMenuController::MMPanel)
        .field("LSItems", &MainMenuController::LSItems)
        .field("LSPanel", &MainMenuController::LSPanel)
        .field("FadePanel", &MainMenuController::FadePanel)
        .field("allLevels", &MainMenuController::allLevels)
        .field("loading", &MainMenuController::loading)
        .field("SettingsPanel", &MainMenuController::SettingsPanel)
        .field("lowQ", &MainMenuController::lowQ)
        .field("highQ", &MainMenuController::highQ)
        .field("graphicsQuality", &MainMenuController::graphicsQuality)
        .method("PlayButton", &MainMenuController::PlayButton)
        .method("BackToMM", &MainMenuController::BackToMM)
        .method("LoadLevel", &MainMenuController::LoadLevel)
        .method("More", &MainMenuController::More)
        .method("Rate", &MainMenuController::Rate)
        .method("PrivacyPolicy", &MainMenuController::PrivacyPolicy)
        .method("Settings", &MainMenuController::Settings)
        .method("CallAdCouroutine", &MainMenuController::CallAdCouroutine)
        .method("CallMainMenuAd", &MainMenuController::CallMainMenuAd)
        .routine("MMToLS", &MainMenuController::MMToLS)
        .routine("LSToMM", &MainMenuController::LSToMM)
        .routine("LoadingLevel", &MainMenuController::LoadingLevel)
        .routine("adsdelay", &MainMenuController::adsdelay)
        .routine("Medley_MainMenu", &MainMenuController::Medley_MainMenu)
        .routine("Medley_Loading1", &MainMenuController::Medley_Loading1)
        .routine("Medley_Loading2", &MainMenuController::Medley_Loading2)
        .routine("MainMenuAd", &MainMenuController::MainMenuAd);
}
HG_REGISTER_TYPE(MainMenuController)

}  // namespace hg

/*
 * Runs a level's screens from the intro to the way out. Public handlers switch panels, time and
 * banners at once, and start routines by name for what has to wait, such as fades, loading and
 * ads. LevelComplete and LevelFailed share GameManager::isGameOver, so the first of them decides
 * the ending. OnFrame separately drives the table-work bar from LB_Loading and the manager's
 * current interactable object. Leaving through LoadNextLevel goes by way of scene 0, with static
 * flags of MainMenuController carrying the state across.
 */
#include "screens/UIController.h"

#include <string>

#include "ads/AdsMaster.h"
#include "level/GameManager.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "player/PlayerController.h"
#include "screens/MainMenuController.h"
#include "screens/SC_Manager.h"
#include "screens/ScreenObjects.h"
#include "world/CutSceneManager_New.h"
#include "world/GUIManager.h"
#include "world/InteractableObjectScript.h"

namespace hg {

namespace {
constexpr int kLastLevel = 10;

// The analytics value of the scene in play: "Level" and its build index.
std::string CurrentLevelValue() { return "Level" + std::to_string(Scenes::CurrentIndex()); }

void LogLevelProgression(const char* action) {
    AnalyticsService::LogEvent("LevelProgression", action, CurrentLevelValue());
}

void ShowBigBanner() {
    if (AdsMaster::Instance) AdsMaster::Instance->ShowBigBanner();
}

void HideAllBanner() {
    if (AdsMaster::Instance) AdsMaster::Instance->HideAllBanner();
}
}  // namespace

void UIController::OnCreate() { UC = Ref<UIController>(this); }

void UIController::OnFirstFrame() {
    // The level starts frozen; in this class ResumeGame and OpenCloseInventory are what set the
    // scale back to 1.
    Time::SetTimeScale(0);
    Prefs::SetInt("GPToLS", 0);
    gm = GameManager::GM;
    isSteering = true;
    StartRoutine("StartingShashka");
    Application::SetCursorVisible(true);
}

void UIController::OnFrame() {
    // Once the bar is full this method does nothing until LB_LoadingBarFull is cleared elsewhere,
    // so one fill completes the chore only once.
    if (!gm || !gm->CurrentInteractableObject || LB_LoadingBarFull) return;
    InteractableObjectScript& current = *gm->CurrentInteractableObject;
    // At a speed of 0.2 a full bar takes 5 seconds to fill and half a second to drain.
    const float rate = LB_Loading ? LB_LoadingBarSpeed : -10 * LB_LoadingBarSpeed;
    const bool moving = LB_Loading ? LB_tParam < 1 : LB_tParam > 0;
    if (moving) {
        // LB_tParam itself is not clamped and may step a little past 0 or 1; that ends the
        // movement, and the branches below act on the next frame. Only the fill shown is held to
        // 0..1.
        LB_tParam += Time::DeltaTime() * rate;
        LB_LoadingFillAmount = Math::Clamp01(LB_tParam);
        if (LB_LoadingBarImage) LB_LoadingBarImage->SetFillAmount(LB_LoadingFillAmount);
    } else if (LB_Loading) {
        LB_LoadingBarFull = true;
        current.WorkingOnTable_LB_Complete();
    } else {
        // Reached on each frame while the button is up and the bar is empty, not just on the
        // first, so a bar background switched on without LB_Loading is hidden again.
        if (LB_LoadingBarBG) LB_LoadingBarBG->SetActive(false);
        if (current.AP) current.AP->Stop();
        if (current.Sound_Fx_Looped) current.Sound_Fx_Looped->Stop();
    }
}

// The two toggles of the title cancel out, so it ends as it began after the first 2.5 seconds; its
// sound plays only then. The fade panel follows 5 seconds after the start. Whether the level has a
// cutscene is read before these waits, and the component is tested again after them.
Routine UIController::StartingShashka() {
    const Ref<CutSceneManager_New> cutScenes(gm ? gm->Get<CutSceneManager_New>() : nullptr);
    const bool hasCutscene = cutScenes && cutScenes->hasCutscene;
    screens::TogglePanel(levelTitle);
    co_await Wait::Seconds(2.5f);
    screens::TogglePanel(levelTitle);
    if (levelTitle) {
        if (auto* sound = levelTitle->Get<AudioSource>()) sound->Play();
    }
    co_await Wait::Seconds(2.5f);
    screens::TogglePanel(FadePanel);
    // The cutscenes hand over to play themselves: the camera and the intro panel are theirs.
    if (hasCutscene) {
        if (cutScenes) cutScenes->StartCutScenes(0);
        co_return;
    }
    if (gm && gm->player_Cam) {
        if (auto* camera = gm->player_Cam->Get<Camera>()) camera->SetEnabled(true);
    }
    screens::TogglePanel(Tutorial_Intro_Panel);
}

void UIController::PauseGame() {
    screens::Show(controls, false);
    Time::SetTimeScale(0);
    PauseCharacter(0);
    StartRoutine("PauseAd");
    SetCarCameraListener(false);
    PlayClick();
    screens::Show(PausePanel, true);
    ShowBigBanner();
    LogLevelProgression("Pause");
}

// Sets fixed values instead of restoring those from before the pause: the walking controls are
// shown and both time factors are 1, whatever they were when PauseGame ran. The end panels are
// hidden along with the pause panel.
void UIController::ResumeGame() {
    screens::Show(controls, true);
    Time::SetTimeScale(1);
    PauseCharacter(1);
    SetCarCameraListener(true);
    PlayClick();
    HideEndAndPausePanels();
    HideAllBanner();
    LogLevelProgression("Resume");
}

void UIController::LevelComplete() {
    // Whichever ending comes first sets the flag, and a later call of either one skips the panel,
    // the progress and the ad. The banner and the analytics event lie outside the test and are
    // repeated on such a call.
    if (!GameManager::isGameOver) {
        GameManager::isGameOver = true;
        HideLevelHud();
        screens::Show(LevelCompletePanel, true);
        const int level = Scenes::CurrentIndex();
        // Progress only grows: finishing level 4 with 4 stored writes 5, while replaying level 2
        // with 5 stored writes nothing. The last level writes nothing either, so the highest count
        // stored here is 10.
        if (level >= Prefs::GetInt("LevelsUnlocked", 0) && level <= kLastLevel - 1) {
            Prefs::SetInt("LevelsUnlocked", level + 1);
        }
        if (SC_Manager::SC_Instance) SC_Manager::SC_Instance->RateUsPanelEvent();
        StartRoutine("LevelCompleteAd");
    }
    ShowBigBanner();
    LogLevelProgression("Complete");
}

void UIController::LevelFailed() {
    if (!GameManager::isGameOver) {
        GameManager::isGameOver = true;
        HideLevelHud();
        StartRoutine("LevelFailedAd");
        screens::Show(LevelFailedPanel, true);
    }
    ShowBigBanner();
    LogLevelProgression("Fail");
}

void UIController::LoadNextLevel() {
    PlayClick();
    // Neither routine loads the next level itself. Both end in scene 0: Loading sets DirectLS on
    // the way, and GameFinishLoading, used after level 10, clears isSecondLoad instead.
    StartRoutine(Scenes::CurrentIndex() == kLastLevel ? "GameFinishLoading" : "Loading");
    HideEndAndPausePanels();
    HideAllBanner();
    LogLevelProgression("LoadNextLevel");
}

// Loads the same scene again directly, without the fade and loading panel that Loading goes
// through. The new scene's controller sets the time scale and steering mode afresh in
// OnFirstFrame.
void UIController::Restart() {
    PlayClick();
    Scenes::Load(Scenes::CurrentIndex());
    HideEndAndPausePanels();
    HideAllBanner();
    LogLevelProgression("Restart");
}

void UIController::GoToMainMenu() {
    PlayClick();
    Scenes::Load(0);
    HideEndAndPausePanels();
    HideAllBanner();
    LogLevelProgression("GoToMainMenu");
}

void UIController::ChangeDriveInput() {
    // The flag is static and flips first, so the two car layouts are shown from its new value and
    // exactly one of them is on.
    isSteering = !isSteering;
    screens::Show(steerUI_Car, isSteering);
    screens::Show(buttonUI_Car, !isSteering);
}

void UIController::OpenCloseInventory() {
    PlayClick();
    // The time scale alone decides, not whether the panel is open: opening the
    // inventory over the pause panel runs the level again.
    if (Time::TimeScale() != 1) {
        PauseCharacter(1);
        Time::SetTimeScale(1);
    } else {
        PauseCharacter(0);
        Time::SetTimeScale(0);
    }
    screens::TogglePanel(InventoryPanel);
}

void UIController::CloseAllDetailPanels() {
    PlayClick();
    for (const auto& image : Detail_Section) {
        if (image) image->Owner().SetActive(false);
    }
}

Routine UIController::PauseAd() { co_await Wait::Seconds(0); }

Routine UIController::LevelCompleteAd() {
    co_await Wait::Seconds(0);
    if (AdsMaster::Instance) AdsMaster::Instance->ShowInterstitia();
}

Routine UIController::LevelFailedAd() {
    co_await Wait::Seconds(0);
    if (AdsMaster::Instance) AdsMaster::Instance->ShowInterstitia();
}

Routine UIController::Loading() {
    // The fade lasts one second, which the first wait matches. The panel is then toggled again as
    // the loading panel appears, and two more waits of 2 seconds bring the total to 5 before the
    // scene load. They count real time, so a frozen level can still be left.
    StartFadeOut();
    co_await Wait::RealSeconds(1);
    screens::TogglePanel(FadePanel);
    screens::Show(loading, true);
    co_await Wait::RealSeconds(2);
    StartRoutine(Medley_Loading1());
    co_await Wait::RealSeconds(2);
    // Has to be set before the load: it is static, so the value is still there once this scene and
    // its controller are gone.
    MainMenuController::DirectLS = true;
    Scenes::LoadAsync(0);
}

Routine UIController::Medley_Loading1() { co_await Wait::Seconds(0); }

// The same fade as in Loading, then a single wait of 3 seconds, 4 in all. DirectLS is left as it
// is.
Routine UIController::GameFinishLoading() {
    StartFadeOut();
    co_await Wait::RealSeconds(1);
    screens::TogglePanel(FadePanel);
    screens::Show(loading, true);
    MainMenuController::isSecondLoad = false;
    co_await Wait::RealSeconds(3);
    Scenes::LoadAsync(0);
}

// The time is the player controller's factor, 0 to stop and 1 to run; callers set the engine's
// time scale themselves. Without a manager, player or controller nothing happens.
void UIController::PauseCharacter(int time) {
    if (!gm || !gm->player) return;
    if (auto* controller = gm->player->Get<PlayerController>()) controller->PauseGame(time);
}

void UIController::SetCarCameraListener(bool enabled) {
    // Looked up by name at each call, so a level without a car camera needs no setup and is
    // skipped.
    SceneObject* carCamera = SceneObject::Find("CarCamera");
    if (!carCamera) return;
    if (auto* listener = carCamera->Get<AudioListener>()) listener->SetEnabled(enabled);
}

void UIController::HideEndAndPausePanels() {
    screens::Show(PausePanel, false);
    screens::Show(LevelCompletePanel, false);
    screens::Show(LevelFailedPanel, false);
}

void UIController::HideLevelHud() {
    screens::Show(InGameUI, false);
    screens::Show(vehicleControls, false);
    if (gm && gm->minimapCam) {
        // Only the GUIManager component is switched off; the minimap camera's object stays active.
        if (auto* minimap = gm->minimapCam->Get<GUIManager>()) minimap->SetEnabled(false);
    }
}

// The fade to black before leaving: it runs while the level is frozen.
void UIController::StartFadeOut() {
    if (!FadePanel) return;
    if (auto* fade = FadePanel->Get<TweenPanel>()) {
        // The tween is set up before Toggle starts it. Its duration of 1 pairs with the one-second
        // wait at the top of Loading and GameFinishLoading; change them together, or the loading
        // panel appears before or after the fade ends.
        fade->SetIgnoreTimeScale(true);
        fade->SetDuration(1);
        fade->Toggle();
    }
}

void UIController::PlayClick() { screens::PlayClick(*this, buttonPress); }

// The routine names below must match the strings given to StartRoutine, such as "StartingShashka"
// and "Loading". The compiler does not compare them, so a routine renamed in one place only would
// no longer be found by its name.
void UIController::Describe(TypeInfo<UIController>& t) {
    t.base<Behaviour>()
        .staticField("UC", &UIController::UC)
        .staticField("isSteering", &UIController::isSteering)
        .field("gm", &UIController::gm)
        .field("controls", &UIController::controls)
        .field("InGameUI", &UIController::InGameUI)
        .field("vehicleControls", &UIController::vehicleControls)
        .field("steerUI_Car", &UIController::steerUI_Car)
        .field("buttonUI_Car", &UIController::buttonUI_Car)
        .field("LevelCompletePanel", &UIController::LevelCompletePanel)
        .field("LevelFailedPanel", &UIController::LevelFailedPanel)
        .field("PausePanel", &UIController::PausePanel)
        .field("FadePanel", &UIController::FadePanel)
        .field("loading", &UIController::loading)
        .field("levelTitle", &UIController::levelTitle)
        .field("Tutorial_Intro_Panel", &UIController::Tutorial_Intro_Panel)
        .field("blockedAreaText", &UIController::blockedAreaText)
        .field("cash_text_UI", &UIController::cash_text_UI)
        .field("people_text_UI", &UIController::people_text_UI)
        .field("lockPick_Count_UI", &UIController::lockPick_Count_UI)
        .field("throw_Count_UI", &UIController::throw_Count_UI)
        .field("gunAmmo_Count_UI", &UIController::gunAmmo_Count_UI)
        .field("EnterCarDoor_UI", &UIController::EnterCarDoor_UI)
        .field("ExitCarDoor_UI", &UIController::ExitCarDoor_UI)
        .field("LockPick_UI", &UIController::LockPick_UI)
        .field("InventoryPanel", &UIController::InventoryPanel)
        .field("Detail_Section", &UIController::Detail_Section)
        .field("noWeaponImage", &UIController::noWeaponImage)
        .field("buttonPress", &UIController::buttonPress)
        .field("InteractionButton", &UIController::InteractionButton)
        .field("LB_LoadingBarBG", &UIController::LB_LoadingBarBG)
        .field("LB_LoadingBarImage", &UIController::LB_LoadingBarImage)
        .field("LB_Loading", &UIController::LB_Loading)
        .field("LB_LoadingBarFull", &UIController::LB_LoadingBarFull)
        .field("LB_LoadingFillAmount", &UIController::LB_LoadingFillAmount)
        .field("LB_tParam", &UIController::LB_tParam)
        .field("LB_LoadingBarSpeed", &UIController::LB_LoadingBarSpeed)
        .method("PauseGame", &UIController::PauseGame)
        .method("ResumeGame", &UIController::ResumeGame)
        .method("LevelComplete", &UIController::LevelComplete)
        .method("LevelFailed", &UIController::LevelFailed)
        .method("LoadNextLevel", &UIController::LoadNextLevel)
        .method("Restart", &UIController::Restart)
        .method("GoToMainMenu", &UIController::GoToMainMenu)
        .method("ChangeDriveInput", &UIController::ChangeDriveInput)
        .method("OpenCloseInventory", &UIController::OpenCloseInventory)
        .method("CloseAllDetailPanels", &UIController::CloseAllDetailPanels)
        .routine("StartingShashka", &UIController::StartingShashka)
        .routine("PauseAd", &UIController::PauseAd)
        .routine("LevelCompleteAd", &UIController::LevelCompleteAd)
        .routine("LevelFailedAd", &UIController::LevelFailedAd)
        .routine("Loading", &UIController::Loading)
        .routine("Medley_Loading1", &UIController::Medley_Loading1)
        .routine("GameFinishLoading", &UIController::GameFinishLoading);
}
HG_REGISTER_TYPE(UIController)

}  // namespace hg

/*
 * Runs the start scene's opening as a timed series of fades and panel switches. OnFirstFrame
 * resets the game settings, then either jumps to level selection or starts the st routine, and
 * plays the fade animation once itself. Two static flags on MainMenuController choose the path:
 * DirectLS is cleared once used, and isSecondLoad is set at the end of the full opening, so the
 * next load takes the short branch unless it is cleared.
 */
#include "screens/loading.h"

#include "platform/app/Application.h"
#include "platform/render/Screen.h"
#include "platform/ui/UIImage.h"
#include "screens/MainMenuController.h"
#include "screens/PlayUIAnim.h"
#include "screens/ScreenObjects.h"

namespace hg {

void loading::OnFirstFrame() {
    Application::SetSleepTimeout(Application::kNeverSleep);
    // The waits in st run on game time, so a time scale of 0 left over from a level would stall
    // the opening at its first wait.
    Time::SetTimeScale(1);
    Screen::SetResolution(1024, 576, true);
    if (MainMenuController::DirectLS) {
        DirectLS();
    } else {
        // Started by name, so the string must match the routine name registered in Describe.
        StartRoutine("st");
    }
    ToggleFade();
}

void loading::DirectLS() {
    screens::Show(disclaimer, false);
    HideSplashImage();
    screens::Show(Mainmenu, true);
    if (MainMenuController* menu = Menu()) {
        screens::Show(menu->LSPanel, true);
        screens::Show(menu->MMPanel, false);
        if (!menu->LSItems.empty()) screens::Show(menu->LSItems[0], false);
        PlayUIAnim::PlayEachAfterItsDelay(menu->MMItems);
    }
    // The flag is static and outlives the scene; left set, it would send the next start to level
    // selection too.
    MainMenuController::DirectLS = false;
}

Routine loading::st() {
    // Counted from the start of the routine, the fade plays at 5, 6, 10 and 12 s; the disclaimer
    // goes at 6 s and the menu appears at 12 s.
    if (!MainMenuController::isSecondLoad) {
        co_await Wait::Seconds(5);
        ToggleFade();
        co_await Wait::Seconds(1);
        ToggleFade();
        screens::Show(disclaimer, false);
        co_await Wait::Seconds(4);
        ToggleFade();
        co_await Wait::Seconds(2);
        if (MainMenuController* menu = Menu()) screens::Show(menu->MMPanel, true);
        screens::Show(Mainmenu, true);
        MainMenuController::isSecondLoad = true;
        if (MainMenuController::MMC) MainMenuController::MMC->CallMainMenuAd();
        ToggleFade();
        Owner().SetActive(false);
    } else {
        co_await Wait::Seconds(0);
        if (disclaimer) {
            if (SceneObject* text = disclaimer->FindChild("Text")) text->SetActive(false);
        }
        ToggleFade();
        co_await Wait::Seconds(1);
        screens::Show(disclaimer, false);
        HideSplashImage();
        ToggleFade();
        if (MainMenuController* menu = Menu()) screens::Show(menu->MMPanel, true);
        screens::Show(Mainmenu, true);
        if (MainMenuController::MMC) MainMenuController::MMC->CallMainMenuAd();
        Owner().SetActive(false);
    }
}

MainMenuController* loading::Menu() const {
    return Mainmenu ? Mainmenu->Get<MainMenuController>() : nullptr;
}

void loading::ToggleFade() {
    if (!fadePanel) return;
    if (auto* anim = fadePanel->Get<PlayUIAnim>()) anim->PlayAnim();
}

void loading::HideSplashImage() {
    if (auto* splash = Owner().Get<UIImage>()) splash->SetEnabled(false);
}

void loading::Describe(TypeInfo<loading>& t) {
    t.base<Behaviour>()
        .field("Mainmenu", &loading::Mainmenu)
        .field("fadePanel", &loading::fadePanel)
        .field("disclaimer", &loading::disclaimer)
        .field("GPtoLS", &loading::GPtoLS)
        .method("DirectLS", &loading::DirectLS)
        .routine("st", &loading::st);
}
HG_REGISTER_TYPE(loading)

}  // namespace hg

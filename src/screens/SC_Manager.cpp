/*
 * Runs two pop-ups from one object that outlives scene loads. Escape opens the exit panel, which
 * stops game time and the player and hides the level controls; answering no starts a routine that
 * undoes each of these a second later. RateUsPanelEvent decides from stored values whether to
 * offer the rating, and either answer closes that panel through a routine. On closing, the panel's
 * animation is toggled first and its root is hidden 1 s of real time later, so the animation can
 * be seen.
 */
#include "screens/SC_Manager.h"

#include "ads/AdsMaster.h"
#include "level/GameManager.h"
#include "platform/app/Application.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "screens/ScreenObjects.h"
#include "screens/StoreLinks.h"
#include "screens/UIController.h"

namespace hg {

void SC_Manager::OnFirstFrame() {
    // A later copy gets false here and leaves without reading the store.
    if (!SceneObject::KeepFirstInstance(SC_Instance, *this)) return;
    ShowRateUs = Prefs::GetBool("isShowRateUs", true);
    LevelsUnlocked = Prefs::GetInt("LevelsUnlocked", 1);
    RPU_LevelsPlayed = Prefs::GetInt("PlayedLevelsCount", 0);
}

void SC_Manager::OnFrame() {
    if (Input::GetKeyDown(Key::Escape)) ExitPanelEvent();
}

void SC_Manager::ExitPanelEvent() {
    // Ignores Escape while the panel is open and during its 1 s close; a second pass would toggle
    // the panel animation back.
    if (isExitCall) return;
    isExitCall = true;
    Time::SetTimeScale(0);
    screens::Show(EP_Root, true);
    screens::TogglePanel(EP_Panel);
    screens::SetInteractable(EP_YesButton, true);
    screens::SetInteractable(EP_NoButton, true);
    StartRoutine(ExitAd());
    if (!GM && SceneObject::Find("GameManager")) GM = GameManager::GM;
    // Has to follow the lookup above, since the controls are reached through GM.
    ShowLevelControls(false);
    // The player is looked up only when the reference is empty. Without a GameManager there is no
    // level player to stop, and the panel is already open by this point.
    if (!Player_vTDC) {
        if (!GM) return;
        if (GM->player) Player_vTDC = Ref<ThirdPersonController>(GM->player->Get<ThirdPersonController>());
    }
    if (Player_vTDC) Player_vTDC->timeScale = 0;
}

void SC_Manager::EP_YesEvent() { Application::Quit(); }

void SC_Manager::EP_NoEvent() {
    // Disabled before the close starts, so a second tap cannot toggle the panel back in or start
    // another delay routine. ExitPanelEvent enables both again.
    screens::SetInteractable(EP_YesButton, false);
    screens::SetInteractable(EP_NoButton, false);
    screens::TogglePanel(EP_Panel);
    StartRoutine(EP_NoEventDelay());
}

// With LevelsUnlocked other than 2 and a stored count of 0, three calls raise the count to 1, 2
// and 3 without an offer; the fourth finds 3, resets it to 0 and offers. While ShowRateUs holds,
// the cycle then repeats every four calls.
void SC_Manager::RateUsPanelEvent() {
    // Read again from the store instead of relying on the first-frame values, because this object
    // lives on while levels change what is stored.
    ShowRateUs = Prefs::GetBool("isShowRateUs", true);
    LevelsUnlocked = Prefs::GetInt("LevelsUnlocked", 1);
    const int played = Prefs::GetInt("PlayedLevelsCount", 0);
    RPU_LevelsPlayed = played;
    if (!ShowRateUs) return;
    // A stored value of 2 offers at once and leaves the played count untouched.
    if (LevelsUnlocked == 2) {
        OfferRateUs();
        return;
    }
    if (played < 3) {
        RPU_LevelsPlayed = played + 1;
        Prefs::SetInt("PlayedLevelsCount", RPU_LevelsPlayed);
        return;
    }
    RPU_LevelsPlayed = 0;
    Prefs::SetInt("PlayedLevelsCount", 0);
    OfferRateUs();
}

void SC_Manager::RPU_NotNow() {
    SetRateButtonsInteractable(false);
    screens::TogglePanel(RPU_Panel);
    StartRoutine("RPU_NotNowWait");
}

void SC_Manager::RPU_RateUS() {
    SetRateButtonsInteractable(false);
    screens::TogglePanel(RPU_Panel);
    StartRoutine("RPU_RateUsWait");
}

void SC_Manager::Rate() { StoreLinks::OpenGamePage(); }

Routine SC_Manager::ExitAd() {
    // The wait lets ExitPanelEvent finish opening the panel before the ad is requested.
    co_await Wait::Seconds(0);
    if (AdsMaster::Instance) AdsMaster::Instance->ShowInterstitia();
}

Routine SC_Manager::EP_NoEventDelay() {
    // ExitPanelEvent set the time scale to 0, so a game-time wait would not end here.
    co_await Wait::RealSeconds(1);
    screens::Show(EP_Root, false);
    // Cleared only after the root is hidden, so Escape cannot reopen the panel halfway through its
    // close.
    isExitCall = false;
    Time::SetTimeScale(1);
    if (Player_vTDC) Player_vTDC->timeScale = 1;
    ShowLevelControls(true);
}

Routine SC_Manager::RPU_NotNowWait() {
    co_await Wait::RealSeconds(1);
    screens::Show(RPU_Root, false);
    // OfferRateUs does not touch the buttons, so without this the next offer would come up with
    // both disabled.
    SetRateButtonsInteractable(true);
}

Routine SC_Manager::RPU_RateUsWait() {
    // Stored before the wait, so the choice holds even if the game is closed during that second.
    // RateUsPanelEvent then returns early from now on.
    Prefs::SetBool("isShowRateUs", false);
    co_await Wait::RealSeconds(1);
    screens::Show(RPU_Root, false);
    SetRateButtonsInteractable(true);
    // Comes last, so the pop-up is already hidden when the player returns from the store page.
    Rate();
}

void SC_Manager::OfferRateUs() {
    screens::Show(RPU_Root, true);
    screens::TogglePanel(RPU_Panel);
}

void SC_Manager::SetRateButtonsInteractable(bool interactable) {
    screens::SetInteractable(RPU_RateButton, interactable);
    screens::SetInteractable(RPU_NotNowButton, interactable);
}

// The level's touch controls; the start scene has none.
void SC_Manager::ShowLevelControls(bool shown) {
    if (!GM || !GM->uicontroller) return;
    screens::Show(GM->uicontroller->controls, shown);
}

void SC_Manager::Describe(TypeInfo<SC_Manager>& t) {
    t.base<Behaviour>()
        .staticField("SC_Instance", &SC_Manager::SC_Instance)
        .field("RPU_Root", &SC_Manager::RPU_Root)
        .field("RPU_Panel", &SC_Manager::RPU_Panel)
        .field("RPU_RateButton", &SC_Manager::RPU_RateButton)
        .field("RPU_NotNowButton", &SC_Manager::RPU_NotNowButton)
        .field("LevelsUnlocked", &SC_Manager::LevelsUnlocked)
        .field("RPU_LevelsPlayed", &SC_Manager::RPU_LevelsPlayed)
        .field("ShowRateUs", &SC_Manager::ShowRateUs)
        .field("EP_Root", &SC_Manager::EP_Root)
        .field("EP_Panel", &SC_Manager::EP_Panel)
        .field("EP_YesButton", &SC_Manager::EP_YesButton)
        .field("EP_NoButton", &SC_Manager::EP_NoButton)
        .field("GM", &SC_Manager::GM)
        .field("Player_vTDC", &SC_Manager::Player_vTDC)
        .field("isExitCall", &SC_Manager::isExitCall)
        .method("ExitPanelEvent", &SC_Manager::ExitPanelEvent)
        .method("EP_YesEvent", &SC_Manager::EP_YesEvent)
        .method("EP_NoEvent", &SC_Manager::EP_NoEvent)
        .method("RateUsPanelEvent", &SC_Manager::RateUsPanelEvent)
        .method("RPU_NotNow", &SC_Manager::RPU_NotNow)
        .method("RPU_RateUS", &SC_Manager::RPU_RateUS)
        .method("Rate", &SC_Manager::Rate)
        .routine("ExitAd", &SC_Manager::ExitAd)
        .routine("EP_NoEventDelay", &SC_Manager::EP_NoEventDelay)
        .routine("RPU_NotNowWait", &SC_Manager::RPU_NotNowWait)
        .routine("RPU_RateUsWait", &SC_Manager::RPU_RateUsWait);
}
HG_REGISTER_TYPE(SC_Manager)

}  // namespace hg

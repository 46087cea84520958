#pragma once
// The exit panel (the back key, in any scene) and the rate-us panel (offered as
// levels are completed), on one object that lives for the whole run: the first
// instance keeps itself across loads, later copies in a reloaded start scene remove
// themselves. Its panel waits are real time: the level is frozen while they are up.
#include "platform/character/ThirdPersonController.h"
#include "platform/core/Core.h"

namespace hg {

class GameManager;

class SC_Manager : public Behaviour {
public:
    static inline Ref<SC_Manager> SC_Instance;

    Ref<SceneObject> RPU_Root;         // rate-us pop-up, hidden when idle
    Ref<SceneObject> RPU_Panel;        // with a tween panel
    Ref<SceneObject> RPU_RateButton;   // with a button
    Ref<SceneObject> RPU_NotNowButton; // with a button
    int LevelsUnlocked = 0;            // last read from "LevelsUnlocked"
    int RPU_LevelsPlayed = 0;          // mirrors "PlayedLevelsCount"
    bool ShowRateUs = true;            // mirrors "isShowRateUs"
    Ref<SceneObject> EP_Root;          // exit pop-up, hidden when idle
    Ref<SceneObject> EP_Panel;         // with a tween panel
    Ref<SceneObject> EP_YesButton;     // with a button
    Ref<SceneObject> EP_NoButton;      // with a button
    Ref<GameManager> GM;               // looked up again whenever the exit panel opens and it is gone
    Ref<ThirdPersonController> Player_vTDC;  // likewise
    bool isExitCall = false;           // the exit panel is open or closing

    void OnFirstFrame() override;
    void OnFrame() override;

    void ExitPanelEvent();
    void EP_YesEvent();
    void EP_NoEvent();
    // Counts a completed level and offers the rate-us panel when due; called after
    // the level screen stored the new "LevelsUnlocked".
    void RateUsPanelEvent();
    void RPU_NotNow();
    void RPU_RateUS();
    void Rate();

    static void Describe(TypeInfo<SC_Manager>& t);

private:
    Routine ExitAd();
    Routine EP_NoEventDelay();
    Routine RPU_NotNowWait();
    Routine RPU_RateUsWait();
    void OfferRateUs();
    void SetRateButtonsInteractable(bool interactable);
    void ShowLevelControls(bool shown);
};

}  // namespace hg

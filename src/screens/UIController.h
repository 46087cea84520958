#pragma once
// The level's screen controller, one per level scene, reached as UIController.UC. It
// plays the intro, pauses and resumes the level, shows the end panels when the level
// manager ends the level, stores level progress and leaves the level. Pausing and
// resuming set both the engine time scale and the player controller's time factor;
// the screens that run on a frozen level wait in real time.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"

namespace hg {

class GameManager;

class UIController : public Behaviour {
public:
    static inline Ref<UIController> UC;  // set on creation
    // True: the steering-wheel car controls; false: the button ones. Every level's
    // start sets it back to true.
    static inline bool isSteering = true;

    Ref<GameManager> gm;  // GameManager.GM, before the first frame
    Ref<SceneObject> controls;  // the walking touch controls
    Ref<SceneObject> InGameUI;
    Ref<SceneObject> vehicleControls;
    Ref<SceneObject> steerUI_Car;
    Ref<SceneObject> buttonUI_Car;
    Ref<SceneObject> LevelCompletePanel;
    Ref<SceneObject> LevelFailedPanel;
    Ref<SceneObject> PausePanel;
    Ref<SceneObject> FadePanel;  // with a tween panel
    Ref<SceneObject> loading;    // shown while leaving the level
    Ref<SceneObject> levelTitle;  // with a tween panel and an audio source
    Ref<SceneObject> Tutorial_Intro_Panel;  // with a tween panel
    Ref<SceneObject> blockedAreaText;
    Ref<SceneObject> cash_text_UI;       // with a label
    Ref<SceneObject> people_text_UI;     // with a label
    Ref<SceneObject> lockPick_Count_UI;  // with a label
    Ref<UILabel> throw_Count_UI;
    Ref<UILabel> gunAmmo_Count_UI;
    Ref<SceneObject> EnterCarDoor_UI;
    Ref<SceneObject> ExitCarDoor_UI;
    Ref<SceneObject> LockPick_UI;
    Ref<SceneObject> InventoryPanel;  // with a tween panel
    std::vector<Ref<UIImage>> Detail_Section;  // weapon details: 0 melee, 1 ranged, 2 thrown
    std::string noWeaponImage;  // sprite of an empty weapon slot
    AudioClip buttonPress;      // played one-shot through the audio source on this object
    Ref<SceneObject> InteractionButton;
    Ref<SceneObject> LB_LoadingBarBG;
    Ref<UIImage> LB_LoadingBarImage;  // a filled image
    bool LB_Loading = false;          // the table-work button is held
    bool LB_LoadingBarFull = false;
    float LB_LoadingFillAmount = 0;   // last fill shown, 0..1
    float LB_tParam = 0;
    float LB_LoadingBarSpeed = 0.2f;  // progress per second of game time

    void OnCreate() override;
    void OnFirstFrame() override;
    // The table-work bar: while the button is held it fills at LB_LoadingBarSpeed per
    // second of game time and finishes the current chore when full; released, it
    // drains ten times as fast, then hides and stops the chore's effect and loop.
    void OnFrame() override;

    void PauseGame();
    void ResumeGame();
    void LevelComplete();
    void LevelFailed();
    void LoadNextLevel();
    void Restart();
    void GoToMainMenu();
    void ChangeDriveInput();
    void OpenCloseInventory();
    void CloseAllDetailPanels();

    static void Describe(TypeInfo<UIController>& t);

private:
    Routine StartingShashka();
    Routine PauseAd();
    Routine LevelCompleteAd();
    Routine LevelFailedAd();
    Routine Loading();
    Routine Medley_Loading1();
    Routine GameFinishLoading();

    void PauseCharacter(int time);
    void SetCarCameraListener(bool enabled);
    void HideEndAndPausePanels();
    void HideLevelHud();
    void StartFadeOut();
    void PlayClick();
};

}  // namespace hg

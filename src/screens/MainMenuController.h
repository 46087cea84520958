#pragma once
// The start scene's main menu: its animated items, the switch to level selection and
// back under a fade, the buttons of the unlocked levels, and the load of a chosen
// level behind a loading panel. All its waits are game time; the menu runs at time
// scale 1. Its statics carry how a level was left back into the start scene.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"
#include "platform/ui/UIButton.h"

namespace hg {

// The ad hook to start.
enum class MedleyAdCalls { MainMenu = 0, Loading1 = 1, Loading2 = 2 };
HG_ENUM_NAMES(MedleyAdCalls, {"MainMenu", 0}, {"Loading1", 1}, {"Loading2", 2})

class MainMenuController : public Behaviour {
public:
    static inline Ref<MainMenuController> MMC;  // set each time a menu is enabled
    // Set by a level's next-level step; the start scene then opens on level selection
    // and clears it.
    static inline bool DirectLS = false;
    // Set once the full opening has played; cleared after the last level. Selects the
    // short opening.
    static inline bool isSecondLoad = false;
    static inline int currentLevel = 0;  // build index of the level last chosen

    int LevelsUnlocked = 0;  // read from the store before the first frame
    AudioClip Button_Sound;  // through the audio source on this object
    std::vector<Ref<SceneObject>> MMItems;  // each with a PlayUIAnim and a tween panel
    Ref<SceneObject> MMPanel;
    std::vector<Ref<SceneObject>> LSItems;
    Ref<SceneObject> LSPanel;
    Ref<SceneObject> FadePanel;  // with a tween panel
    // Level buttons in level order: button i loads level i + 1.
    std::vector<Ref<SceneObject>> allLevels;
    Ref<SceneObject> loading;
    Ref<SceneObject> SettingsPanel;  // with a tween panel
    Ref<UIButton> lowQ;
    Ref<UIButton> highQ;
    int graphicsQuality = 0;  // read from "Graphics"; nothing applies it

    void OnEnable() override;
    void OnFirstFrame() override;

    void PlayButton();
    void BackToMM();
    void LoadLevel(int levelno);
    void More();
    void Rate();
    void PrivacyPolicy();
    void Settings();
    void CallAdCouroutine(MedleyAdCalls AdCall);
    void CallMainMenuAd();

    static void Describe(TypeInfo<MainMenuController>& t);

private:
    Routine MMToLS();
    Routine LSToMM();
    Routine LoadingLevel(int levelno);
    Routine adsdelay();
    Routine Medley_MainMenu();
    Routine Medley_Loading1();
    Routine Medley_Loading2();
    Routine MainMenuAd();
    void ToggleFade();
};

}  // namespace hg

#pragma once
// The start scene's opening, on the full-screen splash image. Its first frame picks
// one of three entries: the full opening (disclaimer, splash, main menu; 12 s) on the
// app's first start and after the last level, the short one (about 1 s) on a return
// from a level, or level selection at once after a level's next-level button.
#include "platform/core/Core.h"

namespace hg {

class MainMenuController;

class loading : public Behaviour {
public:
    Ref<SceneObject> Mainmenu;    // carries MainMenuController; inactive until the opening ends
    Ref<SceneObject> fadePanel;   // carries a PlayUIAnim and a tween panel animation
    Ref<SceneObject> disclaimer;  // has a child named "Text"
    int GPtoLS = 0;

    void OnFirstFrame() override;
    void DirectLS();

    static void Describe(TypeInfo<loading>& t);

private:
    Routine st();
    MainMenuController* Menu() const;
    void ToggleFade();
    void HideSplashImage();
};

}  // namespace hg

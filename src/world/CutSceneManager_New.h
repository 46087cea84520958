#pragma once
// CutSceneManager_New: the level's intro cutscenes, on the level manager's object.
// Each cutscene takes 9 s of game time: it shows for 1 s, its caption opens for 4 s,
// the screen fades to black for 2 s, its text on black shows for 2 s, and the screen
// fades back as the next one begins. After the last one, play begins: the level
// manager's player camera, the intro panel, the minimap, the props gone, fog off.
// A level that says it has cutscenes but lists none begins play at once.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class UIController;

class CutSceneManager_New : public Behaviour {
public:
    bool hasCutscene = false;  // read by the screen controller's intro
    std::vector<Ref<SceneObject>> Intro_CutScenes;        // staged in order; each may carry an audio source
    std::vector<Ref<SceneObject>> cutscenes_Texts_Black;  // by currentText; may be shorter
    std::vector<Ref<SceneObject>> cutscenes_Texts_Cam;    // captions with a tween panel, by currentTextCam; may be shorter
    int currentCutScene = 0;  // the three counters advance together, one per cutscene
    int currentText = 0;
    int currentTextCam = 0;
    Ref<UIController> uicontroller;  // UIController.UC, before the first frame

    void OnFirstFrame() override;

    void StartCutScenes(int cutSceneNo);
    // One cutscene; it starts the next one by name, or begins play after the last.
    Routine PlayCutScene(int cutSceneNo);

    static void Describe(TypeInfo<CutSceneManager_New>& t);

private:
    void BeginPlay();
    void ToggleFade();
};

}  // namespace hg

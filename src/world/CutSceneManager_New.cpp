/*
 * Plays the intro as a chain of coroutine runs. Each run of PlayCutScene stages one cutscene,
 * advances the counters, then starts the next run by name or calls BeginPlay. The cutscene comes
 * from the number passed in, while its texts and the choice of the next one come from the
 * counters, so the two agree when the chain starts at currentCutScene. Captions and the fade are
 * toggled, not set, so their calls have to stay in pairs.
 */
#include "world/CutSceneManager_New.h"

#include "level/GameManager.h"
#include "platform/assets/ContentChecks.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "screens/ScreenObjects.h"
#include "screens/UIController.h"

namespace hg {

namespace {
// The entry for `index`, or an empty reference past the end of a shorter list.
Ref<SceneObject> At(const std::vector<Ref<SceneObject>>& list, int index) {
    // With two entries, indexes 0 and 1 give an entry, while -1 and 2 give an empty reference.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : Ref<SceneObject>();
}

// The minimap drawer belongs to the minimap; it is reached through the name its type registers.
void EnableMinimap() {
    SceneObject* minimap = SceneObject::Find("MiniMapCamera");
    const TypeDesc* drawer = Registry::Find("GUIManager");
    if (!minimap || !drawer) return;
    // The lookup by type description gives no Behaviour pointer, hence the cast; it yields null
    // when the object has no such component, and nothing is enabled.
    if (auto* behaviour = dynamic_cast<Behaviour*>(minimap->GetByType(*drawer))) behaviour->SetEnabled(true);
}
}  // namespace

void CutSceneManager_New::OnFirstFrame() { uicontroller = UIController::UC; }

void CutSceneManager_New::StartCutScenes(int cutSceneNo) { StartRoutine("PlayCutScene", cutSceneNo); }

Routine CutSceneManager_New::PlayCutScene(int cutSceneNo) {
    // A negative number ends the routine without beginning play, unlike a number past the end.
    if (cutSceneNo < 0) co_return;
    if (cutSceneNo >= static_cast<int>(Intro_CutScenes.size())) {
        BeginPlay();
        co_return;
    }
    const Ref<SceneObject> cutScene = Intro_CutScenes[cutSceneNo];
    screens::Show(cutScene, true);
    co_await Wait::Seconds(1);

    // Kept in a local so that the second toggle closes the same panel this one opens, even if the
    // counter changes during the wait.
    const Ref<SceneObject> caption = At(cutscenes_Texts_Cam, currentTextCam);
    screens::TogglePanel(caption);
    if (cutScene) {
        if (auto* sound = cutScene->Get<AudioSource>()) sound->Play();
    }
    co_await Wait::Seconds(4);

    screens::TogglePanel(caption);
    // First half of the fade pair; the second toggle comes once the text on black is hidden.
    ToggleFade();
    co_await Wait::Seconds(2);

    const Ref<SceneObject> textOnBlack = At(cutscenes_Texts_Black, currentText);
    screens::Show(textOnBlack, true);
    co_await Wait::Seconds(2);

    screens::Show(textOnBlack, false);
    // Hidden before the fade is toggled back, so the cutscene does not show again as the picture
    // returns.
    screens::Show(cutScene, false);
    ToggleFade();
    currentCutScene += 1;
    currentText += 1;
    currentTextCam += 1;
    // Compared after the counters advance: with three cutscenes the counter is 3 after the last
    // one, and play begins.
    if (currentCutScene >= static_cast<int>(Intro_CutScenes.size())) {
        BeginPlay();
    } else {
        StartRoutine("PlayCutScene", currentCutScene);
    }
}

// Each step checks its own objects, so a missing camera or panel does not keep the later steps
// from running.
void CutSceneManager_New::BeginPlay() {
    if (auto* gm = Get<GameManager>(); gm && gm->player_Cam) {
        if (auto* camera = gm->player_Cam->Get<Camera>()) camera->SetEnabled(true);
    }
    if (uicontroller) screens::TogglePanel(uicontroller->Tutorial_Intro_Panel);
    EnableMinimap();
    if (SceneObject* props = SceneObject::Find("CutScenes_Samaan")) props->SetActive(false);
    // A static setting, so it applies beyond this object and stays off until something sets it
    // again.
    RenderSettings::fog = false;
}

void CutSceneManager_New::ToggleFade() {
    if (uicontroller) screens::TogglePanel(uicontroller->FadePanel);
}

void CutSceneManager_New::Describe(TypeInfo<CutSceneManager_New>& t) {
    t.base<Behaviour>()
        .field("hasCutscene", &CutSceneManager_New::hasCutscene)
        .field("Intro_CutScenes", &CutSceneManager_New::Intro_CutScenes)
        .field("cutscenes_Texts_Black", &CutSceneManager_New::cutscenes_Texts_Black)
        .field("cutscenes_Texts_Cam", &CutSceneManager_New::cutscenes_Texts_Cam)
        .field("currentCutScene", &CutSceneManager_New::currentCutScene)
        .field("currentText", &CutSceneManager_New::currentText)
        .field("currentTextCam", &CutSceneManager_New::currentTextCam)
        .field("uicontroller", &CutSceneManager_New::uicontroller)
        .method("StartCutScenes", &CutSceneManager_New::StartCutScenes)
        .routine("PlayCutScene", &CutSceneManager_New::PlayCutScene);
}
HG_REGISTER_TYPE(CutSceneManager_New)

namespace {
void CheckCutSceneContent(const Component& component, std::vector<std::string>& problems) {
    const auto& manager = static_cast<const CutSceneManager_New&>(component);
    // An empty list is reported only together with the flag, since a level without cutscenes has
    // nothing to list.
    if (manager.hasCutscene && manager.Intro_CutScenes.empty()) {
        problems.push_back("CutSceneManager_New: \"hasCutscene\" is set but \"Intro_CutScenes\" is empty, so the "
                           "level has no cutscene to play");
    }
}
const ContentTypeCheckRegistrar cutSceneContent("CutSceneManager_New", CheckCutSceneContent);
}  // namespace

}  // namespace hg

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../screens/ScreensTestSupport.h"
#include "level/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "player/PlayerController.h"
#include "screens/UIController.h"
#include "world/CutSceneManager_New.h"

namespace hg::screens_test {
namespace {

// A level that opens with `cutScenes` staged cutscenes (each with its own camera and
// sound), `captions` captions and `texts` texts on black, the props object when asked,
// and the minimap camera with its drawer switched off when the drawer type exists.
struct CutSceneLevel {
    int cutScenes = 3, captions = 3, texts = 2;
    bool props = true;

    Ref<SceneObject> playerCam, fade, tutorial, propsObject, minimap;
    std::vector<Ref<SceneObject>> cutSceneObjects, captionObjects, textObjects;

    void Build(SceneMaker& m) {
        m.Object("Player").Add<PlayerController>();
        SceneObject& cam = m.Object("PlayerCamera");
        cam.Add<Camera>().SetEnabled(false);
        playerCam = cam;

        SceneObject& uiObject = m.Object("UI");
        uiObject.Add<AudioSource>();
        auto& ui = uiObject.Add<UIController>();
        fade = ui.FadePanel = m.Panel("Fade", &uiObject, true);
        ui.levelTitle = m.Panel("Title", &uiObject);
        tutorial = ui.Tutorial_Intro_Panel = m.Panel("Tutorial", &uiObject);

        SceneObject& managerObject = m.Object("GameManager");
        auto& gm = managerObject.Add<GameManager>();
        gm.player_Cam = playerCam;
        gm.uicontroller = Ref<UIController>(ui);
        auto& manager = managerObject.Add<CutSceneManager_New>();
        manager.hasCutscene = true;
        for (int i = 0; i < cutScenes; ++i) {
            SceneObject& staged = m.Object("CutScene" + std::to_string(i), nullptr, false);
            auto& sound = staged.Add<AudioSource>();
            sound.SetClip("audio/ui_click.wav");
            sound.loop = true;
            m.Object("Camera", &staged).Add<Camera>().depth = 1;
            cutSceneObjects.emplace_back(staged);
        }
        for (int i = 0; i < captions; ++i) captionObjects.emplace_back(m.Panel("Caption" + std::to_string(i), &uiObject));
        for (int i = 0; i < texts; ++i) textObjects.emplace_back(m.Object("Text" + std::to_string(i), &uiObject, false));
        manager.Intro_CutScenes = cutSceneObjects;
        manager.cutscenes_Texts_Cam = captionObjects;
        manager.cutscenes_Texts_Black = textObjects;
        if (props) propsObject = m.Object("CutScenes_Samaan");

        SceneObject& minimapObject = m.Object("MiniMapCamera");
        minimapObject.Add<Camera>();
        if (const TypeDesc* drawer = Registry::Find("GUIManager")) {
            static_cast<Behaviour&>(drawer->AddTo(minimapObject)).SetEnabled(false);
        }
        minimap = minimapObject;
    }
};

class CutScenesTest : public ScreensTest {
protected:
    void OpenLevel(CutSceneLevel& level) {
        scenes[1] = [&level](SceneMaker& m) { level.Build(m); };
        LoadNow(1);
        RenderSettings::fog = true;  // as the level's scene file would have it
    }
    // Frames until the first cutscene shows, at the end of the intro; false if it never does.
    bool UntilTheFirstCutScene(const CutSceneLevel& level) {
        for (int frame = 0; frame < 60 * 6; ++frame) {
            if (Active(level.cutSceneObjects[0])) return true;
            s.Frames(1);
        }
        return false;
    }
    static bool Open(const Ref<SceneObject>& panel) { return panel && panel->Get<TweenPanel>()->IsOpen(); }
    static int Shown(const std::vector<Ref<SceneObject>>& objects) {
        for (size_t i = 0; i < objects.size(); ++i) {
            if (Active(objects[i])) return static_cast<int>(i);
        }
        return -1;
    }
    static int OpenCaption(const CutSceneLevel& level) {
        for (size_t i = 0; i < level.captionObjects.size(); ++i) {
            if (Open(level.captionObjects[i])) return static_cast<int>(i);
        }
        return -1;
    }
    static Behaviour* MinimapDrawer(const CutSceneLevel& level) {
        const TypeDesc* drawer = Registry::Find("GUIManager");
        return drawer ? dynamic_cast<Behaviour*>(level.minimap->GetByType(*drawer)) : nullptr;
    }
    // Play has begun: the player camera, the intro panel, the minimap, no props, no fog.
    void ExpectPlayBegun(const CutSceneLevel& level, bool begun) {
        EXPECT_EQ(level.playerCam->Get<Camera>()->Enabled(), begun);
        EXPECT_EQ(Open(level.tutorial), begun);
        EXPECT_EQ(RenderSettings::fog, !begun);
        if (level.propsObject) {
            EXPECT_EQ(Active(level.propsObject), !begun);
        }
        if (Behaviour* drawer = MinimapDrawer(level)) {
            EXPECT_EQ(drawer->Enabled(), begun);
        }
    }
};

TEST_F(CutScenesTest, ThreeCutScenesPlayInTurnFor27SecondsThenPlayBegins) {
    CutSceneLevel level;
    OpenLevel(level);
    ASSERT_TRUE(UntilTheFirstCutScene(level));
    EXPECT_FALSE(Open(level.tutorial)) << "the intro leaves the intro panel to the cutscenes";
    EXPECT_FALSE(level.playerCam->Get<Camera>()->Enabled());

    // Seconds since the first cutscene showed; the third has a caption but no text on black.
    // `sound`: the shown cutscene's own sound plays (from its caption on).
    struct Moment { double at; int cutScene, caption, text; bool black, sound; };
    const Moment moments[] = {
        {0.5, 0, -1, -1, false, false}, {1.5, 0, 0, -1, false, true},  {5.5, 0, -1, -1, true, true},
        {7.5, 0, -1, 0, true, true},    {9.5, 1, -1, -1, false, false}, {10.5, 1, 1, -1, false, true},
        {16.5, 1, -1, 1, true, true},   {18.5, 2, -1, -1, false, false}, {19.5, 2, 2, -1, false, true},
        {25.5, 2, -1, -1, true, true},  {26.9, 2, -1, -1, true, true},
    };
    double elapsed = 0;
    for (const Moment& m : moments) {
        Run(m.at - elapsed);
        elapsed = m.at;
        SCOPED_TRACE("at " + std::to_string(m.at) + " s");
        EXPECT_EQ(Shown(level.cutSceneObjects), m.cutScene);
        EXPECT_EQ(OpenCaption(level), m.caption);
        EXPECT_EQ(Shown(level.textObjects), m.text);
        EXPECT_EQ(Open(level.fade), m.black);
        EXPECT_EQ(level.cutSceneObjects[m.cutScene]->Get<AudioSource>()->IsPlaying(), m.sound);
        ExpectPlayBegun(level, false);
    }
    Run(27.1 - elapsed);
    EXPECT_EQ(Shown(level.cutSceneObjects), -1);
    EXPECT_FALSE(Open(level.fade));
    ExpectPlayBegun(level, true);
    const auto& manager = *SceneObject::Find("GameManager")->Get<CutSceneManager_New>();
    EXPECT_EQ(manager.currentCutScene, 3);
    EXPECT_EQ(manager.currentText, 3);
    EXPECT_EQ(manager.currentTextCam, 3);
}

// How long after the intro play begins, for levels of other shapes.
TEST_F(CutScenesTest, PlayBeginsAfterNineSecondsACutScene) {
    struct Case { int cutScenes; bool props; double begins; };
    const Case cases[] = {
        {1, true, 9},   // one cutscene
        {1, false, 9},  // no props object: that step is skipped
        {0, true, 0},   // cutscenes asked for, none listed: play begins with the intro's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cutScenes) + " cutscene(s), props " + (c.props ? "yes" : "no"));
        CutSceneLevel level;
        level.cutScenes = c.cutScenes;
        level.captions = c.cutScenes;
        level.texts = c.cutScenes;
        level.props = c.props;
        OpenLevel(level);
        Run(5 + c.begins - 0.1);
        ExpectPlayBegun(level, false);
        Run(0.2);
        ExpectPlayBegun(level, true);
    }
}

}  // namespace
}  // namespace hg::screens_test

/*
 * Runs scenario commands by keyword against a small UI and checks what reaches the button's event
 * lists and the event recorders. RunCommand returns nothing on success and an error text when it
 * refuses. Click, press, release and drag act through the same events as a finger, so button
 * counts and the order of drag events can be compared. Refused commands must leave the scene
 * untouched.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/ui/UIButton.h"

namespace hg::test {
namespace {

struct ScenarioScene : UiScene {
    // The base class is built before the members, so s exists when context takes it.
    ScenarioScene() : context(s) {
        counter = &s.Add<Counter>();
        SceneObject& o = Element("HoldButton", Vec2(100, 100), Vec2(200, 80));
        button = &o.Add<UIButton>();
        button->onTap.Add(CallOn(*counter, "Tap"));
        button->onPress.Add(CallOn(*counter, "Press"));
        button->onRelease.Add(CallOn(*counter, "Release"));
        tile = &Element("Tile", Vec2(500, 100), Vec2(80, 80));
        tile->Add<EventRecorder>();
        Element("Board", Vec2(500, 300), Vec2(200, 200)).Add<EventRecorder>();
    }
    TestScenarioContext context;
    Counter* counter = nullptr;
    UIButton* button = nullptr;
    SceneObject* tile = nullptr;
};

TEST(ScenarioCommands, ClickPressAndReleaseGoThroughTheEventSystem) {
    ScenarioScene u;
    EXPECT_EQ(RunCommand("click", "HoldButton", u.context), std::nullopt);
    EXPECT_EQ(u.counter->taps, 1);
    EXPECT_EQ(u.counter->presses, 1);

    EXPECT_EQ(RunCommand("press", "HoldButton", u.context), std::nullopt);
    EXPECT_TRUE(u.button->IsPressed());
    u.s.Frames(10);
    EXPECT_TRUE(u.button->IsPressed());
    EXPECT_EQ(RunCommand("release", "HoldButton", u.context), std::nullopt);
    EXPECT_FALSE(u.button->IsPressed());
    // The click gave the first release and tap. Letting go of the held button gave the second of
    // each.
    EXPECT_EQ(u.counter->releases, 2);
    EXPECT_EQ(u.counter->taps, 2);

    u.button->interactable = false;
    // A button that is not interactable is no error for the command; the click goes through and
    // the tap is simply not counted.
    EXPECT_EQ(RunCommand("click", "HoldButton", u.context), std::nullopt);
    EXPECT_EQ(u.counter->taps, 2);
}

TEST(ScenarioCommands, DragDeliversTheDropBeforeTheEndOfTheDrag) {
    ScenarioScene u;
    EXPECT_EQ(RunCommand("drag", "Tile to Board", u.context), std::nullopt);
    const auto& log = EventRecorder::log;
    auto drop = std::find(log.begin(), log.end(), "Board drop");
    auto end = std::find(log.begin(), log.end(), "Tile end-drag");
    ASSERT_NE(drop, log.end());
    ASSERT_NE(end, log.end());
    // Both iterators point into the same log, so their order is the order in which the events
    // arrived.
    EXPECT_LT(drop, end);
}

TEST(ScenarioCommands, RefuseWhatARealFingerCouldNotDo) {
    struct Case {
        const char* keyword;
        const char* rest;
        const char* mentions;
    };
    const Case cases[] = {
        {"click", "Nowhere", "Nowhere"},
        {"click", "HoldButton", "covered by \"Cover\""},
        {"release", "Tile", "not pressed"},
        {"drag", "Tile Board", "expected"},
        {"click", "Hidden", "inactive"},
    };
    ScenarioScene u;
    // Added after the button and spanning 0 to 400 both ways, it lies over HoldButton but leaves
    // the tile at x = 500 free.
    u.Element("Cover", Vec2(0), Vec2(400, 400));
    u.Element("Hidden", Vec2(0), Vec2(10, 10)).SetActive(false);
    for (const Case& c : cases) {
        auto error = RunCommand(c.keyword, c.rest, u.context);
        ASSERT_TRUE(error.has_value()) << c.keyword << " " << c.rest;
        EXPECT_NE(error->find(c.mentions), std::string::npos) << *error;
    }
    // The refusals come before any press is sent or any frame is run.
    EXPECT_EQ(u.counter->presses, 0);
    EXPECT_EQ(u.context.framesRun, 0);
}

}  // namespace
}  // namespace hg::test

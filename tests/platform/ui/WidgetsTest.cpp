/*
 * Checks sliders, scroll bars, scroll areas and the joystick by pressing and dragging at screen
 * positions and reading back values, anchors and axes. One canvas unit is one pixel, so the
 * expected numbers follow directly from the element positions. The scene structs wire widget
 * events to a Counter, which shows how often an event fired as well as where the widget ended up.
 * Children are made before the widget that refers to them, because the widget is handed references
 * to their rectangles.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollRect.h"
#include "platform/ui/UIScrollbar.h"
#include "platform/ui/UISlider.h"

namespace hg::test {
namespace {

// A slider 200 wide at (100, 100) whose handle and fill live inside it.
struct SliderScene : UiScene {
    SliderScene() {
        changes = &s.Add<Counter>();
        SceneObject& o = Element("Slider", Vec2(100, 100), Vec2(200, 20));
        // The fill starts with no size of its own; the slider gives it its extent by moving its
        // anchors, which is what the tests read.
        fill = Element("Fill", Vec2(0), Vec2(0), &o, true).Get<UIRect>();
        handle = Element("Handle", Vec2(0), Vec2(10, 20), &o, true).Get<UIRect>();
        slider = &o.Add<UISlider>();
        slider->fillRect = Ref<UIRect>(fill);
        slider->handleRect = Ref<UIRect>(handle);
        slider->onValueChanged.Add(CallOn(*changes, "Changed"));
    }
    Counter* changes = nullptr;
    UISlider* slider = nullptr;
    UIRect* fill = nullptr;
    UIRect* handle = nullptr;
};

TEST(Slider, PressAndDragSetTheValueAlongTheTrack) {
    SliderScene u;
    u.slider->minValue = 0;
    u.slider->maxValue = 10;
    u.slider->wholeNumbers = true;
    // (166 - 100) / 200 is 0.33, or 3.3 on the 0 to 10 range, which rounds to 3. The anchors below
    // follow the rounded value, 0.3, and not the pointer's 0.33.
    u.Down(Vec2(166, 110));  // 33 % along
    EXPECT_FLOAT_EQ(u.slider->Value(), 3);
    EXPECT_FLOAT_EQ(u.fill->AnchorMax().x, 0.3f);
    EXPECT_FLOAT_EQ(u.handle->AnchorMin().x, 0.3f);
    u.Move(Vec2(172, 110));  // 6 pixels: sliders follow before any drag threshold
    // (172 - 100) / 200 gives 3.6, which rounds up to 4.
    EXPECT_FLOAT_EQ(u.slider->Value(), 4);
    u.Move(Vec2(500, 110));  // past the end
    u.Up(Vec2(500, 110));
    EXPECT_FLOAT_EQ(u.slider->Value(), 10);
    // One change each for 3, 4 and 10. The release happens where the last move ended, so it leaves
    // the value alone and must not count as a fourth.
    EXPECT_EQ(u.changes->changes, 3);

    u.slider->direction = UiDirection::RightToLeft;
    u.slider->SetValue(2);
    // Right to left, the fill grows from the right edge: 2 of 10 covers the last fifth, from 0.8
    // to 1.
    EXPECT_FLOAT_EQ(u.fill->AnchorMin().x, 0.8f);
    EXPECT_FLOAT_EQ(u.fill->AnchorMax().x, 1.0f);
}

TEST(Slider, NotInteractableIgnoresThePointer) {
    SliderScene u;
    u.slider->interactable = false;
    // Three quarters along the track, so a slider that reacted would leave its starting value of
    // 0.
    u.Down(Vec2(250, 110));
    EXPECT_FLOAT_EQ(u.slider->Value(), 0);
    EXPECT_EQ(u.changes->changes, 0);
}

TEST(Scrollbar, SnapsToItsStepsAndCentresTheHandleOnThePointer) {
    UiScene u;
    SceneObject& o = u.Element("Bar", Vec2(100, 100), Vec2(400, 20));
    UIRect* handle = u.Element("Handle", Vec2(0), Vec2(0), &o).Get<UIRect>();
    UIScrollbar& bar = o.Add<UIScrollbar>();
    bar.handleRect = Ref<UIRect>(handle);
    bar.SetSize(0.2f);
    bar.numberOfSteps = 5;
    bar.SetValue(0.3f);
    // Five steps put the stops at 0, 0.25, 0.5, 0.75 and 1, and 0.25 is the nearest to 0.3.
    EXPECT_FLOAT_EQ(bar.Value(), 0.25f);
    bar.numberOfSteps = 0;
    u.Down(Vec2(300, 110));  // the track's middle
    EXPECT_FLOAT_EQ(bar.Value(), 0.5f);
    // A handle of size 0.2 leaves 0.8 of the track to travel, so at value 0.5 it starts at 0.5 *
    // 0.8 = 0.4 and ends at 0.6, centred on the pointer.
    EXPECT_FLOAT_EQ(handle->AnchorMin().x, 0.4f);
    EXPECT_FLOAT_EQ(handle->AnchorMax().x, 0.6f);
}

// A 400 x 100 viewport at (100, 100) over content three times as wide, with a
// horizontal scroll bar and a button on the content.
struct ScrollScene : UiScene {
    ScrollScene() {
        counter = &s.Add<Counter>();
        SceneObject& view = Element("View", Vec2(100, 100), Vec2(400, 100));
        view.Get<UIRect>()->SetClipChildren(true);
        content = Element("Content", Vec2(0), Vec2(1200, 100), &view).Get<UIRect>();
        // The button is a child of the content and scrolls with it. Before any scrolling it covers
        // x 120 to 220 and y 120 to 180 on the screen.
        UIButton& button = Element("Page", Vec2(20, 20), Vec2(100, 60), &content->Owner()).Add<UIButton>();
        button.onTap.Add(CallOn(*counter, "Tap"));
        button.onRelease.Add(CallOn(*counter, "Release"));
        bar = &Element("Bar", Vec2(100, 220), Vec2(400, 20)).Add<UIScrollbar>();
        scroll = &view.Add<UIScrollRect>();
        scroll->content = Ref<UIRect>(content);
        scroll->vertical = false;
        scroll->horizontalScrollbar = Ref<UIScrollbar>(bar);
        scroll->onDrag.Add(CallOn(*counter, "Changed"));
    }
    Counter* counter = nullptr;
    UIRect* content = nullptr;
    UIScrollbar* bar = nullptr;
    UIScrollRect* scroll = nullptr;
};

TEST(ScrollRect, ContentFollowsItsScrollbar) {
    ScrollScene u;
    u.bar->SetValue(0.5f);
    u.s.Frames(1);
    // The content is 1200 wide in a 400 wide view, so 800 can scroll; half of that moves it 400 to
    // the left.
    EXPECT_NEAR(u.content->AnchoredPosition().x, -400, 1e-3f);
    EXPECT_NEAR(u.scroll->NormalizedPosition().x, 0.5f, 1e-5f);
}

TEST(ScrollRect, DraggingMovesTheContentWithinItsEdgesAndTakesTheTapFromAButton) {
    ScrollScene u;
    u.DragFromTo(Vec2(170, 150), Vec2(-30, 150));  // from the button, 200 px left
    EXPECT_NEAR(u.content->AnchoredPosition().x, -200, 1e-3f);
    // 200 of the 800 scrollable pixels is a quarter.
    EXPECT_NEAR(u.bar->Value(), 0.25f, 1e-5f);
    EXPECT_GT(u.counter->changes, 0);
    EXPECT_EQ(u.counter->taps, 0);
    EXPECT_EQ(u.counter->releases, 1);  // the drag ended the button's press

    // The button has moved left to x -80 to 20, so this press lands on bare content. Another 1450
    // pixels would put the content at -1650; it has to stop at -800, where its right edge meets
    // the view's.
    u.DragFromTo(Vec2(450, 150), Vec2(-1000, 150));
    EXPECT_NEAR(u.content->AnchoredPosition().x, -800, 1e-3f);
    EXPECT_FLOAT_EQ(u.bar->Value(), 1);
}

TEST(Joystick, FeedsTheAxesWhileHeldAndReturnsToRestOnRelease) {
    UiScene u;
    SceneObject& o = u.Element("Stick", Vec2(100, 300), Vec2(200, 200));
    o.Get<UIRect>()->SetPivot(Vec2(0.5f));
    // Element placed the top-left corner. With the pivot now in the middle, the position has to be
    // given again as the centre, which keeps the stick on x 100 to 300 and y 300 to 500.
    o.Get<UIRect>()->SetAnchoredPosition(Vec2(200, 400));  // centre at (200, 400)
    UIRect* knob = u.Element("Knob", Vec2(0), Vec2(50, 50), &o).Get<UIRect>();
    // Anchoring the knob to the middle of the stick makes an anchored position of zero its rest
    // pose.
    knob->SetAnchorMin(Vec2(0.5f));
    knob->SetAnchorMax(Vec2(0.5f));
    knob->SetPivot(Vec2(0.5f));
    knob->SetAnchoredPosition(Vec2(0));
    Joystick& stick = o.Add<Joystick>();
    stick.movementRange = 100;
    stick.knob = Ref<UIRect>(knob);

    u.Down(Vec2(250, 400));
    // 50 pixels right of the centre over a range of 100 gives 0.5.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0, 1e-4f);
    u.Move(Vec2(200, 100));  // far above: clamped to the rim
    // The pointer is 300 pixels above the centre and is held to the range of 100. Screen y grows
    // downwards while the axis grows upwards, so the axis reads 1 and the knob sits at -100.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0, 1e-4f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1, 1e-4f);
    EXPECT_NEAR(knob->AnchoredPosition().y, -100, 1e-3f);
    u.Up(Vec2(200, 100));
    // Compared exactly, unlike the checks above: release must restore true zeros, not small
    // leftovers.
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    EXPECT_EQ(knob->AnchoredPosition(), Vec2(0));
}

}  // namespace
}  // namespace hg::test

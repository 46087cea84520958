/*
 * Sends pointer presses, moves and releases at screen points and checks which element receives
 * them and in what order. Button tests count calls on a Counter, drag tests read the sequence from
 * the shared EventRecorder log, and hit tests ask EventSystem::Raycast directly. The handler for
 * unhandled taps is set on EventSystem itself and captures test locals by reference, so the tests
 * that set it clear it before those locals go away.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace hg::test {
namespace {

using Log = std::vector<std::string>;

// The button covers x 100 to 300 and y 100 to 180, so (150, 130) lies on it and (600, 400) is well
// clear.
struct ButtonScene : UiScene {
    ButtonScene() {
        counter = &s.Add<Counter>();
        SceneObject& o = Element("Button", Vec2(100, 100), Vec2(200, 80));
        button = &o.Add<UIButton>();
        button->onTap.Add(CallOn(*counter, "Tap"));
        button->onPress.Add(CallOn(*counter, "Press"));
        button->onRelease.Add(CallOn(*counter, "Release"));
    }
    Counter* counter = nullptr;
    UIButton* button = nullptr;
    const Vec2 inside{150, 130};
    const Vec2 outside{600, 400};
};

TEST(Button, PressAndReleaseListsFireAtTheirFramesAndATapAtTheRelease) {
    ButtonScene b;
    b.Down(b.inside);
    EXPECT_EQ(b.counter->presses, 1);
    EXPECT_TRUE(b.button->IsPressed());
    EXPECT_EQ(b.counter->releases, 0);
    b.Up(b.inside);
    EXPECT_EQ(b.counter->releases, 1);
    EXPECT_EQ(b.counter->taps, 1);
    EXPECT_FALSE(b.button->IsPressed());
}

TEST(Button, ReleasedAwayFromTheButtonReleasesWithoutATap) {
    ButtonScene b;
    b.Down(b.inside);
    b.Move(b.outside);
    // The release still goes to the button that took the press, though the pointer is no longer
    // over it; only the tap depends on where the pointer ends.
    b.Up(b.outside);
    EXPECT_EQ(b.counter->releases, 1);
    EXPECT_EQ(b.counter->taps, 0);
}

TEST(Button, NotInteractableRunsNothingAndStillCoversWhatIsBelow) {
    struct Case {
        bool interactable;
        bool groupInteractable;
    };
    // Each case turns off just one of the two flags, so either the button's own or its group's
    // must be enough to disable it.
    for (Case c : {Case{false, true}, Case{true, false}}) {
        ButtonScene b;
        b.button->interactable = c.interactable;
        b.button->Owner().Add<CanvasGroup>().interactable = c.groupInteractable;
        int unhandled = 0;
        EventSystem::SetUnhandledTapHandler([&](Vec2) { ++unhandled; });
        b.Tap(b.inside);
        // Cleared inside the loop because the handler refers to this pass's counter.
        EventSystem::SetUnhandledTapHandler({});
        EXPECT_EQ(b.counter->taps + b.counter->presses + b.counter->releases, 0);
        // Zero here means the disabled button still took the tap; otherwise it would have counted
        // as landing on nothing.
        EXPECT_EQ(unhandled, 0);
        EXPECT_EQ(b.button->Tint(), b.button->disabledColor);
    }
}

TEST(Button, TwoFingersHoldTwoButtonsAtOnce) {
    ButtonScene b;
    Counter& other = b.s.Add<Counter>("Other");
    UIButton& second = b.Element("Second", Vec2(500, 100), Vec2(200, 80)).Add<UIButton>();
    second.onRelease.Add(CallOn(other, "Release"));
    // The last argument tells the fingers apart: lifting finger 2 must end only the second
    // button's press.
    b.Down(b.inside, 1);
    b.Down(Vec2(550, 130), 2);
    EXPECT_TRUE(b.button->IsPressed());
    EXPECT_TRUE(second.IsPressed());
    b.Up(Vec2(550, 130), 2);
    EXPECT_TRUE(b.button->IsPressed());
    EXPECT_EQ(other.releases, 1);
    EXPECT_EQ(b.counter->releases, 0);
}

TEST(EventSystem, HitsTheTopmostElementInDrawOrder) {
    UiScene u;
    SceneObject& under = u.Element("Under", Vec2(0, 0), Vec2(300, 300));
    SceneObject& over = u.Element("Over", Vec2(100, 100), Vec2(300, 300));
    // As a child of Over the label sits at 100 to 150 on both axes, so the point (130, 130) falls
    // on it, yet Over is the expected hit.
    SceneObject& label = u.Element("Label", Vec2(0, 0), Vec2(50, 50), &over, false);
    label.Add<UILabel>();  // labels take no hits unless asked
    Canvas& other = u.s.Add<Canvas>("OtherCanvas");
    other.scaleMode = CanvasScaleMode::ConstantPixelSize;
    other.renderOrder = 1;
    u.canvas->renderOrder = 2;  // over the canvas made after it
    SceneObject& onOther = u.Element("OnOtherCanvas", Vec2(0, 0), Vec2(50, 50), &other.Owner());

    struct Case {
        Vec2 point;
        SceneObject* expected;
    };
    // Under spans 0 to 300 and Over 100 to 400. At (200, 200) both match and the later sibling
    // wins; at (10, 10) Under beats the element on the other canvas, whose order is 1 against 2.
    const Case cases[] = {
        {Vec2(50, 200), &under}, {Vec2(200, 200), &over}, {Vec2(130, 130), &over},
        {Vec2(10, 10), &under},  {Vec2(900, 500), nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventSystem::Raycast(c.point), c.expected) << c.point.x << ", " << c.point.y;
    }
    // Only the canvas order changes, and the answer at (10, 10) moves from Under to the other
    // canvas's element.
    other.renderOrder = 3;
    EXPECT_EQ(EventSystem::Raycast(Vec2(10, 10)), &onOther);
    over.SetActive(false);
    EXPECT_EQ(EventSystem::Raycast(Vec2(200, 200)), &under);
}

// Makes a see-through icon over whatever lies under the pointer while its object is
// dragged, as a drag-and-drop tile does.
class IconDragger final : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    bool iconBlocksHits = false;
    Ref<SceneObject> icon;
    void OnBeginDrag(const PointerEventData& data) override {
        // The icon is placed under the root object rather than inside the dragged tile.
        SceneObject& o = SceneObject::Create("icon", &Owner().Root());
        o.Add<UIRect>().SetSizeDelta(Vec2(60, 60));
        o.Add<UIImage>();
        o.Add<CanvasGroup>().blocksRaycasts = iconBlocksHits;
        icon = Ref<SceneObject>(o);
        // Puts the icon under the pointer at once instead of waiting for the next drag event.
        OnDrag(data);
    }
    void OnDrag(const PointerEventData& data) override {
        // The reference is empty until a drag has begun, so it is tested before use.
        if (icon) icon->Get<UIRect>()->SetScreenPosition(data.position);
    }
    void OnEndDrag(const PointerEventData&) override {
        // Adds its own entry to the shared log, so tests can see the drag's end on a tile that has
        // no EventRecorder.
        EventRecorder::log.push_back(Owner().Name() + " end-drag");
        if (icon) SceneObject::Destroy(*icon);
    }
    static void Describe(TypeInfo<IconDragger>& t) { t.base<Behaviour>(); }
};
HG_REGISTER_TYPE(IconDragger)

TEST(DragAndDrop, TheDropReachesWhatIsUnderThePointerBeforeTheDragEnds) {
    UiScene u;
    SceneObject& tile = u.Element("Tile", Vec2(50, 50), Vec2(100, 100));
    tile.Add<EventRecorder>();
    SceneObject& panel = u.Element("Panel", Vec2(500, 300), Vec2(150, 150));
    EventRecorder& drop = panel.Add<EventRecorder>();
    // The drag runs from the tile's centre to the panel's centre, 500 + 75 and 300 + 75.
    u.DragFromTo(Vec2(100, 100), Vec2(575, 375));

    const Log& log = EventRecorder::log;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Tile down");
    // Gives the index of the first matching entry, or the log's size if there is none. A missing
    // "Panel drop" would therefore come after "Tile end-drag" and fail that comparison.
    auto at = [&](const std::string& e) { return std::find(log.begin(), log.end(), e) - log.begin(); };
    EXPECT_LT(at("Tile begin-drag"), at("Tile drag"));
    EXPECT_LT(at("Tile drag"), at("Panel drop"));
    EXPECT_LT(at("Panel drop"), at("Tile end-drag"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "Tile tap"), 0);
    EXPECT_EQ(drop.lastDropped, &tile);
}

TEST(DragAndDrop, OnlyAnIconThatDoesNotBlockHitsLetsTheDropThrough) {
    for (bool blocks : {false, true}) {
        UiScene u;
        SceneObject& tile = u.Element("Tile", Vec2(50, 50), Vec2(100, 100));
        tile.Add<IconDragger>().iconBlocksHits = blocks;
        u.Element("Panel", Vec2(500, 300), Vec2(150, 150)).Add<EventRecorder>();
        // At the drop the icon lies under the pointer, on top of the panel, so a blocking icon
        // takes the hit in the panel's place.
        u.DragFromTo(Vec2(100, 100), Vec2(575, 375));

        const Log& log = EventRecorder::log;
        bool dropped = std::find(log.begin(), log.end(), "Panel drop") != log.end();
        EXPECT_EQ(dropped, !blocks) << "icon blocks hits: " << blocks;
        // The drag must end with this entry whether or not the drop found a receiver.
        EXPECT_EQ(log.back(), "Tile end-drag");
    }
}

TEST(EventSystem, OnlyATapOnNoUiReachesTheUnhandledTapHook) {
    UiScene u;
    u.Element("Panel", Vec2(0, 0), Vec2(200, 200));
    std::vector<Vec2> taps;
    EventSystem::SetUnhandledTapHandler([&](Vec2 p) { taps.push_back(p); });
    u.Tap(Vec2(100, 100));                           // on the panel
    u.Tap(Vec2(600, 300));                           // on nothing
    u.DragFromTo(Vec2(600, 300), Vec2(700, 300));    // a swipe, not a tap
    u.Down(Vec2(50, 50));
    u.Up(Vec2(600, 300));                            // pressed on the panel
    EventSystem::SetUnhandledTapHandler({});
    // Just the second gesture counts. The swipe touches no element but is not a tap, and the last
    // one ends on nothing but was pressed on the panel.
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], Vec2(600, 300));
}

TEST(EventSystem, AGroupThatDoesNotBlockLetsTapsReachWhatIsUnder) {
    ButtonScene b;
    // The cover is made after the button and spans the whole area, so it lies on top. It takes the
    // first tap even though it handles nothing.
    SceneObject& cover = b.Element("Cover", Vec2(0, 0), Vec2(1024, 576));
    CanvasGroup& group = cover.Add<CanvasGroup>();
    b.Tap(b.inside);
    EXPECT_EQ(b.counter->taps, 0);
    // The same tap now passes through the cover, which is still there, and reaches the button.
    group.blocksRaycasts = false;
    b.Tap(b.inside);
    EXPECT_EQ(b.counter->taps, 1);
}

}  // namespace
}  // namespace hg::test

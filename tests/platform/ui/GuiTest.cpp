/*
 * Checks two ways of putting pictures on the screen: Gui::DrawTexture calls made from a
 * behaviour's OnGuiPass, and UI graphics gathered into Ui::DrawItems. Each test builds a scene,
 * runs frames so the lists fill, then compares what was recorded: rectangles, order and colours.
 * Both lists are read through static calls and show what the latest frame left there. The colour
 * tests follow how an image's own colour, a button's tint and the canvas groups above it combine
 * into one result.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UiFrame.h"

namespace hg::test {
namespace {

// Draws a texture over the top-left quarter of the screen, as a minimap does.
class MapDrawer final : public Behaviour {
public:
    ObjectId texture;
    void OnGuiPass() override {
        Vec2 screen = Input::ScreenSize();
        Gui::DrawTexture({0, 0, screen.x * 0.5f, screen.y * 0.5f}, texture);
    }
    static void Describe(TypeInfo<MapDrawer>& t) { t.base<Behaviour>(); }
};
HG_REGISTER_TYPE(MapDrawer)

TEST(GuiPass, RecordsEachFramesDrawsFromLiveBehavioursOnly) {
    SceneTestContext s;
    MapDrawer& drawer = s.Add<MapDrawer>();
    SceneObject& texture = s.Object("MiniMapTexture");
    drawer.texture = texture.Id();
    s.Frames(3);
    // Three frames ran and one record is left, so records do not pile up from frame to frame. Half
    // of the 1024 x 576 screen gives the 512 x 288 rectangle.
    ASSERT_EQ(Gui::Records().size(), 1u);
    EXPECT_EQ(Gui::Records()[0].texture, texture.Id());
    EXPECT_EQ(Gui::Records()[0].rect, (ScreenRect{0, 0, 512, 288}));

    Gui::DrawTexture({0, 0, 10, 10}, texture.Id());  // outside the pass: ignored
    EXPECT_EQ(Gui::Records().size(), 1u);

    drawer.SetEnabled(false);
    s.Frames(1);
    EXPECT_TRUE(Gui::Records().empty());
}

TEST(UiFrame, DrawsVisibleGraphicsInHierarchyOrderWithTheirFinalColours) {
    UiScene u;
    SceneObject& panel = u.Element("Panel", Vec2(0), Vec2(400, 300));
    panel.Add<CanvasGroup>().alpha = 0.5f;
    SceneObject& button = u.Element("Button", Vec2(10, 10), Vec2(100, 40), &panel);
    button.Get<UIImage>()->color = Color{1, 0, 0, 1};
    UIButton& b = button.Add<UIButton>();
    // Neither an image with alpha 0 nor an element of zero size reaches the draw list, so the
    // button stays at index 1.
    u.Element("Hidden", Vec2(0), Vec2(50, 50)).Get<UIImage>()->color.a = 0;
    u.Element("Empty", Vec2(0), Vec2(0, 0));

    u.s.Frames(1);
    auto names = [] {
        std::vector<std::string> out;
        for (const UiDrawItem& item : Ui::DrawItems()) out.push_back(item.graphic->Owner().Name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Panel", "Button"}));
    const UiDrawItem& drawn = Ui::DrawItems()[1];
    EXPECT_EQ(drawn.color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(drawn.bounds, (ScreenRect{10, 10, 100, 40}));

    b.interactable = false;
    u.s.Frames(1);
    // The disabled tint multiplies the red image to 0.78, and its alpha of 0.5 multiplies the
    // group's 0.5 to 0.25.
    EXPECT_EQ(Ui::DrawItems()[1].color, (Color{0.78f, 0, 0, 0.25f}));
}

TEST(UiFrame, AButtonIsDrawnWithTheTintTheCanvasGroupsAboveItAllow) {
    struct Case {
        const char* what;
        bool aboveCanvas;  // a group on an object holding the canvas
        bool panel;        // a group on the button's panel
        bool ownIgnoresParents;
        bool tintedDisabled;
    };
    const Case cases[] = {
        {"every group allows", true, true, false, false},
        {"the panel's group forbids", true, false, false, true},
        {"a group above the canvas forbids", false, true, false, true},
        {"its own group ignores the panel's", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiScene u;
        SceneObject& holder = u.s.Object("Holder");
        holder.Add<CanvasGroup>().interactable = c.aboveCanvas;
        // Hanging the canvas under Holder puts Holder's group above the canvas, so a group found
        // there must count for the button too.
        u.canvas->Owner().SetParent(&holder);
        SceneObject& panel = u.Element("Panel", Vec2(0), Vec2(400, 300));
        panel.Add<CanvasGroup>().interactable = c.panel;
        SceneObject& button = u.Element("Button", Vec2(10, 10), Vec2(100, 40), &panel);
        UIButton& b = button.Add<UIButton>();
        button.Add<CanvasGroup>().ignoreParentGroups = c.ownIgnoresParents;
        u.s.Frames(1);
        ASSERT_EQ(Ui::DrawItems().size(), 2u);
        // The image keeps its default colour here, so the drawn colour equals the tint itself.
        EXPECT_EQ(Ui::DrawItems()[1].color, c.tintedDisabled ? b.disabledColor : b.normalColor);
        EXPECT_EQ(b.IsInteractable(), !c.tintedDisabled);
    }
}

}  // namespace
}  // namespace hg::test

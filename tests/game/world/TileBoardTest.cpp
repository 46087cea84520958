/*
 * Plays a picture-matching board through injected pointer events and checks panel fills, the
 * completion list and the icons that follow the fingers. A tile fits a panel when its Image_ID
 * equals the panel's ImagePanel_ID; a right drop puts the tile's sprite on the panel, hides the
 * tile and lowers DI_ContainerCount, and reaching zero runs the completion list. TileBoard builds
 * the scene and advances one frame after each pointer event, so press, moves and lift are handled
 * one at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "world/DragMe.h"
#include "world/DragToPanelManager.h"
#include "world/DropMe.h"

namespace hg {

// Counts the runs of the board's completion list.
class BoardCompletion final : public Behaviour {
public:
    int runs = 0;
    void Completed() { ++runs; }
    static void Describe(TypeInfo<BoardCompletion>& t) {
        t.base<Behaviour>().method("Completed", &BoardCompletion::Completed);
    }
};
HG_REGISTER_TYPE(BoardCompletion)

namespace {

// A board on a 1024 x 576 canvas of one unit per pixel: panels in a row at the top,
// tiles in a tray below, every one 100 x 100, driven by pointer input through the
// event system frame by frame.
class TileBoard {
public:
    // Builds one panel or tile per given number, left to right. With the canvas at constant pixel
    // size, positions set on the elements can be used directly as pointer positions. The closing
    // frame lets the components start before a test reads the board's counts.
    TileBoard(const std::vector<int>& panelIds, const std::vector<int>& tileIds) {
        Input::SetScreenSize(Vec2(1024, 576));
        canvas = &s.Add<Canvas>("Canvas");
        canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
        SceneObject& boardObject = s.Object("Board", &canvas->Owner());
        board = &boardObject.Add<DragToPanelManager>();
        completion = &s.Add<BoardCompletion>();
        board->ActivityCompleteEvents.Add({completion->Owner().Id(), "BoardCompletion", "Completed", {}});
        for (size_t i = 0; i < panelIds.size(); ++i) {
            // Left edges fall at 50, 200, 350 and widths are 100, which leaves a gap of 50 between
            // neighbours.
            SceneObject& panelObject = Element("Panel" + std::to_string(i), Vec2(50 + 150 * i, 50), boardObject);
            SceneObject& picture = Element("Picture", Vec2(0, 0), panelObject);
            // Starts fully transparent, so a fill shows as a change to opaque white and a refused
            // drop as an alpha still at 0.
            picture.Get<UIImage>()->color = Color{1, 1, 1, 0};
            auto& panel = panelObject.Add<DropMe>();
            panel.ImagePanel_ID = panelIds[i];
            panel.receivingImage = Ref<UIImage>(picture.Get<UIImage>());
            panels.push_back(&panel);
        }
        for (size_t i = 0; i < tileIds.size(); ++i) {
            SceneObject& tileObject = Element("Tile" + std::to_string(i), Vec2(50 + 150 * i, 350), boardObject);
            // Sprites are numbered by place in the tray, not by Image_ID, so a test can tell which
            // of several equal tiles was placed.
            tileObject.Get<UIImage>()->sprite = "pictures/tile" + std::to_string(i) + ".png";
            auto& tile = tileObject.Add<DragMe>();
            tile.Image_ID = tileIds[i];
            tiles.push_back(&tile);
        }
        s.Frames(1);
    }

    static Vec2 Centre(const Component& c) { return c.Get<UIRect>()->ScreenBounds().Center(); }

    void Down(Vec2 p, int finger) { Pointer(finger, PointerPhase::Began, p); }
    void Move(Vec2 p, int finger) { Pointer(finger, PointerPhase::Moved, p); }
    void Up(Vec2 p, int finger) { Pointer(finger, PointerPhase::Ended, p); }
    // A finger drags the tile in a few steps to `to` and lifts there.
    void Drag(const DragMe& tile, Vec2 to, int finger = 1) {
        const Vec2 from = Centre(tile);
        Down(from, finger);
        // The steps cover a quarter of the way each, so the last move already stands on the target
        // before the finger lifts. From (250, 400) to (100, 100) a step is (-37.5, -75).
        for (int step = 1; step <= 4; ++step) Move(from + (to - from) * (step / 4.0f), finger);
        Up(to, finger);
    }
    // The drag icons on the canvas, in drawing order.
    std::vector<SceneObject*> Icons() const {
        // Looks at direct children of the canvas by name and keeps their order, which is also the
        // order they are drawn in.
        std::vector<SceneObject*> icons;
        for (SceneObject* child : canvas->Owner().Children()) {
            if (child->Name() == "icon") icons.push_back(child);
        }
        return icons;
    }

    SceneTestContext s;
    Canvas* canvas = nullptr;
    DragToPanelManager* board = nullptr;
    BoardCompletion* completion = nullptr;
    std::vector<DropMe*> panels;
    std::vector<DragMe*> tiles;

private:
    // With both anchors and the pivot at zero, the size delta is the element's real size and the
    // anchored position is the offset between its corner and the parent's.
    SceneObject& Element(const std::string& name, Vec2 topLeft, SceneObject& parent) {
        SceneObject& o = s.Object(name, &parent);
        UIRect& r = o.Add<UIRect>();
        r.SetAnchorMin(Vec2(0));
        r.SetAnchorMax(Vec2(0));
        r.SetPivot(Vec2(0));
        r.SetSizeDelta(Vec2(100));
        r.SetAnchoredPosition(topLeft);
        o.Add<UIImage>();
        return o;
    }
    void Pointer(int finger, PointerPhase phase, Vec2 p) {
        Input::InjectPointer(finger, phase, p);
        // Without a frame here, the next event would be injected before this one had been handled.
        s.Frames(1);
    }
};

// The drop goes into overrideSprite, so the picture's own sprite is not what has to be compared.
bool Filled(const DropMe& panel, const std::string& sprite) {
    return panel.ImageDroppedInPlace && panel.receivingImage->overrideSprite == sprite &&
           panel.receivingImage->color == Color{1, 1, 1, 1};
}

TEST(TileBoard, TheThirdRightDropCompletesTheBoardOnce) {
    // The tray order differs from the panel order: tile 0 carries number 3, tile 1 number 1 and
    // tile 2 number 2, so the targets below are panels 2, 0 and 1.
    TileBoard b({1, 2, 3}, {3, 1, 2});
    EXPECT_EQ(b.board->DropImageContainers.size(), 3u);
    EXPECT_EQ(b.board->DI_ContainerCount, 3);

    b.Drag(*b.tiles[1], TileBoard::Centre(*b.panels[0]));
    b.Drag(*b.tiles[2], TileBoard::Centre(*b.panels[1]));
    EXPECT_EQ(b.board->DI_ContainerCount, 1);
    EXPECT_EQ(b.completion->runs, 0);

    b.Drag(*b.tiles[0], TileBoard::Centre(*b.panels[2]));
    EXPECT_EQ(b.board->DI_ContainerCount, 0);
    EXPECT_EQ(b.completion->runs, 1);
    // Each panel shows its tile's picture in opaque white; the placed tiles leave the tray.
    EXPECT_TRUE(Filled(*b.panels[0], "pictures/tile1.png"));
    EXPECT_TRUE(Filled(*b.panels[1], "pictures/tile2.png"));
    EXPECT_TRUE(Filled(*b.panels[2], "pictures/tile0.png"));
    for (DragMe* tile : b.tiles) {
        EXPECT_FALSE(tile->Owner().ActiveSelf());
        EXPECT_TRUE(tile->ImageDroppedInPlace);
    }
    // Idle frames must not run the list again while the count rests at zero.
    b.s.Frames(30);
    EXPECT_EQ(b.completion->runs, 1);
    EXPECT_TRUE(b.Icons().empty());
}

TEST(TileBoard, AWrongDropChangesNothing) {
    struct Case { const char* what; int tileId; const char* sprite; int onPanel; };  // onPanel -1: between panels
    // onPanel is an index from 0 while panels are numbered from 1, so index 2 is the panel with
    // number 3.
    const Case cases[] = {
        {"tile 2 on panel 3", 2, "pictures/tile0.png", 2},
        {"tile 1 between the panels", 1, "pictures/tile0.png", -1},
        {"tile 1 without a picture on panel 1", 1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileBoard b({1, 2, 3}, {c.tileId});
        b.tiles[0]->Get<UIImage>()->sprite = c.sprite;
        // x 175 lies in the gap between the first panel, which ends at 150, and the second, which
        // starts at 200.
        const Vec2 to = c.onPanel >= 0 ? TileBoard::Centre(*b.panels[c.onPanel]) : Vec2(175, 100);
        b.Drag(*b.tiles[0], to);
        // One more frame gives the icon of the ended drag time to go.
        b.s.Frames(1);
        EXPECT_EQ(b.board->DI_ContainerCount, 3);
        EXPECT_EQ(b.completion->runs, 0);
        for (DropMe* panel : b.panels) {
            EXPECT_FALSE(panel->ImageDroppedInPlace);
            EXPECT_EQ(panel->receivingImage->overrideSprite, "");
            EXPECT_EQ(panel->receivingImage->color.a, 0);
        }
        EXPECT_TRUE(b.tiles[0]->Owner().ActiveSelf());
        EXPECT_FALSE(b.tiles[0]->ImageDroppedInPlace);
        EXPECT_TRUE(b.Icons().empty());
    }
}

// The count follows right drops, not distinct panels: two tiles on panel 0 take it from 2 to 0 and
// complete the board with panel 1 still empty.
TEST(TileBoard, TilesOfOneNumberFitOnePanelAndEachCounts) {
    TileBoard b({1, 2}, {1, 1, 1});
    b.Drag(*b.tiles[0], TileBoard::Centre(*b.panels[0]));
    EXPECT_EQ(b.board->DI_ContainerCount, 1);
    b.Drag(*b.tiles[1], TileBoard::Centre(*b.panels[0]));
    EXPECT_EQ(b.board->DI_ContainerCount, 0);
    EXPECT_EQ(b.completion->runs, 1);
    EXPECT_FALSE(b.panels[1]->ImageDroppedInPlace);
    // Past zero every further fill runs the completion list again, counting nothing.
    b.Drag(*b.tiles[2], TileBoard::Centre(*b.panels[0]));
    EXPECT_EQ(b.board->DI_ContainerCount, 0);
    EXPECT_EQ(b.completion->runs, 2);
}

TEST(TileBoard, EachFingerDragsItsOwnIconOverTheBoard) {
    TileBoard b({1, 2}, {1, 2});
    const Vec2 from0 = TileBoard::Centre(*b.tiles[0]), from1 = TileBoard::Centre(*b.tiles[1]);
    b.Down(from0, 1);
    b.Down(from1, 2);
    // Tile centres (100, 400) and (250, 400) lead to (120, 280) and (220, 260), in the free space
    // between tray and panels.
    const Vec2 at0 = from0 + Vec2(20, -120), at1 = from1 + Vec2(-30, -140);
    b.Move(at0, 1);
    b.Move(at1, 2);
    const std::vector<SceneObject*> icons = b.Icons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons.back(), b.canvas->Owner().Children().back()) << "drawn over everything on the canvas";
    EXPECT_EQ(icons[0]->Get<UIImage>()->sprite, "pictures/tile0.png");
    EXPECT_EQ(icons[1]->Get<UIImage>()->sprite, "pictures/tile1.png");
    EXPECT_EQ(icons[0]->Get<UIRect>()->ScreenBounds().Center(), at0);
    EXPECT_EQ(icons[1]->Get<UIRect>()->ScreenBounds().Center(), at1);
    EXPECT_EQ(icons[0]->Get<UIRect>()->ScreenBounds().width, 100);

    // The fingers lift in the reverse of the order they pressed, so a mix-up between the two drags
    // would send a tile to the wrong panel.
    b.Up(TileBoard::Centre(*b.panels[1]), 2);
    b.Up(TileBoard::Centre(*b.panels[0]), 1);
    b.s.Frames(1);
    EXPECT_TRUE(b.Icons().empty());
    EXPECT_TRUE(Filled(*b.panels[0], "pictures/tile0.png"));
    EXPECT_TRUE(Filled(*b.panels[1], "pictures/tile1.png"));
    EXPECT_EQ(b.completion->runs, 1);
}

TEST(TileBoard, OnSurfacesTheIconLiesOnTheRectangleUnderThePointer) {
    TileBoard b({1}, {1});
    // The turn gives the panel a rotation unlike the tile's, so the icon's change of surface can
    // be seen.
    b.panels[0]->Owner().GetTransform().SetLocalEulerAngles(Vec3(0, 0, 30));
    b.tiles[0]->dragOnSurfaces = true;
    const Vec2 from = TileBoard::Centre(*b.tiles[0]);
    b.Down(from, 1);
    // 40 up from the centre is still within the tile's half height of 50, so the tile itself is
    // the surface under the pointer.
    b.Move(from + Vec2(0, -40), 1);
    ASSERT_EQ(b.Icons().size(), 1u);
    const Quat flat = b.Icons()[0]->GetTransform().Rotation();
    b.Move(TileBoard::Centre(*b.panels[0]), 1);
    const Quat onPanel = b.Icons()[0]->GetTransform().Rotation();
    EXPECT_EQ(flat, b.tiles[0]->Owner().GetTransform().Rotation());
    // The dot product of two unit quaternions is 1 when they are the same rotation; the tolerance
    // allows for rounding.
    EXPECT_NEAR(glm::dot(onPanel, b.panels[0]->Owner().GetTransform().Rotation()), 1, 1e-5);
    b.Up(TileBoard::Centre(*b.panels[0]), 1);
    EXPECT_TRUE(b.panels[0]->ImageDroppedInPlace);
}

}  // namespace
}  // namespace hg

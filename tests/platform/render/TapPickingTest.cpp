/*
 * Checks how a tap on the screen finds an object in the scene, using two boxes one behind the
 * other with a counter on each. A press and a release run through whole engine frames, so input,
 * UI and picking all take part; some checks call the picker directly to see which object it
 * returns. The counters add up over a test, so each expectation depends on the taps before it.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/assets/Layers.h"
#include "platform/render/TapPicking.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"

namespace hg::test {
namespace {

class TapCount final : public Behaviour {
public:
    int taps = 0;
    void OnTapped() override { ++taps; }
    static void Describe(TypeInfo<TapCount>& t) { t.base<Behaviour>(); }
};
HG_REGISTER_TYPE(TapCount)

// The main camera 10 units in front of a small box, with a large box behind it.
struct TapScene {
    ScreenSize screen{Vec2(1024, 576)};
    SceneTestContext s;
    Camera* camera = nullptr;
    TapCount* front = nullptr;
    TapCount* back = nullptr;
    const Vec2 centre{512, 288};

    TapScene() {
        camera = &AddCamera(s, "PlayerCamera", 0);
        camera->Owner().SetTag("MainCamera");
        camera->GetTransform().SetPosition(Vec3(0, 1, -10));
        front = &Box("Chest", Vec3(0, 1, 0), 2);
        back = &Box("Wall", Vec3(0, 1, 6), 6);
    }
    TapCount& Box(const std::string& name, Vec3 position, float size) {
        SceneObject& o = s.Object(name);
        o.GetTransform().SetPosition(position);
        o.Add<BoxCollider>().size = Vec3(size);
        return o.Add<TapCount>();
    }
    // A finger down and up on the same spot, through the input module and the UI.
    void Tap(Vec2 pixel) {
        // Press and release each get a frame of their own, so the engine sees both phases in turn.
        Input::InjectPointer(0, PointerPhase::Began, pixel);
        s.Frames(1);
        Input::InjectPointer(0, PointerPhase::Ended, pixel);
        s.Frames(1);
    }
};

TEST(TapPicking, ATapOnNoUiReachesTheNearestObjectTheMainCameraSeesThere) {
    TapScene t;
    t.Tap(t.centre);
    EXPECT_EQ(t.front->taps, 1);
    EXPECT_EQ(t.back->taps, 0);

    t.Tap(Vec2(5, 5));  // toward the top-left, past both boxes
    EXPECT_EQ(t.front->taps + t.back->taps, 1);

    const int invisible = 11;
    t.front->Owner().SetLayer(invisible);
    // The complement keeps every layer but 11, so the pick passes the nearer chest and the wall's
    // count goes from 0 to 1.
    t.camera->cullingMask = ~LayerMask::OfLayer(invisible);
    t.Tap(t.centre);
    EXPECT_EQ(t.front->taps, 1) << "what the camera does not draw cannot be tapped";
    EXPECT_EQ(t.back->taps, 1);

    t.back->SetEnabled(false);
    // The wall is still returned: its collider stays, and only the counter is disabled.
    EXPECT_EQ(TapPicking::Tap(t.centre), &t.back->Owner());
    EXPECT_EQ(t.back->taps, 1) << "only live behaviours hear the tap";
}

TEST(TapPicking, ATapOnTheUiOrWithoutAMainCameraPicksNothing) {
    TapScene t;
    Canvas& canvas = t.s.Object("Canvas").Add<Canvas>();
    canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
    SceneObject& button = t.s.Object("PauseButton", &canvas.Owner());
    UIRect& rect = button.Add<UIRect>();
    rect.SetAnchorMin(Vec2(0.5f));
    rect.SetAnchorMax(Vec2(0.5f));
    rect.SetPivot(Vec2(0.5f));
    // Centred on 512, 288, the button spans 462 to 562 across, so it covers the tapped point.
    rect.SetSizeDelta(Vec2(100, 100));
    button.Add<UIImage>();
    t.Tap(t.centre);
    EXPECT_EQ(t.front->taps, 0);

    button.SetActive(false);
    // With the button inactive, only the missing tag is left to explain an unpicked chest.
    t.camera->Owner().SetTag("Untagged");
    t.Tap(t.centre);
    EXPECT_EQ(t.front->taps, 0);
    EXPECT_EQ(TapPicking::Tap(t.centre), nullptr);
}

}  // namespace
}  // namespace hg::test

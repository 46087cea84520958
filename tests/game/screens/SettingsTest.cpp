// The settings panel and the touch layout it leaves for the levels.
#include <optional>

#include "ScreensTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "screens/SettingsMenu.h"
#include "screens/TouchControlsLayout.h"

namespace hg::screens_test {
namespace {

class Settings : public ScreensTest {
protected:
    // The quality is a static that outlives the fixture, so a test that leaves it at Low would
    // pass that on to the next one.
    ~Settings() override { RenderSettings::quality = GraphicsQuality::High; }

    // Each call makes its own object, so the limits of one slider do not affect another.
    UISlider& Slider(const char* name, float lowest, float highest) {
        auto& slider = s.Object(name).Add<UISlider>();
        slider.minValue = lowest;
        slider.maxValue = highest;
        return slider;
    }
    // The entry finds its target by the menu's id and names the component and the method as
    // strings, so renaming either in the class does not change it here and the compiler gives no
    // warning.
    static EventList Calls(SettingsMenu& menu, const char* operation) {
        EventList list;
        list.Add(EventEntry{menu.Id(), "SettingsMenu", operation, Value()});
        return list;
    }
};

// The stored values differ from the ends of the sliders' ranges, so a control that ignored the
// store would show up. The heard volume is the source's own volume times the stored music volume:
// 0.5 * 0.4 = 0.2 at first, and 0.5 * 0.8 = 0.4 after the move.
TEST_F(Settings, ControlsShowWhatIsStoredAndAMovedSliderIsStoredAndHeard) {
    Prefs::SetFloat(AudioSystem::kMusicVolumeKey, 0.4f);
    Prefs::SetFloat(TouchControlsLayout::kSizeKey, 1.2f);
    RenderSettings::SetQuality(GraphicsQuality::Low);
    auto& music = s.Object("Music").Add<AudioSource>();
    music.music = true;
    music.volume = 0.5f;
    auto& menu = s.Add<SettingsMenu>();
    menu.musicVolume = Slider("MusicSlider", 0, 1);
    menu.touchSize = Slider("TouchSizeSlider", TouchControlsLayout::kSmallestSize, TouchControlsLayout::kLargestSize);
    menu.lowSelected = s.Object("LowSelected");
    menu.highSelected = s.Object("HighSelected");
    menu.musicVolume->onValueChanged = Calls(menu, "MusicVolumeChanged");
    s.Frames(1);
    EXPECT_FLOAT_EQ(menu.musicVolume->Value(), 0.4f);
    EXPECT_FLOAT_EQ(menu.touchSize->Value(), 1.2f);
    EXPECT_TRUE(menu.lowSelected->ActiveSelf());
    EXPECT_FALSE(menu.highSelected->ActiveSelf());
    EXPECT_FLOAT_EQ(music.HeardVolume(), 0.2f);

    // One call drives the whole chain: the slider raises onValueChanged, the event calls the
    // menu's MusicVolumeChanged, and the new value reaches both the store and the playing source
    // without another frame.
    menu.musicVolume->SetValue(0.8f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(AudioSystem::kMusicVolumeKey, 0), 0.8f);
    EXPECT_FLOAT_EQ(music.HeardVolume(), 0.4f);
}

TEST_F(Settings, QualityButtonsStoreTheirQualityAndMoveTheSelectionButIgnoreOtherNumbers) {
    auto& menu = s.Add<SettingsMenu>();
    menu.lowSelected = s.Object("LowSelected");
    menu.highSelected = s.Object("HighSelected");
    s.Frames(1);
    EXPECT_TRUE(menu.highSelected->ActiveSelf()) << "High on a fresh install";

    menu.SetGraphicsQuality(0);
    // Low is stored as 0, so the fallback of -1 keeps a missing key from passing for it.
    EXPECT_EQ(Prefs::GetInt(RenderSettings::kQualityKey, -1), 0);
    EXPECT_EQ(RenderSettings::quality, GraphicsQuality::Low);
    EXPECT_TRUE(menu.lowSelected->ActiveSelf());
    EXPECT_FALSE(menu.highSelected->ActiveSelf());

    // A number without a quality must leave the store, the static and the selection as the
    // previous call set them.
    menu.SetGraphicsQuality(2);
    EXPECT_EQ(Prefs::GetInt(RenderSettings::kQualityKey, -1), 0);
    EXPECT_EQ(RenderSettings::quality, GraphicsQuality::Low);
    EXPECT_TRUE(menu.lowSelected->ActiveSelf());
}

// What the level's controls look like for what the store holds.
struct LayoutCase {
    // An empty optional means that the key is not written at all, which is a different case from a
    // stored 0.
    std::optional<float> size, opacity;
    std::optional<int> leftHanded;
    float scale, alpha;
    bool mirrored;
};
// The out-of-range rows show the limits: size is held to 0.7 to 1.3 and opacity to 0.3 to 1, so
// 5.0 becomes 1.3 and -1.0 becomes 0.3.
const LayoutCase kLayouts[] = {
    {{}, {}, {}, 1, 1, false},                // nothing stored
    {0.8f, 0.5f, 1, 0.8f, 0.5f, true},        // as the panel stores them
    {5.0f, -1.0f, 0, 1.3f, 0.3f, false},      // out of range: the nearest allowed
    {0.1f, 2.0f, 7, 0.7f, 1, false},          // a stored bool other than 1 reads false
};

TEST_F(Settings, TouchControlsFollowTheStoredSizeOpacityAndHand) {
    for (const LayoutCase& c : kLayouts) {
        // In the trace, -9 stands for a value that is not stored; no row uses it as a real one.
        SCOPED_TRACE(testing::Message() << "size " << c.size.value_or(-9) << ", opacity " << c.opacity.value_or(-9));
        // The cases share one store, so keys of the previous row would otherwise remain where this
        // row leaves them out.
        Prefs::DeleteAll();
        if (c.size) Prefs::SetFloat(TouchControlsLayout::kSizeKey, *c.size);
        if (c.opacity) Prefs::SetFloat(TouchControlsLayout::kOpacityKey, *c.opacity);
        if (c.leftHanded) Prefs::SetInt(TouchControlsLayout::kLeftHandedKey, *c.leftHanded);

        SceneObject& canvas = s.Object("Canvas");
        canvas.Add<Canvas>();
        SceneObject& controls = s.Object("Controls", &canvas);
        auto& group = controls.Add<CanvasGroup>();
        SceneObject& stick = s.Object("Joystick", &controls);
        auto& stickRect = stick.Add<UIRect>();
        // The stick sits off centre in anchor, pivot and position, so that each part of the
        // mirroring shows. Anchor and pivot x become 1 - x, 0 to 1 and 0.25 to 0.75, the
        // position's x changes sign, 180 to -180, and the y values stay.
        stickRect.SetAnchorMin(Vec2(0, 1));
        stickRect.SetAnchorMax(Vec2(0, 1));
        stickRect.SetPivot(Vec2(0.25f, 0.5f));
        stickRect.SetAnchoredPosition(Vec2(180, -180));
        SceneObject& bar = s.Object("Bar", &controls);
        auto& barRect = bar.Add<UIRect>();
        // A bar stretched between two anchors tests that mirroring also swaps them: the new
        // minimum is 1 - 0.3 = 0.7 and the new maximum 1 - 0.1 = 0.9. Without the swap the minimum
        // would lie above the maximum.
        barRect.SetAnchorMin(Vec2(0.1f, 0));
        barRect.SetAnchorMax(Vec2(0.3f, 1));
        // The knob is a child of the stick and already follows its scale. Scaling it as well would
        // apply the factor twice, giving 0.8 * 0.8 = 0.64 in the second row.
        SceneObject& knob = s.Object("Knob", &stick);
        knob.Add<UIRect>();
        auto& layout = controls.Add<TouchControlsLayout>();
        layout.group = group;
        // The stored values and the controls must be in place before this frame, after which the
        // layout is expected to be applied.
        s.Frames(1);

        EXPECT_FLOAT_EQ(group.alpha, c.alpha);
        EXPECT_FLOAT_EQ(stick.GetTransform().LocalScale().x, c.scale);
        EXPECT_FLOAT_EQ(stick.GetTransform().LocalScale().y, c.scale);
        EXPECT_FLOAT_EQ(knob.GetTransform().LocalScale().x, 1) << "only the controls themselves are scaled";
        if (c.mirrored) {
            EXPECT_EQ(stickRect.AnchorMin(), Vec2(1, 1));
            EXPECT_EQ(stickRect.Pivot(), Vec2(0.75f, 0.5f));
            EXPECT_EQ(stickRect.AnchoredPosition(), Vec2(-180, -180));
            EXPECT_FLOAT_EQ(barRect.AnchorMin().x, 0.7f);
            EXPECT_FLOAT_EQ(barRect.AnchorMax().x, 0.9f);
        } else {
            EXPECT_EQ(stickRect.AnchorMin(), Vec2(0, 1));
            EXPECT_EQ(stickRect.AnchoredPosition(), Vec2(180, -180));
        }
        // The extra frame lets the destruction take effect before the next row builds objects of
        // the same names.
        SceneObject::Destroy(canvas);
        s.Frames(1);
    }
}

}  // namespace
}  // namespace hg::screens_test

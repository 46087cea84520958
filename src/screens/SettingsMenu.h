#pragma once
// The main menu's settings panel: the player's music and effects volumes, the
// graphics quality, and the size, opacity and hand of the touch controls. Before its
// first frame every control shows what is stored; a change is stored and takes effect
// at once (the touch layout from the next level start, see TouchControlsLayout).
#include "platform/core/Core.h"
#include "platform/ui/UISlider.h"

namespace hg {

class SettingsMenu : public Behaviour {
public:
    Ref<UISlider> musicVolume;     // 0..1
    Ref<UISlider> effectsVolume;   // 0..1
    Ref<UISlider> touchSize;       // TouchControlsLayout::kSmallestSize..kLargestSize
    Ref<UISlider> touchOpacity;    // TouchControlsLayout::kFaintestOpacity..1
    Ref<SceneObject> lowSelected;  // shown exactly while the quality is Low
    Ref<SceneObject> highSelected;
    Ref<SceneObject> leftHandedSelected;  // shown exactly while the layout is left-handed

    void OnFirstFrame() override;

    // Bound to the sliders' value changes.
    void MusicVolumeChanged();
    void EffectsVolumeChanged();
    void TouchSizeChanged();
    void TouchOpacityChanged();
    // Bound to the quality buttons: 0 Low, 1 High; any other value is ignored.
    void SetGraphicsQuality(int quality);
    void ToggleLeftHanded();

    static void Describe(TypeInfo<SettingsMenu>& t);

private:
    void ShowSelections();
};

}  // namespace hg

/*
 * Connects the settings widgets to the audio system for volumes, the render settings for quality
 * and the prefs for the touch layout. On the first frame the sliders are filled from those
 * sources; afterwards each change handler reads its own slider and passes the value on.
 * ShowSelections redraws the selection marks from the current settings, so it has to run after a
 * change to the quality or the left-handed choice. Widgets are optional, and an empty reference is
 * skipped.
 */
#include "screens/SettingsMenu.h"

#include "platform/audio/AudioSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSettings.h"
#include "screens/TouchControlsLayout.h"

namespace hg {

void SettingsMenu::OnFirstFrame() {
    if (AudioSystem* audio = AudioSystem::Current()) {
        // Setting the value without notifying keeps the slider from reporting a change, which
        // would write the value just read straight back.
        if (musicVolume) musicVolume->SetValueWithoutNotify(audio->MusicVolume());
        if (effectsVolume) effectsVolume->SetValueWithoutNotify(audio->EffectsVolume());
    }
    // Kept outside the audio block, so the touch sliders are filled even when there is no audio
    // system.
    if (touchSize) touchSize->SetValueWithoutNotify(TouchControlsLayout::StoredSize());
    if (touchOpacity) touchOpacity->SetValueWithoutNotify(TouchControlsLayout::StoredOpacity());
    ShowSelections();
}

void SettingsMenu::MusicVolumeChanged() {
    AudioSystem* audio = AudioSystem::Current();
    if (audio && musicVolume) audio->SetMusicVolume(musicVolume->Value());
}

void SettingsMenu::EffectsVolumeChanged() {
    AudioSystem* audio = AudioSystem::Current();
    if (audio && effectsVolume) audio->SetEffectsVolume(effectsVolume->Value());
}

void SettingsMenu::TouchSizeChanged() {
    // Only stores the value; this class does not touch the controls themselves.
    if (touchSize) Prefs::SetFloat(TouchControlsLayout::kSizeKey, touchSize->Value());
}

void SettingsMenu::TouchOpacityChanged() {
    if (touchOpacity) Prefs::SetFloat(TouchControlsLayout::kOpacityKey, touchOpacity->Value());
}

void SettingsMenu::SetGraphicsQuality(int quality) {
    // The quality arrives as a plain int, so a number that names neither setting is dropped before
    // the cast, and the setting and its marks stay as they were.
    if (quality != static_cast<int>(GraphicsQuality::Low) && quality != static_cast<int>(GraphicsQuality::High)) return;
    RenderSettings::SetQuality(static_cast<GraphicsQuality>(quality));
    ShowSelections();
}

void SettingsMenu::ToggleLeftHanded() {
    // Flips the stored value directly; the menu keeps no copy of its own that could drift from it.
    Prefs::SetBool(TouchControlsLayout::kLeftHandedKey, !TouchControlsLayout::StoredLeftHanded());
    ShowSelections();
}

void SettingsMenu::ShowSelections() {
    // Anything other than Low counts as High, so the two marks are never both on or both off when
    // both are wired.
    const bool low = RenderSettings::quality == GraphicsQuality::Low;
    if (lowSelected) lowSelected->SetActive(low);
    if (highSelected) highSelected->SetActive(!low);
    if (leftHandedSelected) leftHandedSelected->SetActive(TouchControlsLayout::StoredLeftHanded());
}

void SettingsMenu::Describe(TypeInfo<SettingsMenu>& t) {
    t.base<Behaviour>()
        .field("musicVolume", &SettingsMenu::musicVolume)
        .field("effectsVolume", &SettingsMenu::effectsVolume)
        .field("touchSize", &SettingsMenu::touchSize)
        .field("touchOpacity", &SettingsMenu::touchOpacity)
        .field("lowSelected", &SettingsMenu::lowSelected)
        .field("highSelected", &SettingsMenu::highSelected)
        .field("leftHandedSelected", &SettingsMenu::leftHandedSelected)
        .method("MusicVolumeChanged", &SettingsMenu::MusicVolumeChanged)
        .method("EffectsVolumeChanged", &SettingsMenu::EffectsVolumeChanged)
        .method("TouchSizeChanged", &SettingsMenu::TouchSizeChanged)
        .method("TouchOpacityChanged", &SettingsMenu::TouchOpacityChanged)
        .method("SetGraphicsQuality", &SettingsMenu::SetGraphicsQuality)
        .method("ToggleLeftHanded", &SettingsMenu::ToggleLeftHanded);
}

HG_REGISTER_TYPE(SettingsMenu)

}  // namespace hg

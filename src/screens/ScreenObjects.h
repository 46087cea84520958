#pragma once
// Small steps the screens take on the scene objects content wires to them. Each one
// skips an empty reference, so a panel the scene leaves out is simply not shown.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/ui/TweenPanel.h"

namespace hg::screens {

inline void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Toggles the tween panel animation on `object`, when it has one.
inline void TogglePanel(const Ref<SceneObject>& object) {
    if (!object) return;
    if (auto* panel = object->Get<TweenPanel>()) panel->Toggle();
}

// Plays `clip` once through the audio source on `owner`'s object, when it has one.
inline void PlayClick(const Component& owner, const AudioClip& clip) {
    if (auto* source = owner.Owner().Get<AudioSource>()) source->PlayOneShot(clip);
}

// Makes the button on `object` interactable or not, when it has one.
void SetInteractable(const Ref<SceneObject>& object, bool interactable);

}  // namespace hg::screens

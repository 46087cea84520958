#pragma once
// The steps the car and the raft share when the player gets in or out: the object lists,
// the fade and where the minimap camera hangs. Each skips an empty reference.
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/TweenPanel.h"

namespace hg::vehicles {

// Switching an object on or off toggles its tween panel when it has one; any other
// object is activated or deactivated.
inline void Switch(const Ref<SceneObject>& object, bool on) {
    if (!object) return;
    if (auto* panel = object->Get<TweenPanel>()) {
        panel->Toggle();
    } else {
        object->SetActive(on);
    }
}

inline void SwitchAll(const std::vector<Ref<SceneObject>>& objects, bool on) {
    for (const Ref<SceneObject>& o : objects) Switch(o, on);
}

inline void SetActiveAll(const std::vector<Ref<SceneObject>>& objects, bool active) {
    for (const Ref<SceneObject>& o : objects) {
        if (o) o->SetActive(active);
    }
}

// The fade panel's duration is set, then its animation toggled.
inline void Fade(const Ref<SceneObject>& fadePanel, float seconds) {
    if (!fadePanel) return;
    if (auto* panel = fadePanel->Get<TweenPanel>()) {
        panel->SetDuration(seconds);
        panel->Toggle();
    }
}

inline void SetFadeDuration(const Ref<SceneObject>& fadePanel, float seconds) {
    if (!fadePanel) return;
    if (auto* panel = fadePanel->Get<TweenPanel>()) panel->SetDuration(seconds);
}

// The minimap camera taken off its parent and hung under `parent` at this pose.
inline void HangMinimap(SceneObject& minimap, SceneObject& parent, Vec3 localPosition, Vec3 localEuler) {
    minimap.SetParent(nullptr);
    minimap.SetParent(&parent);
    minimap.GetTransform().SetLocalPosition(localPosition);
    minimap.GetTransform().SetLocalEulerAngles(localEuler);
}

// The walking player, hidden, rides along under `carrier`; null lets it stand free.
inline void Carry(const Ref<SceneObject>& player, SceneObject* carrier) {
    if (player) player->SetParent(carrier, true);
}

}  // namespace hg::vehicles

#pragma once
// The steps the car and the raft share when the player gets in or out: the object lists,
// the fade and where the minimap camera hangs. Each skips an empty reference.
#include <vector>

#include "level/GameManager.h"
#include "platform/core/Core.h"
#include "platform/ui/TweenPanel.h"
#include "screens/ScreenObjects.h"
#include "screens/UIController.h"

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

// The 1.4 s switch of getting in or out, for the EnterCar or EnterRaft `entry` that runs
// it: the minimap hidden and the screen faded out for 0.7 s; then the entry's object
// lists switched, the fade back in, the player carried along (or set free) and the
// entry's DriveMode on its root object; 0.7 s later the fade panel's duration restored.
template <class Entry>
Routine EnterExitTransition(Entry& entry, bool enter) {
    const Ref<SceneObject> fade = entry.uicontroller ? entry.uicontroller->FadePanel : Ref<SceneObject>{};
    const Ref<SceneObject> minimap = entry.gm ? entry.gm->minimapCam : Ref<SceneObject>{};
    screens::Show(minimap, false);
    Fade(fade, 0.7f);
    co_await Wait::Seconds(0.7f);
    screens::Show(minimap, true);
    SwitchAll(enter ? entry.enabledObjects_Enter : entry.enabledObjects_Exit, true);
    SwitchAll(enter ? entry.disabledObjects_Enter : entry.disabledObjects_Exit, false);
    Fade(fade, 0.7f);
    if (entry.gm) Carry(entry.gm->player, enter ? &entry.Owner() : nullptr);
    entry.DriveMode(Ref<SceneObject>(&entry.Owner().Root()), enter);
    co_await Wait::Seconds(0.7f);
    SetFadeDuration(fade, 3);
}

}  // namespace hg::vehicles

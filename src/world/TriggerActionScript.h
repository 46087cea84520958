#pragma once
// TriggerActionScript: a trigger point that switches scene objects itself. An object
// whose tag is in `activatorTags` walking in acts on each enter object by its action
// (one with a tween panel is toggled instead and the game paused), walking out acts on
// each exit object; either may deactivate the point afterwards. Its panel's "Next"
// shows the pages one by one, at once.
//
// An object without an action at its index (an action list shorter than its object
// list) is left alone.
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class GameManager;

class TriggerActionScript : public Behaviour {
public:
    enum class Action { Enable = 0, Disable = 1 };

    Ref<SceneObject> PointUI;  // the panel: children "PointText" (a label) and "Next" (a button)
    std::vector<std::string> PointText;  // the pages; page 0 is what the panel opens with
    int text_Index = 0;                  // the page shown
    std::vector<std::string> activatorTags;
    std::vector<Ref<SceneObject>> triggerEnterActionObjects;
    std::vector<Action> trtriggerEnterActionList;  // per enter object, same index
    bool disableOnEnter = false;
    std::vector<Ref<SceneObject>> triggerExitActionObjects;
    std::vector<Action> trtriggerExitActionList;  // per exit object, same index
    bool disableOnExit = false;
    Ref<GameManager> gameManager;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    // "Next": a click, then the next page; the last page hides "Next".
    void UpdatePointText();

    static void Describe(TypeInfo<TriggerActionScript>& t);

private:
    bool Activates(const Collider& other) const;
};

HG_ENUM_NAMES(TriggerActionScript::Action, {"Enable", 0}, {"Disable", 1})

}  // namespace hg

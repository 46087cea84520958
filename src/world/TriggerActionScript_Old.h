#pragma once
// TriggerActionScript_Old: a conversation point. An object whose tag is in
// `activatorTags` walking in or out runs the point's event lists (walking in also plays
// the point's sound). Its panel's AutoType types one page at a time: page 0 when the
// typing is first enabled, the next on each "Next" (forwarded by the level manager to the
// point the player stands in); on the last page "Next" hides and "OK" becomes
// interactable. A conversation of one page never enables "OK" by itself. `storyIndex`
// only grows.
//
// A panel without an AutoType, or a point without pages, skips the typing.
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class UIController;

class TriggerActionScript_Old : public Behaviour {
public:
    using TriggerEvents = EventList;

    Ref<SceneObject> PointUI;            // may be empty; holds an AutoType, "Next" and "OK"
    std::vector<std::string> PointText;  // the pages
    int storyIndex = 0;                  // the next page to show
    std::vector<std::string> activatorTags;
    TriggerEvents TriggerEnter_Events;
    TriggerEvents TriggerExit_Events;
    TriggerEvents Trigger_ConversationDone_OK;
    Ref<UIController> uicontroller;  // UIController::UC, before the first frame

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void UpdatePointText();
    void ConversationCompleted_OK();

    static void Describe(TypeInfo<TriggerActionScript_Old>& t);

private:
    bool Activates(const Collider& other) const;
};

}  // namespace hg

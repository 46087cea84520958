/*
 * Enables, disables or toggles lists of objects when something with an accepted tag enters or
 * leaves the trigger, and separately steps a text panel through its pages. Enter and exit each
 * have an object list and an action list, paired by index. UpdatePointText works apart from the
 * trigger and advances text_Index by one page per call. A content check at the end reports action
 * lists that are too short and page panels that are incomplete.
 */
#include "world/TriggerActionScript.h"

#include <algorithm>

#include "level/GameManager.h"
#include "platform/assets/ContentChecks.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/ThirdPersonController.h"
#include "platform/physics/Collider.h"
#include "platform/ui/TweenPanel.h"
#include "platform/ui/UILabel.h"
#include "screens/UIController.h"

namespace hg {

namespace {
using Action = TriggerActionScript::Action;

// Entries past the end of `actions` act on nothing.
void ApplyAction(SceneObject& object, const std::vector<Action>& actions, size_t index) {
    if (index >= actions.size()) return;
    switch (actions[index]) {
        case Action::Enable: object.SetActive(true); break;
        case Action::Disable: object.SetActive(false); break;
        // Other values leave the object as it is.
        default: break;
    }
}
}  // namespace

// The tag must equal one of the listed tags exactly; an empty list lets nothing activate the
// trigger.
bool TriggerActionScript::Activates(const Collider& other) const {
    const std::string& tag = other.Owner().Tag();
    return std::find(activatorTags.begin(), activatorTags.end(), tag) != activatorTags.end();
}

void TriggerActionScript::OnTriggerEnter(Collider& other) {
    if (!Activates(other)) return;
    for (size_t i = 0; i < triggerEnterActionObjects.size(); ++i) {
        SceneObject* object = triggerEnterActionObjects[i].Get();
        // Skipping an empty slot still advances `i`, so later objects keep their own actions.
        if (!object) continue;
        // A panel is toggled whatever its entry in the action list says, so that entry serves only
        // as a placeholder for the index.
        if (auto* panel = object->Get<TweenPanel>()) {
            ThirdPersonController* character =
                gameManager && gameManager->player ? gameManager->player->Get<ThirdPersonController>() : nullptr;
            // Stops the character's own time scale, not the game's. Without a player the panel is
            // toggled all the same.
            if (character) character->timeScale = 0;
            panel->Toggle();
            DebugLog(other.Owner().Name());
        } else {
            ApplyAction(*object, trtriggerEnterActionList, i);
        }
    }
    // Left until after the loop, so the whole list is handled before this object goes inactive.
    if (disableOnEnter) Owner().SetActive(false);
}

void TriggerActionScript::OnTriggerExit(Collider& other) {
    if (!Activates(other)) return;
    for (size_t i = 0; i < triggerExitActionObjects.size(); ++i) {
        // No special case for panels here: leaving applies only the listed action.
        if (SceneObject* object = triggerExitActionObjects[i].Get()) ApplyAction(*object, trtriggerExitActionList, i);
    }
    if (disableOnExit) Owner().SetActive(false);
}

void TriggerActionScript::UpdatePointText() {
    // The click sounds before the page test, so it is also heard on a press that turns no page.
    if (UIController* screen = UIController::UC.Get()) {
        if (auto* source = screen->Owner().Get<AudioSource>()) source->PlayOneShot(screen->buttonPress);
    }
    // Signed on purpose of the test below: with no pages `pages - 1` is -1, where an unsigned size
    // would wrap to a huge number.
    const int pages = static_cast<int>(PointText.size());
    // With 3 pages and text_Index 0, two calls show pages 1 and 2, and a third stops here.
    if (text_Index >= pages - 1) return;
    text_Index += 1;
    // A start value of -1 makes the first call show page 0; a lower one counts up without showing
    // anything until it reaches 0.
    if (!PointUI || text_Index < 0) return;
    if (SceneObject* text = PointUI->FindChild("PointText")) {
        if (auto* label = text->Get<UILabel>()) label->text = PointText[text_Index];
    }
    // On the last page there is nothing to go on to, so the "Next" child is hidden.
    if (text_Index == pages - 1) {
        if (SceneObject* next = PointUI->FindChild("Next")) next->SetActive(false);
    }
}

void TriggerActionScript::Describe(TypeInfo<TriggerActionScript>& t) {
    t.base<Behaviour>()
        .field("PointUI", &TriggerActionScript::PointUI)
        .field("PointText", &TriggerActionScript::PointText)
        .field("text_Index", &TriggerActionScript::text_Index)
        .field("activatorTags", &TriggerActionScript::activatorTags)
        .field("triggerEnterActionObjects", &TriggerActionScript::triggerEnterActionObjects)
        .field("trtriggerEnterActionList", &TriggerActionScript::trtriggerEnterActionList)
        .field("disableOnEnter", &TriggerActionScript::disableOnEnter)
        .field("triggerExitActionObjects", &TriggerActionScript::triggerExitActionObjects)
        .field("trtriggerExitActionList", &TriggerActionScript::trtriggerExitActionList)
        .field("disableOnExit", &TriggerActionScript::disableOnExit)
        .field("gameManager", &TriggerActionScript::gameManager)
        .method("UpdatePointText", &TriggerActionScript::UpdatePointText);
}
HG_REGISTER_TYPE(TriggerActionScript)

namespace {
void CheckActionLists(const Component& component, std::vector<std::string>& problems) {
    // The cast relies on the registration below, which names this type for the check.
    const auto& point = static_cast<const TriggerActionScript&>(component);
    const auto checkPartner = [&](const char* list, size_t actions, const char* objects, size_t count) {
        // Only a shortage is reported: 2 actions for 3 objects is a problem, since the third would
        // get none, while surplus actions pass.
        if (actions >= count) return;
        problems.push_back("\"" + std::string(list) + "\" has " + std::to_string(actions) + " entries for " +
                           std::to_string(count) + " \"" + objects + "\"");
    };
    checkPartner("trtriggerEnterActionList", point.trtriggerEnterActionList.size(), "triggerEnterActionObjects",
                 point.triggerEnterActionObjects.size());
    checkPartner("trtriggerExitActionList", point.trtriggerExitActionList.size(), "triggerExitActionObjects",
                 point.triggerExitActionObjects.size());
    // A trigger without a panel needs no pages, so the remaining checks do not apply to it.
    if (!point.PointUI) return;
    if (point.PointText.empty()) problems.push_back("\"PointUI\" is set but \"PointText\" has no pages");
    const SceneObject* text = point.PointUI->FindChild("PointText");
    if (!text || !text->Get<UILabel>()) problems.push_back("\"PointUI\" has no child \"PointText\" with a UILabel");
}
const ContentTypeCheckRegistrar actionLists("TriggerActionScript", CheckActionLists);
}  // namespace

}  // namespace hg

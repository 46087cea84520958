/*
 * Runs a conversation point: trigger events fire its event lists, and the panel's AutoType is fed
 * one page after another. The first frame hands over page 0 and raises storyIndex, which from then
 * on names the page the next UpdatePointText call shows. That call replaces the typed text and,
 * once the last page is up, changes which panel buttons can be used. A content check at the end
 * reports panels and pages that don't fit together.
 */
#include "world/TriggerActionScript_Old.h"

#include <algorithm>

#include "platform/assets/ContentChecks.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "screens/UIController.h"
#include "world/AutoType.h"

namespace hg {

void TriggerActionScript_Old::OnFirstFrame() {
    uicontroller = UIController::UC;
    if (PointUI) {
        if (auto* typing = PointUI->GetInChildren<AutoType>(true); typing && !PointText.empty()) {
            typing->story = PointText[0];
        }
        for (UIButton* button : PointUI->GetAllInChildren<UIButton>(true)) button->Owner().SetActive(true);
    }
    // Page 0 is already with the AutoType, so a storyIndex of 0 becomes 1 and the first
    // UpdatePointText moves on to page 1.
    storyIndex += 1;
}

bool TriggerActionScript_Old::Activates(const Collider& other) const {
    const std::string& tag = other.Owner().Tag();
    return std::find(activatorTags.begin(), activatorTags.end(), tag) != activatorTags.end();
}

void TriggerActionScript_Old::OnTriggerEnter(Collider& other) {
    if (!Activates(other)) return;
    TriggerEnter_Events.Invoke();
    if (auto* sound = Get<AudioSource>()) sound->Play();
}

void TriggerActionScript_Old::OnTriggerExit(Collider& other) {
    if (Activates(other)) TriggerExit_Events.Invoke();
}

// With three pages storyIndex is 1 after the first frame: the first call types page 1, the second
// types page 2 and makes storyIndex 3, which equals the page count and switches the buttons. A
// third call returns at once.
void TriggerActionScript_Old::UpdatePointText() {
    const int pages = static_cast<int>(PointText.size());
    if (storyIndex >= pages) return;
    // storyIndex is a registered field, so a negative value is kept from indexing PointText; the
    // index still advances when nothing is typed.
    if (AutoType* typing = PointUI && storyIndex >= 0 ? PointUI->GetInChildren<AutoType>(true) : nullptr) {
        typing->story.clear();
        if (auto* label = PointUI->GetInChildren<UILabel>(true)) label->text.clear();
        // The running routine is stopped before the new page is set, so that two typings don't
        // write to the label together.
        typing->StopRoutine("PlayText");
        typing->story = PointText[storyIndex];
        typing->StartRoutine("PlayText");
    }
    storyIndex += 1;
    if (storyIndex == pages && PointUI) {
        if (SceneObject* next = PointUI->FindChild("Next")) next->SetActive(false);
        if (SceneObject* ok = PointUI->FindChild("OK")) {
            if (auto* button = ok->Get<UIButton>()) button->interactable = true;
        }
    }
}

void TriggerActionScript_Old::ConversationCompleted_OK() { Trigger_ConversationDone_OK.Invoke(); }

void TriggerActionScript_Old::Describe(TypeInfo<TriggerActionScript_Old>& t) {
    t.base<Behaviour>()
        .field("PointUI", &TriggerActionScript_Old::PointUI)
        .field("PointText", &TriggerActionScript_Old::PointText)
        .field("storyIndex", &TriggerActionScript_Old::storyIndex)
        .field("activatorTags", &TriggerActionScript_Old::activatorTags)
        .field("TriggerEnter_Events", &TriggerActionScript_Old::TriggerEnter_Events)
        .field("TriggerExit_Events", &TriggerActionScript_Old::TriggerExit_Events)
        .field("Trigger_ConversationDone_OK", &TriggerActionScript_Old::Trigger_ConversationDone_OK)
        .field("uicontroller", &TriggerActionScript_Old::uicontroller)
        .method("UpdatePointText", &TriggerActionScript_Old::UpdatePointText)
        .method("ConversationCompleted_OK", &TriggerActionScript_Old::ConversationCompleted_OK);
}
HG_REGISTER_TYPE(TriggerActionScript_Old)

namespace {
// A point without a panel passes, since it may exist just for its events. The cast is unchecked
// and relies on the registrar below naming this same type.
void CheckConversation(const Component& component, std::vector<std::string>& problems) {
    const auto& point = static_cast<const TriggerActionScript_Old&>(component);
    if (!point.PointUI) return;
    if (point.PointText.empty()) problems.push_back("\"PointUI\" is set but \"PointText\" has no pages");
    if (!point.PointUI->GetInChildren<AutoType>(true)) problems.push_back("\"PointUI\" holds no AutoType to type the pages");
}
const ContentTypeCheckRegistrar conversations("TriggerActionScript_Old", CheckConversation);
}  // namespace

}  // namespace hg

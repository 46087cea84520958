/*
 * Checks two kinds of trigger point that show pages of text when the player walks in.
 * TriggerActionScript_Old hands its pages to an AutoType that types them letter by letter:
 * entering makes the point the game manager's currentAreaOfBreak, ConversationUpdate turns the
 * page, ConversationComplete runs the completion list, and leaving clears the point.
 * TriggerActionScript shows pages at once and switches lists of objects on entry and exit. Points
 * are configured while inactive where activation matters, since activating them starts their work.
 * The last test runs the content validator on faulty points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../level/LevelTestScene.h"
#include "TempContent.h"
#include "platform/assets/ContentChecks.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/TweenPanel.h"
#include "platform/ui/UIButton.h"
#include "player/PlayerScript.h"
#include "world/AutoType.h"
#include "world/TriggerActionScript.h"
#include "world/TriggerActionScript_Old.h"

namespace hg {

// Counts the calls a conversation's completion list makes.
class ConversationProbe final : public Behaviour {
public:
    int calls = 0;
    void Hit() { ++calls; }
    static void Describe(TypeInfo<ConversationProbe>& t) {
        t.base<Behaviour>().method("Hit", &ConversationProbe::Hit);
    }
};
HG_REGISTER_TYPE(ConversationProbe)

namespace {

using level_test::LevelScene;

// An empty component name addresses the object itself, as with the "SetActive" entries that show
// and hide the panel. The target is stored as an id, not as a pointer.
EventEntry Calling(const Object& target, const char* component, const char* call, Value arg = Value()) {
    return {target.Id(), component, call, std::move(arg)};
}

// A level whose player carries its script, with a screen controller that clicks, and
// trigger points built in code: a trigger box standing apart from the player, entered
// and left by a teleport of the player followed by a physics step.
struct PointScene : LevelScene {
    PointScene() {
        // The audio source and press sound let a test tell from Clicking whether a button call
        // made its sound.
        ui->Owner().Add<AudioSource>();
        ui->buttonPress = AudioClip::Load("audio/ui_click.wav").Value();
        script = &player->Add<PlayerScript>();
        s.Frames(1);
    }

    // Returned inactive, so the caller can add and fill in a script before activating the object.
    // The box is 3 high with its centre at 1.5, so its base lies at the object's own height, and
    // it reaches 1 unit to each side.
    SceneObject& Volume(const std::string& name, Vec3 at) {
        SceneObject& o = s.Object(name);
        o.SetActive(false);
        o.GetTransform().SetPosition(at);
        auto& box = o.Add<BoxCollider>();
        box.size = Vec3(2, 3, 2);
        box.center = Vec3(0, 1.5f, 0);
        box.isTrigger = true;
        return o;
    }

    // A conversation panel as the trigger point template lays it out: the typed text
    // first, then "Next" and "OK" (not interactable until the last page).
    SceneObject& Panel() {
        SceneObject& panel = s.Object("ConversationPanel");
        // Kept inactive so that typing does not begin before the player enters the point.
        panel.SetActive(false);
        typing = &s.Object("Text", &panel).Add<AutoType>();
        typed = &typing->Owner().Add<UILabel>();
        next = &s.Object("Next", &panel).Add<UIButton>();
        ok = &s.Object("OK", &panel).Add<UIButton>();
        ok->interactable = false;
        next->Owner().SetActive(false);  // the point's first frame shows its buttons
        ok->Owner().SetActive(false);
        return panel;
    }

    TriggerActionScript_Old& Conversation(std::vector<std::string> pages) {
        SceneObject& panel = Panel();
        SceneObject& o = Volume("TraderPoint", Vec3(0, 0, 8));
        auto& point = o.Add<TriggerActionScript_Old>();
        point.PointUI = &panel;
        point.PointText = std::move(pages);
        point.activatorTags = {"Player"};
        // Entering the box activates the panel, which in turn starts the AutoType on its text;
        // leaving hides both again.
        point.TriggerEnter_Events.Add(Calling(panel, "", "SetActive", Value(true)));
        point.TriggerExit_Events.Add(Calling(panel, "", "SetActive", Value(false)));
        done = &s.Object("Done").Add<ConversationProbe>();
        point.Trigger_ConversationDone_OK.Add(Calling(done->Owner(), "ConversationProbe", "Hit"));
        o.SetActive(true);
        // The first frame hands page 0 to the AutoType and moves storyIndex to 1, so the index
        // names the next page to show, not the one on screen.
        s.Frames(1);
        return point;
    }

    // The teleport itself raises no trigger event. The physics step notices that the boxes now
    // overlap or no longer do, and the extra frame lets the results take effect.
    void WalkTo(Vec3 at) {
        player->GetTransform().SetPosition(at);
        UntilNextPhysicsStep();
        s.Frames(1);
    }
    bool Clicking() const { return ui->Owner().Get<AudioSource>()->IsPlaying(); }

    PlayerScript* script = nullptr;
    AutoType* typing = nullptr;
    UILabel* typed = nullptr;
    UIButton* next = nullptr;
    UIButton* ok = nullptr;
    ConversationProbe* done = nullptr;
};

TEST(Conversation, ThreePagesAreTypedOneByOneThenOkConfirmsThem) {
    PointScene p;
    TriggerActionScript_Old& point = p.Conversation({"Hello there.", "Buy a drink first.", "Good luck!"});
    EXPECT_EQ(p.typing->story, "Hello there.");
    EXPECT_EQ(point.storyIndex, 1);
    EXPECT_TRUE(p.next->Owner().ActiveSelf());
    EXPECT_TRUE(p.ok->Owner().ActiveSelf());

    p.WalkTo(Vec3(0, 0, 8));
    ASSERT_EQ(p.gm->currentAreaOfBreak.Get(), &point);
    ASSERT_TRUE(p.typing->Owner().ActiveInHierarchy());
    // One second is enough for each page here. The longest has 18 letters, and at two frames for
    // each letter after the first it takes 34 frames, about 0.57 s.
    p.s.Simulate(1);
    EXPECT_EQ(p.typed->text, "Hello there.");

    struct Step {
        const char* typed;  // once typing is done
        bool nextShown;
        bool okInteractable;
        int storyIndex;
    };
    // Loading the last page hides Next and enables OK in the same tap. One more tap finds
    // storyIndex equal to the number of pages, 3, and changes nothing.
    const Step steps[] = {
        {"Buy a drink first.", true, false, 2},
        {"Good luck!", false, true, 3},
        {"Good luck!", false, true, 3},  // past the last page: nothing
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.storyIndex);
        p.gm->ConversationUpdate();
        p.s.Simulate(1);
        EXPECT_EQ(p.typed->text, step.typed);
        EXPECT_EQ(p.next->Owner().ActiveSelf(), step.nextShown);
        EXPECT_EQ(p.ok->interactable, step.okInteractable);
        EXPECT_EQ(point.storyIndex, step.storyIndex);
    }
    // Turning pages does not run the completion list, even on the last page; ConversationComplete
    // does.
    EXPECT_EQ(p.done->calls, 0);
    p.gm->ConversationComplete();
    EXPECT_EQ(p.done->calls, 1);

    p.WalkTo(Vec3(0, 0, 0));
    EXPECT_FALSE(p.gm->currentAreaOfBreak);
    EXPECT_FALSE(p.typing->Owner().ActiveInHierarchy());
    // Having left the box, the player has no current point, so confirming again must not add a
    // second call.
    p.gm->ConversationComplete();
    EXPECT_EQ(p.done->calls, 1);
}

TEST(Conversation, OnePageNeverHidesNextNorEnablesOk) {
    PointScene p;
    TriggerActionScript_Old& point = p.Conversation({"Only this."});
    p.WalkTo(Vec3(0, 0, 8));
    // The first frame already showed the one page and set storyIndex to 1, the page count. The
    // taps have no page left to load, and Next and OK change only when a tap loads the last page.
    for (int tap = 0; tap < 2; ++tap) p.gm->ConversationUpdate();
    EXPECT_EQ(point.storyIndex, 1);
    EXPECT_TRUE(p.next->Owner().ActiveSelf());
    EXPECT_FALSE(p.ok->interactable);
}

TEST(Conversation, APointWithoutPagesOrPanelSkipsTheTyping) {
    PointScene p;
    TriggerActionScript_Old& empty = p.Conversation({});
    EXPECT_EQ(p.typing->story, "");
    EXPECT_EQ(empty.storyIndex, 1);
    empty.UpdatePointText();
    // The index is 1 after the first frame even without pages, and a tap leaves it there because
    // there is no page 1.
    EXPECT_EQ(empty.storyIndex, 1);

    auto& bare = p.Volume("BarePoint", Vec3(6, 0, 8)).Add<TriggerActionScript_Old>();
    bare.PointText = {"One", "Two", "Three"};
    bare.Owner().SetActive(true);
    p.s.Frames(1);
    bare.UpdatePointText();
    bare.UpdatePointText();
    // Page counting does not depend on a panel: the first frame takes the index to 1 and the two
    // taps take it to 3.
    EXPECT_EQ(bare.storyIndex, 3);
}

TEST(Typing, TheFirstLetterShowsAtOnceAndEachFurtherOne003SecondsLater) {
    PointScene p;
    SceneObject& label = p.s.Object("Line");
    label.SetActive(false);
    auto& text = label.Add<UILabel>();
    text.text = "old";
    auto& typing = label.Add<AutoType>();
    typing.story = "Hello";
    // Activation alone replaces the old text with the first letter, before a frame has run, so the
    // story must be set beforehand.
    label.SetActive(true);
    EXPECT_EQ(text.text, "H");

    // Frames are 1/60 s: a 0.03 s wait ends on the second frame after it began.
    struct Moment {
        int frames;  // since the typing began
        const char* shown;
    };
    // Letters are due on frames 2, 4, 6 and 8. Frames 1 and 7 check that none comes early, and
    // frame 20 that typing stops at the end of the story.
    const Moment moments[] = {{1, "H"}, {2, "He"}, {4, "Hel"}, {6, "Hell"}, {7, "Hell"}, {8, "Hello"}, {20, "Hello"}};
    int at = 0;
    for (const Moment& m : moments) {
        // The moments count from the start of typing, so just the difference from the previous one
        // is stepped.
        p.s.Frames(m.frames - at);
        at = m.frames;
        EXPECT_EQ(text.text, m.shown) << m.frames;
    }
}

TEST(Typing, WaitsWhileTheGameIsFrozenAndKeepsLettersWhole) {
    PointScene p;
    SceneObject& label = p.s.Object("Line");
    label.SetActive(false);
    auto& text = label.Add<UILabel>();
    // The accented letter takes two bytes in UTF-8. Typing byte by byte would show half of it for
    // a moment, which is invalid text.
    label.Add<AutoType>().story = "Olá!";
    p.gm->PauseGame(0);
    // A change of pause reaches the time scale on the next frame, so one frame is run after each
    // PauseGame call before anything is measured.
    p.s.Frames(1);
    ASSERT_EQ(Time::TimeScale(), 0);
    label.SetActive(true);
    p.s.Simulate(0.5);
    // The wait between letters runs on game time, so half a second at scale 0 adds nothing. The
    // first letter still appears, as it needs no wait.
    EXPECT_EQ(text.text, "O");
    p.gm->PauseGame(1);
    p.s.Frames(1);
    // Four frames at two per letter give two more letters, and the accented one counts as one. The
    // last letter needs two frames more.
    p.s.Frames(4);
    EXPECT_EQ(text.text, "Olá");
    p.s.Frames(2);
    EXPECT_EQ(text.text, "Olá!");
}

TEST(TriggerPoint, NextShowsThePagesAtOnceAndHidesItselfOnTheLast) {
    PointScene p;
    SceneObject& panel = p.s.Object("PointPanel");
    auto& shown = p.s.Object("PointText", &panel).Add<UILabel>();
    shown.text = "Page zero";
    SceneObject& next = p.s.Object("Next", &panel);
    auto& point = p.s.Add<TriggerActionScript>("Point");
    point.PointUI = &panel;
    point.PointText = {"Page zero", "Page one", "Page two"};

    // The index starts at 0 for the page already on screen, so the first tap shows page 1. No
    // frame is needed, unlike with the typed conversation.
    point.UpdatePointText();
    EXPECT_EQ(shown.text, "Page one");
    EXPECT_TRUE(next.ActiveSelf());
    EXPECT_TRUE(p.Clicking());
    point.UpdatePointText();
    EXPECT_EQ(shown.text, "Page two");
    EXPECT_FALSE(next.ActiveSelf());
    // Lets the sound of the last tap run out, so the click heard after the next tap can only come
    // from that tap.
    p.s.Simulate(1);
    ASSERT_FALSE(p.Clicking());
    point.UpdatePointText();
    EXPECT_EQ(point.text_Index, 2);
    EXPECT_EQ(shown.text, "Page two");
    EXPECT_TRUE(p.Clicking());  // a tap past the last page still clicks
}

TEST(TriggerPoint, EnterAndExitSwitchTheirObjectsForActivatorsOnly) {
    using Action = TriggerActionScript::Action;
    // Actions pair with objects by position: the first entry acts on A, the second on B.
    struct Case {
        const char* what;
        const char* playerTag;
        std::vector<Action> enterActions;  // for objects A and B
        std::vector<Action> exitActions;
        bool aAfterEnter, bAfterEnter, aAfterExit, bAfterExit;
    };
    // In the third case B has no enter action and stays off, and the empty exit list leaves A on.
    // In the fourth, the unknown action 7 leaves A off while B is enabled, and the single exit
    // action disables A and leaves B on.
    const Case cases[] = {
        {"enable on enter, disable on exit", "Player", {Action::Enable, Action::Enable},
         {Action::Disable, Action::Disable}, true, true, false, false},
        {"a tag not listed", "Untagged", {Action::Enable, Action::Enable}, {Action::Disable, Action::Disable}, false,
         false, false, false},
        {"action lists shorter than their objects", "Player", {Action::Enable}, {}, true, false, true, false},
        {"an action of no known kind", "Player", {static_cast<Action>(7), Action::Enable}, {Action::Disable},
         false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointScene p;
        p.player->SetTag(c.playerTag);
        SceneObject& a = p.s.Object("A");
        SceneObject& b = p.s.Object("B");
        a.SetActive(false);
        b.SetActive(false);
        SceneObject& o = p.Volume("Point", Vec3(0, 0, 8));
        auto& point = o.Add<TriggerActionScript>();
        point.activatorTags = {"Player", "NPC"};
        point.triggerEnterActionObjects = {&a, &b};
        point.trtriggerEnterActionList = c.enterActions;
        point.triggerExitActionObjects = {&a, &b};
        point.trtriggerExitActionList = c.exitActions;
        // Activated after the tags and lists are set, so the point is complete before the player
        // can walk into it.
        o.SetActive(true);
        p.s.Frames(1);

        p.WalkTo(Vec3(0, 0, 8));
        EXPECT_EQ(a.ActiveSelf(), c.aAfterEnter);
        EXPECT_EQ(b.ActiveSelf(), c.bAfterEnter);
        p.WalkTo(Vec3(0, 0, 0));
        EXPECT_EQ(a.ActiveSelf(), c.aAfterExit);
        EXPECT_EQ(b.ActiveSelf(), c.bAfterExit);
    }
}

TEST(TriggerPoint, APanelObjectIsToggledAndPausesTheGameOnEnterButOnlySwitchedOnExit) {
    PointScene p;
    SceneObject& panel = p.s.Object("Briefing");
    auto& tween = panel.Add<TweenPanel>();
    SceneObject& o = p.Volume("Point", Vec3(0, 0, 8));
    auto& point = o.Add<TriggerActionScript>();
    point.activatorTags = {"Player"};
    point.gameManager = p.gm;
    point.triggerEnterActionObjects = {&panel};
    // The entry says Disable, yet the panel is expected open after entering: an object with a
    // TweenPanel is toggled on entry whatever its action. On exit the same action is obeyed and
    // simply switches the object off.
    point.trtriggerEnterActionList = {TriggerActionScript::Action::Disable};
    point.triggerExitActionObjects = {&panel};
    point.trtriggerExitActionList = {TriggerActionScript::Action::Disable};
    point.disableOnExit = true;
    o.SetActive(true);
    p.s.Frames(1);

    p.WalkTo(Vec3(0, 0, 8));
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_TRUE(tween.IsOpen());
    EXPECT_EQ(p.controller->timeScale, 0);
    EXPECT_EQ(DebugLines::Count("Player"), 1u);

    // The open panel has stopped game time, and leaving the box is noticed by a physics step, so
    // the game is resumed before the player walks out.
    p.gm->PauseGame(1);
    p.s.Frames(1);
    p.WalkTo(Vec3(0, 0, 0));
    EXPECT_FALSE(panel.ActiveSelf());
    // disableOnExit switches off the point's own object, after its exit actions have been applied.
    EXPECT_FALSE(o.ActiveSelf());
}

TEST(TriggerPoint, WithoutAPanelNextStillCountsThePages) {
    PointScene p;
    auto& point = p.s.Add<TriggerActionScript>("Point");
    point.PointText = {"Page zero", "Page one"};
    point.UpdatePointText();
    point.UpdatePointText();
    // With two pages the index stops at 1, the last page, so the second tap does not move it
    // beyond the list.
    EXPECT_EQ(point.text_Index, 1);
    // An empty list has no last page to stop at; the index must stay at 0 instead of moving in
    // either direction.
    point.PointText.clear();
    point.text_Index = 0;
    point.UpdatePointText();
    EXPECT_EQ(point.text_Index, 0);
}

TEST(TriggerPoint, TheValidatorReportsShortActionListsAndPanelsWithoutPages) {
    TempContent content;
    content.Write("build.json", R"({ "scenes": ["scenes/points.json"] })");
    // Switch has one enter action for two objects, which must be reported, and one exit action for
    // one object, which must not. Its PointUI is set without pages, and the panel's child is
    // called "Text" where "PointText" is looked for. Talk uses the same panel, which holds no
    // AutoType.
    content.Write("scenes/points.json", R"({ "name": "Points", "objects": [
        { "id": "a", "name": "A" }, { "id": "b", "name": "B" },
        { "id": "panel", "name": "Panel", "children": [ { "name": "Text", "components": [ { "type": "UILabel" } ] } ] },
        { "name": "Switch", "components": [ { "type": "TriggerActionScript",
            "triggerEnterActionObjects": [ { "ref": "a" }, { "ref": "b" } ], "trtriggerEnterActionList": ["Enable"],
            "triggerExitActionObjects": [ { "ref": "a" } ], "trtriggerExitActionList": ["Disable"],
            "PointUI": { "ref": "panel" } } ] },
        { "name": "Talk", "components": [ { "type": "TriggerActionScript_Old", "PointUI": { "ref": "panel" } } ] } ] })");
    // The context is opened on the temporary content, so ValidateContent reads the scene written
    // above.
    SceneTestContext s(content.Options());
    std::vector<std::string> problems;
    EXPECT_FALSE(ValidateContent(problems).Ok());
    // The problems are joined into one text so that the searches do not depend on their order, and
    // a failed check prints the whole list.
    std::string all;
    for (const std::string& problem : problems) all += problem + "\n";
    EXPECT_NE(all.find("\"trtriggerEnterActionList\" has 1 entries for 2 \"triggerEnterActionObjects\""),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("trtriggerExitActionList"), std::string::npos) << all;
    EXPECT_NE(all.find("TriggerActionScript: \"PointUI\" is set but \"PointText\" has no pages"), std::string::npos)
        << all;
    EXPECT_NE(all.find("\"PointUI\" has no child \"PointText\" with a UILabel"), std::string::npos) << all;
    EXPECT_NE(all.find("TriggerActionScript_Old: \"PointUI\" holds no AutoType"), std::string::npos) << all;
}

}  // namespace
}  // namespace hg

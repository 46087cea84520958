/*
 * Tests the way from JSON files to live scene objects: the build list, scene files, templates,
 * references and event lists. The TownScene tests load one fixture scene from the test data and
 * inspect the result from several sides. The others write their own folder through TempContent,
 * mostly to see that a bad file is refused with its file and place. Both need a SceneTestContext
 * alive while they build, and objects or templates do not outlive it. The helpers that assemble
 * JSON text also fix the places and columns that the expected messages quote.
 */
#include "platform/assets/SceneFiles.h"

#include "platform/assets/ContentChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AssetsTestSupport.h"

namespace assets_test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// The macro has to be a string literal, as it is joined to "/scenes" at compile time.
const std::string kFixtures = HG_TEST_DATA_DIR "/scenes";

EngineOptions FixtureOptions() {
    EngineOptions o;
    o.contentDir = kFixtures;
    // Content comes from the shared fixtures, but data goes to a new folder on each call, so
    // contexts do not see each other's data.
    o.dataDir = MakeTempDir();
    return o;
}

// Searches the root objects only, so a child has to be reached through FindChild on its parent.
// Gives the first match, or null when there is none.
SceneObject* Root(std::string_view name) {
    for (SceneObject* root : SceneTestContext::RootObjects()) {
        if (root->Name() == name) return root;
    }
    return nullptr;
}

// tests/data/scenes/scenes/town.json, loaded as build index 0 and woken.
class TownScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the load: it makes the build indices refer to the content folder's
        // build.json.
        s.UseContentScenes();
        auto loaded = Scenes::LoadNow(0);
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        boss = Root("Boss");
        watchtower = Root("Watchtower");
        west = Root("West Guard");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // pointers without checking them again.
        ASSERT_TRUE(boss && watchtower && west);
        lamp = watchtower->FindChild("Lamp");
        east = watchtower->FindChild("East Guard");
        ASSERT_TRUE(lamp && east);
        guard = boss->Get<Guard>();
        ASSERT_TRUE(guard);
    }

    // Owns the engine for the whole test. The raw pointers below are borrowed from the scene it
    // runs and are set in SetUp.
    SceneTestContext s{FixtureOptions()};
    SceneObject* boss = nullptr;
    SceneObject* watchtower = nullptr;
    SceneObject* west = nullptr;
    SceneObject* east = nullptr;
    SceneObject* lamp = nullptr;
    Guard* guard = nullptr;
};

TEST_F(TownScene, ObjectsAndFieldsTakeTheFilesValues) {
    EXPECT_EQ(boss->Tag(), "Enemy");
    EXPECT_EQ(boss->Layer(), 8);  // "Radar" in layers.json
    EXPECT_EQ(boss->GetTransform().LocalPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(boss->GetTransform().LocalEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(boss->GetTransform().LocalScale(), Vec3(2, 2, 2));
    // The lamp is inactive after loading; the event list test depends on that.
    EXPECT_FALSE(lamp->ActiveSelf());

    EXPECT_EQ(guard->health, 250);
    EXPECT_FLOAT_EQ(guard->speed, 3.5f);
    EXPECT_EQ(guard->title, "Captain");
    EXPECT_TRUE(guard->alert);
    EXPECT_EQ(guard->mood, Mood::Angry);
    EXPECT_EQ(guard->home, Vec3(4, 5, 6));
    EXPECT_EQ(guard->tint, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(guard->patrol.speed, 1.5f);
    ASSERT_EQ(guard->patrol.points.size(), 2u);
    EXPECT_EQ(guard->patrol.points[1], Vec3(10, 0, 0));

    EXPECT_EQ(Scenes::CurrentName(), "Town");
    // Render settings are kept as loose values and converted only when read. Field gives something
    // false for a key that is absent, hence the assertions before each dereference.
    const Value render = SceneFiles::RenderSettingsOf(0);
    ASSERT_TRUE(render.Field("ambient"));
    EXPECT_EQ(render.Field("ambient")->ToColor().Value(), (Color{0.5f, 0.4f, 0.3f, 1}));
    ASSERT_TRUE(render.Field("fog") && render.Field("fog")->Field("on"));
    EXPECT_TRUE(render.Field("fog")->Field("on")->ToBool().Value());
}

// Covers each form a reference can take: a component or an object, in a single field, a list or a
// nested struct. They must be resolved once all objects exist, since some point at objects that
// come later in the file.
TEST_F(TownScene, ReferencesReachIdsPathsComponentsAndLaterObjects) {
    Guard* westGuard = west->Get<Guard>();
    Guard* eastGuard = east->Get<Guard>();
    EXPECT_EQ(guard->partner.Get(), westGuard);
    EXPECT_TRUE(guard->hadPartnerAtCreate);  // set before any OnCreate, though "west" comes later
    ASSERT_EQ(guard->partners.size(), 2u);
    EXPECT_EQ(guard->partners[0].Get(), westGuard);
    EXPECT_EQ(guard->partners[1].Get(), eastGuard);
    EXPECT_EQ(guard->target.Get(), lamp);
    // A reference can also reach a transform, here that of the boss's child "Head".
    EXPECT_EQ(guard->eye.Get(), &boss->FindChild("Head")->GetTransform());
    EXPECT_EQ(guard->patrol.leader.Get(), westGuard);
    EXPECT_EQ(lamp->Get<Lamp>()->owner.Get(), guard);
    EXPECT_EQ(east->Parent(), watchtower);
    EXPECT_EQ(east->GetTransform().LocalPosition(), Vec3(5, 0, 0));
}

// Both guards come from one template, one at the root and one below the watchtower. References
// written inside the template must land in the same instance, so each guard's "eye" is its own
// child and not that of its twin.
TEST_F(TownScene, TemplateInstancesTakeOverridesAndKeepTheirReferencesInside) {
    for (SceneObject* instance : {west, east}) {
        SCOPED_TRACE(instance->Name());
        Guard* g = instance->Get<Guard>();
        SceneObject* eye = instance->FindChild("Eye");
        ASSERT_TRUE(g && eye);
        EXPECT_EQ(g->title, "Guard");
        EXPECT_EQ(instance->Tag(), "Enemy");
        EXPECT_EQ(g->eye.Get(), &eye->GetTransform());  // the instance's "eye", not the scene's
        EXPECT_EQ(g->target.Get(), eye);
        ASSERT_EQ(g->partners.size(), 1u);
        // A reference from the template to its own guard gives the instance's guard.
        EXPECT_EQ(g->partners[0].Get(), g);
        EXPECT_EQ(eye->Get<Lamp>()->owner.Get(), g);
    }
    // Overrides stay with their instance: health is 80 here and 100 on the other, and the lamp in
    // "Eye" has 0 here and 7 there.
    EXPECT_EQ(west->Get<Guard>()->health, 80);
    // Unlike the template's own references, this one leads out of the instance, to the boss's
    // guard.
    EXPECT_EQ(west->Get<Guard>()->partner.Get(), guard);
    EXPECT_EQ(east->Get<Guard>()->health, 100);
    EXPECT_EQ(east->FindChild("Eye")->Get<Lamp>()->on, 7);
    EXPECT_EQ(west->FindChild("Eye")->Get<Lamp>()->on, 0);
}

TEST_F(TownScene, TemplateValuesAreLoadedOnceAndCopyIntoNewObjects) {
    // The guard's field, the lamp's anchor and a direct LoadTemplate call must all give the same
    // object, which shows that the file is built once and shared.
    SceneObject* blood = guard->blood.Get();
    ASSERT_TRUE(blood);
    EXPECT_TRUE(blood->IsTemplate());
    EXPECT_EQ(lamp->Get<Lamp>()->anchor.Get(), blood);
    EXPECT_EQ(LoadTemplate("templates/blood.json").Value(), blood);
    // The template lives in memory but is not part of the scene, so a search by name must miss it.
    EXPECT_EQ(SceneObject::Find("Blood"), nullptr);

    // A copy is an ordinary object. It keeps the template's values, such as 3 for "on", runs its
    // creation step, and has its inner references moved over: the anchor is the copy's own "Drop",
    // not the template's.
    SceneObject& copy = SceneObject::Copy(*blood, Vec3(0, 0, 1), Quat(1, 0, 0, 0));
    EXPECT_FALSE(copy.IsTemplate());
    Lamp* copied = copy.Get<Lamp>();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->created);
    EXPECT_EQ(copied->on, 3);
    EXPECT_EQ(copied->anchor.Get(), copy.FindChild("Drop"));
}

TEST_F(TownScene, EventListCallsTheNamedOperationsInOrder) {
    guard->onAlarm.Invoke();
    EXPECT_EQ(lamp->Get<Lamp>()->on, 1);
    // Shows that the argument written in the file arrives as a float in the called operation.
    EXPECT_FLOAT_EQ(guard->raisedBy, 2.5f);
    // The lamp was loaded inactive, so the alarm itself must have switched it on. Its creation
    // step has also run by the time Invoke returns.
    EXPECT_TRUE(lamp->ActiveInHierarchy());
    EXPECT_TRUE(lamp->Get<Lamp>()->created);
}

TEST(Templates, LastAsLongAsTheirEngine) {
    EXPECT_FALSE(LoadTemplate("templates/blood.json").Ok());  // no engine running
    Ref<SceneObject> first;
    {
        SceneTestContext s(FixtureOptions());
        auto loaded = LoadTemplate("templates/blood.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        first = loaded.Value();
    }
    // The first engine ended with the block above. The Ref notices that its object is gone and
    // turns false instead of dangling.
    EXPECT_FALSE(first);
    SceneTestContext s(FixtureOptions());
    // The path is tidied before the lookup: with and without "./" it leads to the same template,
    // as the last line checks.
    auto again = LoadTemplate("templates/./blood.json");
    ASSERT_TRUE(again.Ok()) << again.ErrorMessage();
    EXPECT_TRUE(again.Value()->IsTemplate());
    EXPECT_EQ(LoadTemplate("templates/blood.json").Value(), again.Value());
}

// Each broken list must give the same message on two routes: building a scene from it and
// validating the whole content.
TEST(SceneSource, ABrokenBuildListSaysWhatIsWrongAndWhere) {
    struct Case {
        const char* what;
        std::string buildJson;
        std::string message;
    };
    TempContent content;
    // In the cut-short case the text has 12 characters, so the error is at column 13, just past
    // the end. The cases embed content.root, which is why the folder is created first.
    const Case cases[] = {
        {"empty file", "", content.root + "/build.json: line 1, column 1: syntax error"},
        {"cut short", R"({"scenes": [)", content.root + "/build.json: line 1, column 13: syntax error"},
        {"no scenes", R"({"scenes": []})", content.root + "/build.json: /scenes: lists no scene"},
        {"not a list", R"({"scenes": "scenes/a.json"})", content.root + "/build.json: expects {\"scenes\""},
        {"a missing scene", R"({"scenes": ["scenes/here.json", "scenes/gone.json"]})",
         content.root + "/scenes/gone.json: not found (listed in " + content.root + "/build.json: /scenes/1)"},
    };
    content.Write("scenes/here.json", R"({"objects": []})");
    SceneTestContext s(content.Options());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        content.Write("build.json", c.buildJson);
        // A new source for each case, made after build.json has been rewritten, so that it reads
        // the current text.
        auto source = MakeContentSceneSource();
        // Asks for the last scene. With two entries that is index 1, the missing one; where the
        // list cannot be read, the list's own error must come back whatever the index.
        auto built = source->Build(source->SceneCount() - 1);
        ASSERT_FALSE(built.Ok());
        EXPECT_THAT(built.ErrorMessage(), HasSubstr(c.message));
        std::vector<std::string> problems;
        EXPECT_FALSE(ValidateContent(problems).Ok());
        EXPECT_THAT(problems, Contains(HasSubstr(c.message)));
    }
}

TEST(SceneSource, BuildIndicesComeFromBuildJson) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["scenes/alpha.json", "scenes/beta.json"]})");
    content.Write("scenes/alpha.json", R"({"name": "Alpha", "objects": [{"name": "A"}]})");
    content.Write("scenes/beta.json", R"({"objects": [{"name": "B"}, {"name": "C"}]})");
    SceneTestContext s(content.Options());
    auto source = MakeContentSceneSource();
    EXPECT_EQ(source->SceneCount(), 2);
    EXPECT_EQ(source->SceneName(0), "Alpha");
    // Without a "name" in the file the scene is called after the file, without folder and
    // extension.
    EXPECT_EQ(source->SceneName(1), "beta");
    auto beta = source->Build(1);
    ASSERT_TRUE(beta.Ok()) << beta.ErrorMessage();
    ASSERT_EQ(beta.Value().size(), 2u);
    EXPECT_EQ(beta.Value()[1]->Name(), "C");
    // beta.json has no render settings, and that gives an empty value rather than an error.
    EXPECT_TRUE(SceneFiles::RenderSettingsOf(1).IsNone());
    // Two scenes have indices 0 and 1, so 2 is the first one outside.
    auto missing = source->Build(2);
    ASSERT_FALSE(missing.Ok());
    EXPECT_THAT(missing.ErrorMessage(), HasSubstr("build index 2 is not in " + Content::Label("build.json")));

    content.Write("build.json", R"({"scenes": ["scenes/a.json", "../b.json"]})");
    // Index 0 is asked for, but the bad path is at index 1: one entry outside the folder spoils
    // the whole list.
    auto refused = MakeContentSceneSource()->Build(0);
    ASSERT_FALSE(refused.Ok());
    EXPECT_THAT(refused.ErrorMessage(),
                HasSubstr("build.json: /scenes/1: content path \"../b.json\" leaves the content folder"));
}

TEST(SceneSource, ALoadOfABuildIndexNotListedNamesTheListAndTheSceneThatAsked) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["scenes/alpha.json", "scenes/beta.json"]})");
    content.Write("scenes/alpha.json", R"({"name": "Alpha", "objects": [{"name": "A"}]})");
    content.Write("scenes/beta.json", R"({"objects": []})");
    SceneTestContext s(content.Options());
    s.UseContentScenes();
    const std::string list = content.root + "/build.json";
    // No scene is running yet, so the message names the list alone, without a scene that asked.
    auto launched = Scenes::LoadNow(5);
    ASSERT_FALSE(launched.Ok());
    EXPECT_EQ(launched.ErrorMessage(), "build index 5 is not in " + list + " (it lists 2 scenes)");
    ASSERT_TRUE(Scenes::LoadNow(0).Ok());
    EXPECT_EQ(Scenes::CurrentLabel(), content.root + "/scenes/alpha.json");

    ::testing::internal::CaptureStderr();
    // Load returns no result to look at, so a failure can only be seen in the log. Capturing has
    // to begin before the requests and the frames that carry them out.
    Scenes::Load(3600000);
    // The same kind of failure below the range. The handle must report it as well as the log.
    auto load = Scenes::LoadAsync(-1);
    s.Frames(2);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(load->Failed());
    // A failed request leaves the running scene in place.
    EXPECT_EQ(Scenes::CurrentIndex(), 0);
    const std::string asker = "scene \"Alpha\" (" + content.root + "/scenes/alpha.json) asked for a scene that cannot load: ";
    EXPECT_THAT(log, HasSubstr(asker + "build index 3600000 is not in " + list + " (it lists 2 scenes)"));
    EXPECT_THAT(log, HasSubstr(asker + "build index -1 is not in " + list));
}

// Puts a sound object in front, so the tested one is at /objects/1 and has "fine" to refer to. It
// also means something has been read before the error, which the count of live objects then
// covers. The text ahead of "more" is 80 characters long, and "more" may hold several objects
// separated by commas.
std::string WithFineObject(const std::string& more) {
    return R"({"objects": [{"id": "fine", "name": "Fine", "components": [{"type": "Guard"}]}, )" + more + "]}";
}

// A second object holding a Guard with these fields.
std::string GuardWith(const std::string& fields) {
    // The fields must not be empty, as a comma precedes them. With 80 characters from
    // WithFineObject and 34 from here, the first field begins at column 115; a change to either
    // text shifts the columns expected below.
    return WithFineObject(R"({"components": [{"type": "Guard", )" + fields + "}]}");
}

// A Guard whose alarm list holds this one entry.
std::string AlarmOf(const std::string& entry) { return GuardWith(R"("onAlarm": [)" + entry + "]"); }

// Gives depth + 1 objects, each inside the one before. Nested(1) is {"name": "deep", "children":
// [{"name": "deep"}]}: the first loop opens a level per turn, the second closes them, and the last
// brace ends the outermost object.
std::string Nested(int depth) {
    std::string text = R"({"name": "deep")";
    for (int i = 0; i < depth; ++i) text += R"(, "children": [{"name": "deep")";
    for (int i = 0; i < depth; ++i) text += "}]";
    return text + "}";
}

// The expected text is only a part of the message. otherFiles holds pairs of path and text, for
// cases whose fault lies in a template.
struct BadCase {
    const char* what;
    std::string scene;
    std::string expected;
    std::vector<std::pair<std::string, std::string>> otherFiles = {};
};

// Each case has one fault, and the message must lead to it. A fault inside a template names the
// template first and then the instance that uses it.
TEST(SceneFiles, BadFilesAreRefusedWithFileAndPlaceAndLeaveNothing) {
    TempContent content;
    // Columns follow from GuardWith: after "speed": the number starts at 124. The nested value
    // also starts at 124 with five levels already open, so its 996th bracket is level 1001, at
    // 1119. The second "health" ends at 135. Nested(300) opens about 600 levels of JSON, under the
    // parser's 1000, so the limit of 256 objects is what stops it. In the last case the newline
    // must appear escaped, so a value cannot start a line of its own in a log.
    const BadCase cases[] = {
        {"broken JSON", R"({"objects": [{"name": "Fine"},]})",
         "scenes/bad.json: line 1, column 31: syntax error while parsing value"},
        {"not a scene", "[1, 2]", "scenes/bad.json: expects a scene object"},
        {"unknown object key", WithFineObject(R"({"name": "X", "positon": [0, 0, 0]})"),
         "scenes/bad.json: /objects/1: \"positon\" is not an object key"},
        {"unknown type", WithFineObject(R"({"components": [{"type": "Gaurd"}]})"),
         "scenes/bad.json: /objects/1/components/0: unknown component type \"Gaurd\""},
        {"unknown field", GuardWith(R"("helth": 3)"), "/objects/1/components/0: Guard has no field \"helth\""},
        {"wrong value type",
         WithFineObject(R"({"children": [{"components": [{"type": "Guard", "health": "three"}]}]})"),
         "scenes/bad.json: /objects/1/children/0/components/0: \"health\" expects an int, got \"three\""},
        {"unknown enum member", GuardWith(R"("mood": "Furious")"),
         "/objects/1/components/0: \"mood\" no member \"Furious\""},
        {"not a reference", GuardWith(R"("partners": [{"ref": "fine"}, 5])"),
         "/objects/1/components/0: \"partners\"[1]: expects a reference"},
        {"dangling id", GuardWith(R"("target": {"ref": "nobody"})"),
         "/objects/1/components/0: \"target\" refers to \"nobody\", but \"nobody\" is neither an id nor a root object"},
        {"dangling path", GuardWith(R"("target": {"ref": "fine/Hand"})"),
         "\"target\" refers to \"fine/Hand\", but \"fine\" has no child \"Hand\""},
        {"missing component", GuardWith(R"("target": {"ref": "fine", "component": "Lamp"})"),
         "\"target\" refers to \"fine\", which has no Lamp"},
        {"reference of the wrong type",
         WithFineObject(R"({"id": "l", "components": [{"type": "Lamp"}]}, )"
                        R"({"components": [{"type": "Guard", "partner": {"ref": "l"}}]})"),
         "/objects/2/components/0: \"partner\" expects a reference to Guard"},
        {"template path leaving the folder", WithFineObject(R"({"template": "../outside.json"})"),
         "scenes/bad.json: /objects/1/template: content path \"../outside.json\" leaves the content folder"},
        {"absolute template value", GuardWith(R"("blood": {"template": "/etc/passwd"})"),
         "\"blood\" refers to a template that cannot be loaded: content path \"/etc/passwd\" is absolute"},
        {"missing template", WithFineObject(R"({"template": "templates/none.json"})"),
         "/objects/1/template: " + content.root + "/templates/none.json: not found"},
        {"unknown event call", AlarmOf(R"({"target": {"ref": "fine"}, "component": "Guard", "call": "Explode"})"),
         "/objects/1/components/0: \"onAlarm\"[0]: \"Explode\" is not an operation of Guard"},
        {"event starting a routine the target lacks",
         AlarmOf(R"({"target": {"ref": "fine"}, "component": "Guard", "call": "StartRoutine", "arg": "Patrol"})"),
         "/objects/1/components/0: \"onAlarm\"[0]: \"Patrol\" is not a routine of Guard"},
        {"event target without the component",
         AlarmOf(R"({"target": {"ref": "fine"}, "component": "Lamp", "call": "Toggle"})"),
         "\"onAlarm\"[0]: the target \"Fine\" has no Lamp"},
        {"event argument of the wrong type",
         AlarmOf(R"({"target": {"ref": "fine"}, "component": "Guard", "call": "Raise", "arg": "loud"})"),
         "\"onAlarm\"[0]: Guard.Raise argument 1 expects a float, got \"loud\""},
        {"event call needing two arguments",
         AlarmOf(R"({"target": {"ref": "fine"}, "component": "Guard", "call": "Shout", "arg": 1})"),
         "\"onAlarm\"[0]: Guard.Shout takes 2 argument(s), got 1"},
        {"broken template",
         WithFineObject(R"({"template": "templates/broken.json"})"),
         "templates/broken.json: /components/0: \"speed\" expects a float, got \"fast\" (in the instance at " +
             content.root + "/scenes/bad.json: /objects/1)",
         {{"templates/broken.json", R"({"name": "B", "components": [{"type": "Guard", "speed": "fast"}]})"}}},
        {"template holding itself",
         WithFineObject(R"({"template": "templates/loop.json"})"),
         "\"templates/loop.json\" holds an instance of itself",
         {{"templates/loop.json", R"({"name": "L", "children": [{"template": "templates/loop.json"}]})"}}},
        {"template value needing itself",
         GuardWith(R"("blood": {"template": "templates/self.json"})"),
         "templates/self.json: needs itself to be built",
         {{"templates/self.json",
           R"({"name": "S", "components": [{"type": "Guard", "blood": {"template": "templates/self.json"}}]})"}}},
        {"override of a missing component",
         WithFineObject(R"({"template": "templates/plain.json", "override": {"Lamp": {"on": 1}}})"),
         "/objects/1/override/Lamp: the instance has no Lamp",
         {{"templates/plain.json", R"({"name": "P"})"}}},
        {"duplicate id", WithFineObject(R"({"id": "fine"})"),
         "/objects/1/id: \"fine\" is already the id of another object in this file"},
        {"unknown layer name", WithFineObject(R"({"layer": "Radar"})"),
         "/objects/1/layer: \"Radar\" is not a layer name in " + content.root + "/layers.json"},
        {"layer out of range", WithFineObject(R"({"layer": 40})"), "/objects/1/layer: expects a layer 0..31, got 40"},
        {"parent inside itself", WithFineObject(R"({"id": "a", "name": "A", "parent": {"ref": "a"}})"),
         "/objects/1/parent: would place \"A\" inside itself"},
        {"objects nested without end", WithFineObject(Nested(300)), "objects nest deeper than 256 levels"},
        {"a number beyond a float", GuardWith(R"("speed": 3.5e38)"),
         "scenes/bad.json: line 1, column 124: the number 3.5e38 is beyond a float's range"},
        {"a value nested without end", GuardWith(R"("title": )" + std::string(5000, '[') + std::string(5000, ']')),
         "scenes/bad.json: line 1, column 1119: nests deeper than 1000 arrays and objects"},
        {"a key given twice", GuardWith(R"("health": 3, "health": 4)"),
         "scenes/bad.json: line 1, column 135: the key \"health\" is given twice"},
        {"a long value in a message", GuardWith(R"("health": ")" + std::string(100000, 'x') + "\"\n"),
         "\"health\" expects an int, got \"xxxxxxxx"},
        {"a newline in a value", GuardWith(R"("health": "3\n[error] forged")"),
         "\"health\" expects an int, got \"3\\n[error] forged\""},
    };

    // One engine serves all cases, so anything a refused file left behind would still be there for
    // the next one.
    SceneTestContext s(content.Options());
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Templates are written before the scene that uses them is built. They stay in the folder
        // for later cases, so each case uses its own file name.
        for (const auto& [path, text] : c.otherFiles) content.Write(path, text);
        content.Write("scenes/bad.json", c.scene);
        // Taken anew for each case, so a leak is blamed on the case that caused it.
        const int before = LiveObjects();
        auto built = BuildSceneFile("scenes/bad.json");
        ASSERT_FALSE(built.Ok());
        EXPECT_THAT(built.ErrorMessage(), HasSubstr(c.expected));
        // The sound first object must be gone too, and so must whatever was built of a template
        // before the fault was found.
        EXPECT_EQ(LiveObjects(), before);
    }
}

}  // namespace
}  // namespace assets_test

/*
 * Tests the scenario language from script text to printed report, mostly through RunScript and the
 * Menu scene. The cases separate three outcomes: a check that holds, a check that fails while the
 * run goes on, and an error that ends the run. Errors found while reading the script stop it
 * before its first command, while errors about objects, fields or arguments appear when their line
 * is reached. Two commands registered here show how a module extends the language. Expected
 * messages contain line numbers, so the order of script lines matters.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "ScenarioFixture.h"
#include "SceneTestContext.h"
#include "platform/core/ScenarioCommands.h"

namespace hg::scenario_test {
namespace {

using ::testing::HasSubstr;

std::string Lines(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\n";
    return out;
}

// The scene holds two Probes with different counts, so :ProbeBase.count == 0 also shows that a
// path without an object name picks the one on Menu, not the one with 42 on Inner.
TEST(ScenarioPaths, FindObjectsComponentsFieldsAndWhatReferencesLeadTo) {
    // Every line holds on the test scene; each names a path rule of the language.
    auto run = RunScript(Lines({
        "start",
        "expect Resume:TestLabel.text == \"Resume\"        # a name finds inactive objects",
        "expect Menu/Panel/Quit:TestLabel.text == \"Quit\"  # Root/Child from a root",
        "expect Twin/Inner:Probe.count == 42              # the root named Twin that has the child",
        "expect :ProbeBase.count == 0                     # a base type finds the derived type",
        "expect :Probe.baseValue == 7                     # base fields through the derived type",
        "expect active :Probe.panel == false              # following a reference field",
        "expect text :Probe.panel/Quit == \"Quit\"          # a path continued after a reference",
        "expect interactable :Probe.buttons[1] == false   # an array element",
        "expect :Probe.scores[2] == 8",
        "expect :Probe.partner.count == 42                # a component reference followed",
        "expect :Probe.partner == Twin/Inner              # a reference against a path",
        "expect Menu:Probe.panel != none",
        "expect text Menu/Panel/Resume == \"Resume\"       # the label on the object",
        "expect interactable Menu/Panel/Resume == true",
        "expect active Twin/Inner == true",
        "expect Menu.activeSelf == true                   # the scene object's own fields",
        "expect :Probe.mood == Angry                      # enumerations by name",
        "expect :Probe.mood == 3                          # or by number",
        "expect :Probe.mood != Calm",
        "expect :Probe.home == [1, 2, 3]",
        "expect :Probe.scores == [3, 5, 8]",
    }));
    EXPECT_TRUE(run.passed) << run.output;
    // Counts the expect lines; start is a command and adds nothing to the total. Adding or
    // removing a check above means changing this number.
    EXPECT_THAT(run.output, HasSubstr("21 passed, 0 failed"));
}

TEST(ScenarioComparisons, EachOperatorHoldsAndFailsWhereItShould) {
    struct Case {
        const char* line;
        bool holds;
    };
    // The ~= rows bracket the tolerance: from 1.5, a gap of 0.00009 passes and one of 0.0002 does
    // not. Comparing a string with 5 is a plain failure, not an error, and a key absent from the
    // store equals none but not 0.
    const Case cases[] = {
        {"expect :Probe.speed == 1.5", true},        {"expect :Probe.speed == 1.5001", false},
        {"expect :Probe.speed ~= 1.50009", true},    {"expect :Probe.speed ~= 1.5002", false},
        {"expect :Probe.speed < 2", true},           {"expect :Probe.speed >= 1.6", false},
        {"expect :Probe.baseValue <= 7", true},      {"expect :Probe.baseValue > 7", false},
        {"expect :Probe.title == \"probe\"", true},  {"expect :Probe.title == \"Probe\"", false},
        {"expect :Probe.ready == true", true},       {"expect :Probe.ready != true", false},
        {"expect :Probe.home ~= [1, 2, 3.00001]", true}, {"expect :Probe.home == [1, 2, 3.1]", false},
        {"expect :Probe.mood == Calm", false},       {"expect :Probe.title == 5", false},
        {"expect prefs Nothing == none", true},      {"expect prefs Nothing == 0", false},
    };
    for (const Case& c : cases) {
        auto run = RunScript("start\n" + std::string(c.line) + "\n");
        if (c.holds) {
            EXPECT_THAT(run.output, HasSubstr("ok line 2:")) << c.line << "\n" << run.output;
        } else {
            EXPECT_THAT(run.output, HasSubstr("FAIL line 2:")) << c.line << "\n" << run.output;
        }
        // One failed check is enough to make the whole run fail.
        EXPECT_EQ(run.passed, c.holds) << c.line;
    }
}

TEST(ScenarioComparisons, AFailureShowsTheLineTheExpectedAndTheActualValue) {
    auto run = RunScript(Lines({"start", "frames 2", "expect :Probe.count == 5", "expect :Probe.mood == Calm"}));
    EXPECT_FALSE(run.passed);
    EXPECT_THAT(run.output, HasSubstr("FAIL line 3: :Probe.count: expected 5, actual 0"));
    EXPECT_THAT(run.output, HasSubstr("FAIL line 4: :Probe.mood: expected Calm, actual Angry"));
    EXPECT_THAT(run.output, HasSubstr("0 passed, 2 failed"));
}

// Later lines build on earlier ones. Add(5) is overwritten by Rename, which sets count to 2.
// CountUp(3) starts from 42, reaches 44 after two frames and finishes at 45 during the wait. That
// wait is 30 frames, giving framesSeen 2 + 30 = 32. The logcount of 0 for "Consent Given" shows
// that whole lines are matched, not parts of them. After load 1, :Probe means Level's Probe, so
// its count is 1 and no longer 2.
TEST(ScenarioCommands, CallSetRoutineAndTimeChangeTheGame) {
    auto run = RunScript(Lines({
        "start",
        "call :Probe.Add(5)",
        "call Menu:Probe.Rename(\"boss\", 2)",
        "expect :Probe.title == \"boss\"",
        "expect :Probe.count == 2",
        "call :Probe.SetMood(Calm)",
        "expect :Probe.mood == Calm",
        "set :Probe.scores[0] = 9",
        "expect :Probe.scores == [9, 5, 8]",
        "routine :Probe.Follow(none)                # none is an argument",
        "expect :Probe.partner == none",
        "set :Probe.partner = Twin/Inner",
        "set :Probe.partner = none",
        "expect :Probe.partner == none",
        "set :Probe.mood = Angry",
        "expect :Probe.mood == 3",
        "set Twin/Inner:Probe.speed = 4",
        "expect Twin/Inner:Probe.speed == 4",
        "routine Twin/Inner:Probe.CountUp(3)",
        "frames 2",
        "expect Twin/Inner:Probe.count == 44",
        "wait 0.5",
        "expect Twin/Inner:Probe.count == 45",
        "expect :Probe.framesSeen == 32              # 2 frames, then 0.5 s of 1/60 s frames",
        "call :Probe.Freeze()",
        "expect timescale == 0",
        "call :Probe.Say(\"Consent Given as False\")",
        "call :Probe.Say(\"Consent Given as False\")",
        "expect log \"Consent Given as False\"",
        "expect logcount \"Consent Given as False\" == 2",
        "expect logcount \"Consent Given\" == 0",
        "load 1",
        "expect scene == 1",
        "expect scene == \"Level\"",
        "expect :Probe.count == 1",
    }));
    EXPECT_TRUE(run.passed) << run.output;
    EXPECT_THAT(run.output, HasSubstr("18 passed, 0 failed"));
}

TEST(ScenarioLaunches, RestartPutsStaticsBackAndKeepsTheStoreWhileFreshEmptiesIt) {
    auto run = RunScript(Lines({
        "fresh",
        "prefs LevelsUnlocked = 3",
        "prefs Volume = 0.5",
        "prefs Name = \"Ann\"",
        "prefs isShowRateUs = false",
        "start",
        "expect Probe.created >= 2",
        "set Probe.created = 10",
        "set Probe.lastMood = Angry",
        "expect Probe.lastMood == Angry",
        "restart",
        "expect Probe.created == 2",
        "expect Probe.lastMood == Calm",
        "expect prefs LevelsUnlocked == 3",
        "expect prefs Volume ~= 0.5",
        "expect prefs Name == \"Ann\"",
        "expect prefs isShowRateUs == 0",
        "fresh",
        "expect prefs LevelsUnlocked == none",
        "prefs Name = none",
        "expect prefs Name == none",
    }));
    // The first check depends on earlier launches in this process only through the
    // snapshot, which is taken before any of them ran: restart is what resets.
    EXPECT_THAT(run.output, HasSubstr("ok line 12:")) << run.output;
    EXPECT_THAT(run.output, HasSubstr("ok line 13:")) << run.output;
    // The stored number survives restart.
    EXPECT_THAT(run.output, HasSubstr("ok line 14:"));
    // A preference written as false is read back as the number 0.
    EXPECT_THAT(run.output, HasSubstr("ok line 17:"));
    // After fresh the key is gone and compares equal to none. The store can be read here although
    // no start has followed.
    EXPECT_THAT(run.output, HasSubstr("ok line 19:"));
    // Assigning none removes a key instead of storing a value.
    EXPECT_THAT(run.output, HasSubstr("ok line 21:"));
}

TEST(ScenarioLaunches, TheStoreOutlivesTheRunAndTheGameQuittingEndsTheLaunch) {
    // Both runs are given this folder. Left empty, the argument would make RunScript create a
    // folder for each, and the second would find no Coins.
    std::string dir = MakeTempDir("hg-scenario");
    auto first = RunScript(Lines({"prefs Coins = 12", "start", "call :Probe.QuitGame()", "frames 5",
                                  "expect quit == true", "frames 1"}),
                           dir);
    // The quit state can still be checked after the game has ended, whereas running another frame
    // is an error.
    EXPECT_THAT(first.output, HasSubstr("ok line 5: quit: expected true, actual true"));
    EXPECT_THAT(first.output, HasSubstr("error line 6 in test.scn: the app is not running: the game quit during line 4"));
    EXPECT_FALSE(first.passed);
    // Reads the preference before start, straight from the store that the first run left behind.
    // The quit flag belongs to a launch, so it is false again.
    auto second = RunScript(Lines({"expect prefs Coins == 12", "start", "expect quit == false"}), dir);
    EXPECT_TRUE(second.passed) << second.output;
}

TEST(ScenarioLaunches, AddressesTheGameOpensAreRecordedAndBlockedOnesAreNot) {
    auto run = RunScript(Lines({
        "start",
        "call :Probe.Open(\"https://example.org/privacy\")",
        "call :Probe.Open(\"javascript:alert(1)\")",
        "expect opened \"https://example.org/privacy\"",
        "expect opened \"javascript:alert(1)\"",
    }));
    EXPECT_THAT(run.output, HasSubstr("ok line 4:"));
    EXPECT_THAT(run.output,
                HasSubstr("FAIL line 5: opened \"javascript:alert(1)\": expected opened, actual opened "
                          "\"https://example.org/privacy\""));
}

TEST(ScenarioErrors, AnErrorNamesItsLineAndEndsTheRun) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Messages differ by the step that fails: finding the root, then the child, the component, the
    // field and the index. The last valid index of scores is 2, so 3 is refused. Wrong argument
    // counts and types are reported before the method or routine is entered.
    const Case cases[] = {
        {"expect Nobody.activeSelf == true", "no object named \"Nobody\""},
        {"expect Menu/Nothing:Probe.count == 1", "no object \"Menu/Nothing\""},
        {"expect Nowhere/Panel:Probe.count == 1", "no root object named \"Nowhere\""},
        {"expect Menu:TestToggle.interactable == true", "\"Menu\" has no TestToggle component"},
        {"expect :Probe.missing == 1", "Probe has no field \"missing\""},
        {"expect :Probe.scores[3] == 1", "index 3 is out of range: \":Probe.scores\" has 3 entries"},
        {"expect :Probe.count.more == 1", "\":Probe.count\" is a value (0), not an object"},
        {"call :Probe.Jump()", "Probe has no operation \"Jump\""},
        {"call :Probe.CountUp(1)", "Probe has no operation \"CountUp\" (it is a routine: use routine)"},
        {"call :Probe.Add()", "Probe.Add takes 1 argument(s), got 0"},
        {"call :Probe.Add(\"five\")", "Probe.Add argument 1 expects an int, got \"five\""},
        {"routine :Probe.Add(1)", "Probe has no routine \"Add\""},
        {"routine :Probe.CountUp(\"two\")", "Probe.CountUp argument 1 expects an int, got \"two\""},
        {"routine :Probe.CountUp(Angry)", "Probe.CountUp argument 1 expects an int, got \"Angry\""},
        {"routine :Probe.CountUp()", "Probe.CountUp takes 1 argument(s), got 0"},
        {"routine :Probe.Follow(5)", "Probe.Follow argument 1 expects a reference, got 5"},
        {"set :Probe.count = \"many\"", "\":Probe.count\":"},
        {"set :Probe.mood = Grumpy", "no member \"Grumpy\" in Mood"},
        {"expect :Probe.mood == Grumpy", "no member \"Grumpy\" in Mood"},
        {"expect :Probe.title == probe", "\"probe\" is not a value (strings take quotes)"},
        {"expect text Twin == \"x\"", "\"Twin\" has no label"},
        {"expect :Probe.title < true", "< compares numbers or strings"},
        {"start", "the app is already running"},
        {"load 3600000", "build index 3600000 is not in the test's code scenes"},
    };
    for (const Case& c : cases) {
        auto run = RunScript("start\n" + std::string(c.line) + "\nexpect scene == 0\n");
        EXPECT_FALSE(run.passed) << c.line;
        EXPECT_THAT(run.output, HasSubstr("error line 2 in test.scn: " + std::string(c.message)))
            << c.line << "\n" << run.output;
        EXPECT_THAT(run.output, ::testing::Not(HasSubstr("line 3"))) << "the run ends at the error";
        // An error counts as one failure in the totals, although no check was completed.
        EXPECT_THAT(run.output, HasSubstr("0 passed, 1 failed")) << c.line;
    }
}

// The bad line comes last, after a start and a check that would pass. Nothing may be printed for
// that check, which shows that the whole script is parsed before its first command runs.
TEST(ScenarioErrors, SyntaxErrorsNameTheirLinesAndNothingRuns) {
    struct Case {
        const char* line;
        const char* message;
    };
    // A type name is looked up during parsing, so Ghost is refused here, while an unknown object
    // or field waits until its line runs. The control byte inside "expect" has to appear escaped
    // in the message rather than reach the output raw.
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"ex\x1bpect 1", "unknown command \"ex\\x1bpect\""},
        {"frames many", "frames needs a number of frames, got \"many\""},
        {"load -1", "load needs a build index"},
        {"wait", "wait needs seconds"},
        {"start now", "start takes nothing after it"},
        {"call :Probe.Add(1", "the arguments are not closed with )"},
        {"call :Probe(1)", "call needs Path.Name(arguments)"},
        {"call :Probe.Add(1, 2, 3)", "operations take at most two arguments"},
        {"expect :Probe.count = 1", "\"=\" is not a comparison"},
        {"expect :Probe.count", "expected a comparison"},
        {"expect :Probe.count ==", "the expected value is missing"},
        {"expect :Ghost.count == 1", "unknown type \"Ghost\""},
        {"expect :Probe.title == \"open", "a string is not closed"},
        {"expect active Menu == 1", "active compares with true or false"},
        {"expect log Consent", "expect log needs a \"quoted line\""},
        {"prefs Level = many", "prefs values are numbers"},
        {"set :Probe.count == 1", "set takes a single ="},
        {"click Menu", "click is not available yet"},
        {"expect event LevelProgression Pause Level1", "expect event is not available yet"},
    };
    const std::string longWord(5000, 'w');
    // Case keeps bare pointers, so this string and the expected message must outlive the loop that
    // reads them.
    const std::string longLine = longWord + " 1";
    // A word of 5000 letters is quoted as its first 60 followed by dots, which keeps a message
    // short whatever the script contains.
    const std::string shortened = "unknown command \"" + std::string(60, 'w') + "...\"";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({longLine.c_str(), shortened.c_str()});
    for (const Case& c : all) {
        auto run = RunScript("# a comment line\nstart\nexpect scene == 0\n" + std::string(c.line) + "\n");
        EXPECT_FALSE(run.passed) << c.line;
        EXPECT_THAT(run.output, HasSubstr("error line 4 in test.scn: " + std::string(c.message)))
            << c.line << "\n" << run.output;
        EXPECT_THAT(run.output, ::testing::Not(HasSubstr("ok line 3"))) << "nothing runs";
    }
}

TEST(ScenarioScripts, LinesEndAtLfCrlfOrCrAndAByteOrderMarkIsSkipped) {
    struct Case {
        const char* what;
        std::string script;
    };
    // The byte-order mark row also leaves out the final newline, so the last line has to run
    // without one. The last row mixes blank lines of the different kinds ahead of the first
    // command.
    const Case cases[] = {
        {"LF", "start\nexpect scene == 0\n"},
        {"CRLF", "start\r\nexpect scene == 0\r\n"},
        {"CR", "start\rexpect scene == 0\r"},
        {"a byte-order mark", "\xEF\xBB\xBFstart\nexpect scene == 0"},
        {"blank lines of each kind", "\r\n\r\rstart\n\nexpect scene == 0\r"},
    };
    for (const Case& c : cases) {
        auto run = RunScript(c.script);
        EXPECT_TRUE(run.passed) << c.what << "\n" << run.output;
        EXPECT_THAT(run.output, HasSubstr("1 passed, 0 failed")) << c.what;
    }
    auto mixed = RunScript("start\r\nexpect scene == 0\rexpect scene == 5\n");
    EXPECT_THAT(mixed.output, HasSubstr("FAIL line 3:")) << "each ending counts one line";
}

// Each script is refused as a whole, so the totals show one failure and no passed check.
TEST(ScenarioScripts, AScriptThatCannotBeRunWhollyFailsBeforeAnythingRuns) {
    struct Case {
        const char* what;
        std::string script;
        const char* error;
    };
    // Far deeper than the allowed 16 levels. The parser has to stop at the limit and not follow
    // the brackets to the end.
    const std::string deepList = std::string(40000, '[') + std::string(40000, ']');
    const Case cases[] = {
        {"empty", "", "error line 1 in test.scn: the scenario has no commands"},
        {"comments only, CR endings", "# one\r# two\r", "error line 3 in test.scn: the scenario has no commands"},
        {"lists 40,000 deep", "start\nset :Probe.scores = " + deepList + "\n",
         "error line 2 in test.scn: lists nest deeper than 16"},
        {"more game time than the limit", "start\nframes 60\nwait 3599\nwait 1\n",
         "error line 4 in test.scn: the scenario asks for more than 3600 s of game time"},
    };
    for (const Case& c : cases) {
        auto run = RunScript(c.script);
        EXPECT_FALSE(run.passed) << c.what;
        EXPECT_THAT(run.output, HasSubstr(c.error)) << c.what << "\n" << run.output;
        EXPECT_THAT(run.output, HasSubstr("0 passed, 1 failed")) << c.what;
    }
    // The first entry brings the nesting to four levels. Only the depth message is ruled out here;
    // whether the comparison holds is not asserted.
    auto nested = RunScript("start\nexpect :Probe.home ~= [[[[1]]], 2, 3]\n");
    EXPECT_THAT(nested.output, ::testing::Not(HasSubstr("nest deeper"))) << "a few levels are fine";
}

// Preferences and static fields exist without a launched app, but the current scene does not. The
// message differs from the one given after the game has quit, so a reader can tell the two apart.
TEST(ScenarioErrors, EngineChecksBeforeStartSayToStartFirstButStoreAndStaticsWork) {
    auto run = RunScript(Lines({"prefs A = 1", "expect prefs A == 1", "expect Probe.lastMood == Calm",
                                "expect scene == 0"}));
    EXPECT_THAT(run.output, HasSubstr("ok line 2:"));
    EXPECT_THAT(run.output, HasSubstr("ok line 3:"));
    EXPECT_THAT(run.output, HasSubstr("error line 4 in test.scn: the app is not running: start it first"));
}

// Commands and expect forms a module adds, as the input and analytics modules do.
const ScenarioCommandRegistrar kPoke("poke", [](std::string_view rest, ScenarioContext& context)
                                                 -> Result<std::optional<ScenarioCheck>> {
    // The text after the command word is the path to resolve. A failed lookup is passed on
    // unchanged and becomes the error for that script line.
    auto target = context.Resolve(rest);
    if (!target) return target.GetError();
    // A path can lead to something other than a Probe; the cast then gives null, and the command
    // reports it instead of using the pointer.
    auto* probe = dynamic_cast<Probe*>(target.Value());
    if (!probe) return Error{"poke needs a Probe"};
    probe->count += 100;
    // Advances the game from inside a command, which is what moves the frame count from 0 to 1 in
    // the test below.
    context.RunFrames(1);
    // An empty optional means that the command succeeded and has no check to report.
    return std::optional<ScenarioCheck>();
});
// The registered name has two words, so it adds a form of expect and not a new command.
const ScenarioCommandRegistrar kPoked("expect framecount", [](std::string_view rest, ScenarioContext&)
                                                               -> Result<std::optional<ScenarioCheck>> {
    // The comparison is made on text: "1" matches frame 1, while "01" would not.
    std::string expected(rest);
    std::string actual = std::to_string(Time::FrameCount());
    return std::optional<ScenarioCheck>(ScenarioCheck{expected == actual, expected, actual});
});

TEST(ScenarioModules, ModuleCommandsResolvePathsAndRunFramesAndTheirChecksReport) {
    auto run = RunScript(Lines({"start", "poke Twin/Inner:Probe", "expect Twin/Inner:Probe.count == 142",
                                "expect framecount 1", "expect framecount 5", "poke Nobody"}));
    EXPECT_THAT(run.output, HasSubstr("ok line 3:"));
    EXPECT_THAT(run.output, HasSubstr("ok line 4: framecount 1: expected 1, actual 1"));
    EXPECT_THAT(run.output, HasSubstr("FAIL line 5: framecount 5: expected 5, actual 1"));
    EXPECT_THAT(run.output, HasSubstr("error line 6 in test.scn: no object named \"Nobody\""));
}

TEST(ScenarioOutput, TwoRunsOfOneScriptPrintTheSame) {
    // Includes a routine, a wait, a restart and a check that fails on purpose, since title is
    // "probe" and not "x". The text of a failure is thereby compared too. One second is 60 frames,
    // and restart brings a new Probe with framesSeen back at 0.
    std::string script = Lines({"start", "routine :Probe.CountUp(2)", "wait 1", "expect :Probe.count == 2",
                                "expect :Probe.framesSeen == 60", "expect :Probe.partner.title == \"x\"",
                                "restart", "expect :Probe.framesSeen == 0"});
    auto first = RunScript(script);
    auto second = RunScript(script);
    // The runs use separate data folders, so this would fail if a folder name or another value
    // that varies by run were printed.
    EXPECT_EQ(first.output, second.output);
    EXPECT_THAT(first.output, HasSubstr("3 passed, 1 failed"));
}

}  // namespace
}  // namespace hg::scenario_test

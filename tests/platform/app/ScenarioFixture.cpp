/*
 * Supplies the game that scenario tests drive: type descriptions that make the test components
 * reachable from script text, two scenes built in code, and a helper that runs one script.
 * RunScript builds an App whose scene source comes from MakeTestScenes, hands it to a
 * ScenarioRunner, and collects the printed text with the pass flag. Scripts then reach fields,
 * methods, routines and statics by the names registered in the Describe functions.
 */
#include "ScenarioFixture.h"

#include <sstream>

#include "SceneTestContext.h"
#include "platform/app/App.h"
#include "platform/app/Application.h"
#include "platform/app/ScenarioRunner.h"

namespace hg::scenario_test {

int Probe::created = 0;
// SetMood changes an instance's mood and leaves this static alone, so a script that wants another
// value here sets it through the "lastMood" entry.
Mood Probe::lastMood = Mood::Calm;

void ProbeBase::Describe(TypeInfo<ProbeBase>& t) {
    t.base<Behaviour>().field("baseValue", &ProbeBase::baseValue);
}

// The strings are the names scripts use, so renaming one breaks scripts even when the C++ member
// keeps its name. Methods and routines are listed separately, and call refuses a routine just as
// routine refuses a method.
void Probe::Describe(TypeInfo<Probe>& t) {
    t.base<ProbeBase>()
        .field("count", &Probe::count)
        .field("framesSeen", &Probe::framesSeen)
        .field("speed", &Probe::speed)
        .field("title", &Probe::title)
        .field("ready", &Probe::ready)
        .field("mood", &Probe::mood)
        .field("home", &Probe::home)
        .field("panel", &Probe::panel)
        .field("partner", &Probe::partner)
        .field("buttons", &Probe::buttons)
        .field("scores", &Probe::scores)
        .method("Add", &Probe::Add)
        .method("Rename", &Probe::Rename)
        .method("SetMood", &Probe::SetMood)
        .method("QuitGame", &Probe::QuitGame)
        .method("Open", &Probe::Open)
        .method("Say", &Probe::Say)
        .method("Freeze", &Probe::Freeze)
        .routine("CountUp", &Probe::CountUp)
        .routine("Follow", &Probe::Follow)
        .staticField("created", &Probe::created)
        .staticField("lastMood", &Probe::lastMood);
}

void Probe::QuitGame() { Application::Quit(); }

void Probe::Open(std::string address) { Application::OpenURL(address); }

// The wait comes before the increment, so a frame must pass before the first count. From 42,
// CountUp(3) gives 44 after two frames and 45 after the third; zero or a negative number ends
// without waiting.
Routine Probe::CountUp(int times) {
    for (int i = 0; i < times; ++i) {
        co_await Wait::NextFrame{};
        ++count;
    }
}

void TestLabel::Describe(TypeInfo<TestLabel>& t) { t.base<Component>().field("text", &TestLabel::text); }

void TestToggle::Describe(TypeInfo<TestToggle>& t) {
    t.base<Component>().field("interactable", &TestToggle::interactable);
}

// The base is registered as well, which lets a path such as :ProbeBase find a Probe.
HG_REGISTER_TYPE(ProbeBase)
HG_REGISTER_TYPE(Probe)
HG_REGISTER_TYPE(TestLabel)
HG_REGISTER_TYPE(TestToggle)

namespace {

// The childless first Twin forces Twin/Inner to be resolved by looking for the child, and Quit
// takes its toggle before its label, the reverse of Resume, so lookups face both component orders.
void BuildMenu() {
    SceneObject& menu = BuildAsleep("Menu");
    Probe& probe = menu.Add<Probe>();
    SceneObject& panel = BuildAsleep("Panel", &menu, false);
    SceneObject& resume = BuildAsleep("Resume", &panel);
    resume.Add<TestLabel>().text = "Resume";
    resume.Add<TestToggle>().interactable = true;
    SceneObject& quit = BuildAsleep("Quit", &panel);
    quit.Add<TestToggle>().interactable = false;
    quit.Add<TestLabel>().text = "Quit";
    BuildAsleep("Twin");
    SceneObject& secondTwin = BuildAsleep("Twin");
    SceneObject& inner = BuildAsleep("Inner", &secondTwin);
    Probe& innerProbe = inner.Add<Probe>();
    innerProbe.count = 42;
    // References are filled in last because their targets have to exist first.
    probe.panel = Ref<SceneObject>(panel);
    probe.buttons = {Ref<SceneObject>(resume), Ref<SceneObject>(quit)};
    probe.scores = {3, 5, 8};
    probe.partner = Ref<Probe>(innerProbe);
}

void BuildLevel() { BuildAsleep("Level").Add<Probe>().count = 1; }

}  // namespace

std::unique_ptr<EngineAccess::SceneSource> MakeTestScenes() {
    // List order gives the build index: Menu is 0 and Level is 1.
    return MakeCodeScenes({{"Menu", BuildMenu}, {"Level", BuildLevel}});
}

ScenarioRun RunScript(const std::string& script, const std::string& dataDir, const std::string& contentDir) {
    LaunchOptions options;
    options.contentDir = contentDir;
    options.dataDir = dataDir.empty() ? MakeTempDir("hg-scenario") : dataDir;
    // A factory is passed instead of one ready source, so a further call yields a new one.
    options.sceneSource = [] { return MakeTestScenes(); };
    App app(options);
    std::ostringstream out;
    ScenarioRunner runner(app, out);
    bool passed = runner.Run(script, "test.scn");
    return {out.str(), passed};
}

}  // namespace hg::scenario_test

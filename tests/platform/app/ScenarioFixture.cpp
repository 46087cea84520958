#include "ScenarioFixture.h"

#include <sstream>

#include "SceneTestContext.h"
#include "platform/app/App.h"
#include "platform/app/Application.h"
#include "platform/app/ScenarioRunner.h"
#include "platform/core/EngineAccess.h"

namespace hg::scenario_test {

int Probe::created = 0;
Mood Probe::lastMood = Mood::Calm;

void ProbeBase::Describe(TypeInfo<ProbeBase>& t) {
    t.base<Behaviour>().field("baseValue", &ProbeBase::baseValue);
}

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

HG_REGISTER_TYPE(ProbeBase)
HG_REGISTER_TYPE(Probe)
HG_REGISTER_TYPE(TestLabel)
HG_REGISTER_TYPE(TestToggle)

namespace {

struct TestScenes final : EngineAccess::SceneSource {
    int SceneCount() const override { return 2; }
    std::string SceneName(int index) const override { return index == 0 ? "Menu" : "Level"; }

    Result<std::vector<SceneObject*>> Build(int index) override {
        if (index == 1) {
            SceneObject& level = EngineAccess::CreateAsleep("Level", nullptr);
            level.Add<Probe>().count = 1;
            return std::vector<SceneObject*>{&level};
        }
        SceneObject& menu = EngineAccess::CreateAsleep("Menu", nullptr);
        Probe& probe = menu.Add<Probe>();
        SceneObject& panel = EngineAccess::CreateAsleep("Panel", &menu);
        EngineAccess::SetActiveSelfAsleep(panel, false);
        SceneObject& resume = EngineAccess::CreateAsleep("Resume", &panel);
        resume.Add<TestLabel>().text = "Resume";
        resume.Add<TestToggle>().interactable = true;
        SceneObject& quit = EngineAccess::CreateAsleep("Quit", &panel);
        quit.Add<TestToggle>().interactable = false;
        quit.Add<TestLabel>().text = "Quit";
        SceneObject& firstTwin = EngineAccess::CreateAsleep("Twin", nullptr);
        SceneObject& secondTwin = EngineAccess::CreateAsleep("Twin", nullptr);
        SceneObject& inner = EngineAccess::CreateAsleep("Inner", &secondTwin);
        Probe& innerProbe = inner.Add<Probe>();
        innerProbe.count = 42;
        probe.panel = Ref<SceneObject>(panel);
        probe.buttons = {Ref<SceneObject>(resume), Ref<SceneObject>(quit)};
        probe.scores = {3, 5, 8};
        probe.partner = Ref<Probe>(innerProbe);
        return std::vector<SceneObject*>{&menu, &firstTwin, &secondTwin};
    }
};

}  // namespace

std::unique_ptr<EngineAccess::SceneSource> MakeTestScenes() { return std::make_unique<TestScenes>(); }

ScenarioRun RunScript(const std::string& script, const std::string& dataDir) {
    LaunchOptions options;
    options.dataDir = dataDir.empty() ? MakeTempDir("hg-scenario") : dataDir;
    options.sceneSource = [] { return MakeTestScenes(); };
    App app(options);
    std::ostringstream out;
    ScenarioRunner runner(app, out);
    bool passed = runner.Run(script, "test.scn");
    return {out.str(), passed};
}

}  // namespace hg::scenario_test

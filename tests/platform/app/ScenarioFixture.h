#pragma once
// A small game for the scenario runner's tests: two scenes built in code from test-only
// component types, run through the real App, engine and store.
#include <string>

#include "platform/core/Core.h"
#include "CodeSceneSource.h"

namespace hg {
enum class Mood { Calm = 0, Angry = 3 };
HG_ENUM_NAMES(Mood, {"Calm", 0}, {"Angry", 3})
}  // namespace hg

namespace hg::scenario_test {

class ProbeBase : public Behaviour {
public:
    int baseValue = 7;
    static void Describe(TypeInfo<ProbeBase>& t);
};

class Probe final : public ProbeBase {
public:
    int count = 0;
    int framesSeen = 0;
    float speed = 1.5f;
    std::string title = "probe";
    bool ready = true;
    Mood mood = Mood::Angry;
    Vec3 home{1, 2, 3};
    Ref<SceneObject> panel;
    Ref<Probe> partner;
    std::vector<Ref<SceneObject>> buttons;
    std::vector<int> scores;

    static int created;  // OnCreate calls since the statics were last put back
    static Mood lastMood;

    void OnCreate() override { ++created; }
    void OnFrame() override { ++framesSeen; }
    void Add(int n) { count += n; }
    void Rename(std::string newTitle, int n) {
        title = std::move(newTitle);
        count = n;
    }
    void SetMood(Mood m) { mood = m; }
    void QuitGame();
    void Open(std::string address);
    void Say(std::string line) { DebugLog(line); }
    void Freeze() { Time::SetTimeScale(0); }
    Routine CountUp(int times);
    Routine Follow(Ref<Probe> other) {
        partner = other;
        co_return;
    }

    static void Describe(TypeInfo<Probe>& t);
};

class TestLabel final : public Component {
public:
    std::string text;
    static void Describe(TypeInfo<TestLabel>& t);
};

class TestToggle final : public Component {
public:
    bool interactable = true;
    static void Describe(TypeInfo<TestToggle>& t);
};

// Scene 0 "Menu":
//   Menu [Probe: panel -> Menu/Panel, buttons -> [Resume, Quit], scores [3, 5, 8],
//         partner -> Twin/Inner's Probe]
//     Panel (inactive)
//       Resume [TestLabel "Resume", TestToggle true]
//       Quit   [TestToggle false, TestLabel "Quit"]
//   Twin                       (a root without children)
//   Twin
//     Inner [Probe count 42]
// Scene 1 "Level":
//   Level [Probe count 1]
std::unique_ptr<EngineAccess::SceneSource> MakeTestScenes();

// Runs `script` in a fresh data folder (or `dataDir`), reading `contentDir` when one is
// given; the output and whether it passed.
struct ScenarioRun {
    std::string output;
    bool passed = false;
};
ScenarioRun RunScript(const std::string& script, const std::string& dataDir = {},
                      const std::string& contentDir = {});

}  // namespace hg::scenario_test

/*
 * Runs FramePlanProblems over two registered subsystem types and a table of frame plans. The
 * registered side takes its phases from what Drawer and Listener override, while the plan side
 * states them by hand, so each case sets up one kind of agreement or disagreement between the two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/internal/EngineImpl.h"

namespace hg {
namespace {

// The bodies are empty because only the act of overriding counts: this type reports Render and Gui
// without either being called.
class Drawer final : public Subsystem {
public:
    void Render() override {}
    void Gui() override {}
};

class Listener final : public Subsystem {
public:
    void PollInput() override {}
};

// Builds a registration record from the type alone, so no subsystem is constructed or started.
template <class T>
SubsystemType TypeOf(std::string_view name) {
    return {name, &detail::kTypeKey<T>, detail::OverriddenPhases<T>(), {}};
}

TEST(FramePlan, NamesEverySubsystemThatDisagreesWithThePlan) {
    const std::vector<SubsystemType> registered = {TypeOf<Drawer>("Drawer"), TypeOf<Listener>("Listener")};
    struct Case {
        const char* what;
        std::vector<FramePlanRow> plan;
        std::vector<std::string> problems;
    };
    const Case kCases[] = {
        {"agrees", {{"Drawer", Phase::Render | Phase::Gui}, {"Listener", Phase::PollInput}}, {}},
        {"a row for a module this program does not link",
         {{"Window", Phase::PollInput}, {"Drawer", Phase::Render | Phase::Gui}, {"Listener", Phase::PollInput}},
         {}},
        {"missing", {{"Drawer", Phase::Render | Phase::Gui}}, {"Listener is not in the frame plan"}},
        {"an overridden phase left out",
         {{"Drawer", Phase::Render}, {"Listener", Phase::PollInput}},
         {"Drawer overrides Gui, which its frame plan row leaves out"}},
        {"a phase planned but not overridden",
         {{"Drawer", Phase::Render | Phase::Gui | Phase::FinishFrame}, {"Listener", Phase::PollInput | Phase::SceneLoaded}},
         {"Drawer is planned for FinishFrame but does not override it",
          "Listener is planned for SceneLoaded but does not override it"}},
        {"named twice",
         {{"Listener", Phase::PollInput}, {"Drawer", Phase::Render | Phase::Gui}, {"Listener", Phase::PollInput}},
         {"the frame plan names Listener twice"}},
    };
    // The whole vector is compared, so wording, number and order of the problems all matter. An
    // empty list means the plan is accepted, as it is when a row names an unregistered module.
    for (const Case& c : kCases) EXPECT_EQ(FramePlanProblems(registered, c.plan), c.problems) << c.what;
}

}  // namespace
}  // namespace hg

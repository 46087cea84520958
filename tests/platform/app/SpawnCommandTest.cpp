/*
 * Tests the spawn command, which copies a JSON template from the content folder into the running
 * scene under a new name, position and optional yaw. Each test writes its template into a
 * temporary content folder and passes that folder to RunScript. One test follows two copies from
 * creation through their first frames, the other checks the message for each kind of malformed
 * line.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "ScenarioFixture.h"
#include "TempContent.h"

namespace hg::scenario_test {
namespace {

using ::testing::HasSubstr;

constexpr const char* kCrate = R"({ "name": "Crate", "components": [ { "type": "Probe", "count": 3 } ] })";

// The values come from the template (count 3), from the spawn line (position and yaw) or, where
// yaw is omitted, from the default of 0. framesSeen is 0 right after spawning because spawn runs
// no frame, and becomes 2 after two.
TEST(SpawnCommand, CopiesATemplateIntoTheRunningSceneAsANamedRootThatWakesAsACopyDoes) {
    TempContent content;
    content.Write("templates/crate.json", kCrate);
    const int createdBefore = Probe::created;
    auto run = RunScript(
        "start\n"
        "spawn templates/crate.json as Box1 at [1, 2, 3] yaw 90\n"
        "spawn templates/crate.json as Box2 at [-4.5, 0, 0]\n"
        "expect Box1:Probe.count == 3\n"
        "expect Box1:Probe.framesSeen == 0\n"
        "expect Box1:Transform.position ~= [1, 2, 3]\n"
        "expect Box1:Transform.eulerAngles ~= [0, 90, 0]\n"
        "expect Box2:Transform.eulerAngles ~= [0, 0, 0]\n"
        "frames 2\n"
        "expect Box1:Probe.framesSeen == 2\n"
        "expect Box2:Probe.count == 3\n"
        "expect Crate:Probe.count == 3\n",
        {}, content.root);
    // The copies go by their new names only: no object named after the template is left.
    EXPECT_FALSE(run.passed);
    EXPECT_THAT(run.output, HasSubstr("7 passed, 1 failed")) << run.output;
    EXPECT_THAT(run.output, HasSubstr("error line 12 in test.scn: no object named \"Crate\"")) << run.output;
    EXPECT_GE(Probe::created - createdBefore, 2);
}

TEST(SpawnCommand, ABadLineNamesWhatIsWrong) {
    TempContent content;
    content.Write("templates/crate.json", kCrate);
    struct Case {
        const char* line;
        const char* message;
    };
    // Two spaces after "as" leave the name empty. For the two file cases just the path prefix is
    // compared, so the reason after it may change freely.
    const Case cases[] = {
        {"spawn templates/crate.json at [1, 2, 3]", "spawn needs \"<template path> as <Name> at [x, y, z]\""},
        {"spawn templates/crate.json as  at [1, 2, 3]", "spawn needs"},
        {"spawn templates/crate.json as Box at [1, 2]", "spawn: the position needs [x, y, z], got \"[1, 2]\""},
        {"spawn templates/crate.json as Box at [1, 2, 3] yaw east", "spawn: yaw needs degrees, got \"east\""},
        {"spawn templates/missing.json as Box at [0, 0, 0]", "spawn templates/missing.json: "},
        {"spawn ../crate.json as Box at [0, 0, 0]", "spawn ../crate.json: "},
    };
    for (const Case& c : cases) {
        auto run = RunScript("start\n" + std::string(c.line) + "\nexpect scene == 0\n", {}, content.root);
        EXPECT_FALSE(run.passed) << c.line;
        EXPECT_THAT(run.output, HasSubstr("error line 2 in test.scn: " + std::string(c.message)))
            << c.line << "\n" << run.output;
    }
}

}  // namespace
}  // namespace hg::scenario_test

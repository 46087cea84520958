/*
 * Runs ValidateContent over small content folders and compares its report entry by entry, in
 * order. The two checks register themselves at namespace scope, so they are in force for each test
 * here, not just the one that provokes them. A test writes its files through TempContent, starts a
 * SceneTestContext on that folder and then reads the problems and, with the longer overload, the
 * warnings. The returned result only sums up; the details are in the lists.
 */
#include "platform/assets/ContentChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AssetsTestSupport.h"

namespace assets_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The rule of the kind game modules add: a patrolling guard needs somewhere to go.
const ContentTypeCheckRegistrar kPatrolCheck("Guard", [](const Component& c, std::vector<std::string>& problems) {
    // The cast is unchecked: it holds because the registrar names the type "Guard", so the name
    // and the class must change together.
    const auto& guard = static_cast<const Guard&>(c);
    if (guard.title == "patrol" && guard.patrol.points.size() < 2) {
        // Only the bare finding goes in; the report puts the file, the place and the type name in
        // front of it.
        problems.push_back("\"patrol\" has " + std::to_string(guard.patrol.points.size()) + " points, needs 2");
    }
});

const ContentCheckRegistrar kNotesCheck("notes", [](std::vector<std::string>& problems) {
    // No component is handed in here, so the check has to label its file itself. It stays silent
    // unless a test writes notes/flagged.json.
    if (Content::Exists("notes/flagged.json")) problems.push_back(Content::Label("notes/flagged.json") + ": flagged");
});

TEST(ContentValidator, ReportsEveryBrokenFileAndWhatTheChecksFind) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["scenes/good.json", "scenes/bad.json", "scenes/missing.json"]})");
    content.Write("scenes/good.json", R"({"objects": [
        {"name": "Walker", "components": [{"type": "Guard", "title": "patrol"}]},
        {"template": "templates/patroller.json"}]})");
    content.Write("scenes/bad.json", R"({"objects": [{"components": [{"type": "Gaurd"}]}]})");
    // One point is still too few, and it is reported twice: through the instance in good.json and
    // again when the template is checked by itself.
    content.Write("templates/patroller.json", R"({"name": "P", "components": [{"type": "Guard", "title": "patrol",
        "patrol": {"points": [[0, 0, 0]]}}]})");
    // No scene uses this template, yet it must be built and reported. A bool is not taken for an
    // int.
    content.Write("templates/broken.json", R"({"name": "B", "components": [{"type": "Lamp", "on": true}]})");
    content.Write("notes/flagged.json", "{}");
    SceneTestContext s(content.Options());
    // Counted once the context is up, so that objects the engine itself holds do not blur the
    // comparison at the end.
    const int before = LiveObjects();

    std::vector<std::string> problems;
    auto result = ValidateContent(problems);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.ErrorMessage(), "7 problems in the content");
    const std::string at = content.root + "/";
    // The order is part of the test: listed scenes in build order, then templates by path, then
    // the findings of the content-wide check.
    EXPECT_THAT(
        problems,
        ElementsAre(at + "scenes/good.json: /objects/0/components/0: Guard: \"patrol\" has 0 points, needs 2",
                    at + "templates/patroller.json: /components/0: Guard: \"patrol\" has 1 points, needs 2 "
                    "(in the instance at " + at + "scenes/good.json: /objects/1)",
                    HasSubstr(at + "scenes/bad.json: /objects/0/components/0: unknown component type"),
                    at + "scenes/missing.json: not found (listed in " + at + "build.json: /scenes/2)",
                    HasSubstr(at + "templates/broken.json: /components/0: \"on\" expects an int, got true"),
                    at + "templates/patroller.json: /components/0: Guard: \"patrol\" has 1 points, needs 2",
                    at + "notes/flagged.json: flagged"));
    EXPECT_EQ(LiveObjects(), before);
}

TEST(ContentValidator, CleanContentPasses) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["scenes/good.json"]})");
    content.Write("scenes/good.json", R"({"objects": [{"template": "templates/lamp.json", "name": "L"}]})");
    content.Write("templates/lamp.json", R"({"name": "Lamp", "components": [{"type": "Lamp", "on": 1}]})");
    std::vector<std::string> problems;
    EXPECT_FALSE(ValidateContent(problems).Ok());  // no engine to build into
    // Drops whatever the failed call left, so the emptiness check below speaks for the second call
    // alone.
    problems.clear();

    SceneTestContext s(content.Options());
    auto result = ValidateContent(problems);
    EXPECT_TRUE(result.Ok()) << result.ErrorMessage();
    EXPECT_THAT(problems, IsEmpty());
}

TEST(ContentValidator, ChecksScenesOutsideTheBuildListAndNamesFilesNothingUses) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["scenes/start.json"]})");
    content.Write("scenes/start.json", R"({"objects": [{"template": "templates/lamp.json", "name": "L"},
        {"name": "Singer", "components": [{"type": "Guard", "title": "audio/theme.ogg"}]}]})");
    content.Write("scenes/spare.json", R"({"objects": [{"components": [{"type": "Lamp", "on": "yes"}]}]})");
    // The title reaches lamp.png by a detour through "..", and that does not count as a use: the
    // picture is among the warnings below.
    content.Write("templates/lamp.json", R"({"name": "Lamp", "components": [{"type": "Lamp", "on": 1},
        {"type": "Guard", "title": "textures/../textures/lamp.png"}]})");
    content.Write("templates/spare.json", R"({"name": "Spare", "components": [{"type": "Lamp", "on": 0}]})");
    // A path in a plain JSON file does count as a use, so icon.png draws no warning.
    content.Write("config/game.json", R"({"icon": "textures/icon.png"})");
    content.Write("notes/broken.json", R"({"a": )");
    for (const char* file : {"audio/theme.ogg", "audio/spare.wav", "textures/lamp.png", "textures/icon.png",
                             "fonts/LICENSE.txt"}) {
        content.Write(file, "x");
    }
    SceneTestContext s(content.Options());

    std::vector<std::string> problems;
    std::vector<std::string> warnings;
    EXPECT_FALSE(ValidateContent(problems, warnings).Ok());
    const std::string at = content.root + "/";
    EXPECT_THAT(problems, ElementsAre(HasSubstr(at + "scenes/spare.json: /objects/0/components/0: \"on\" expects an int"),
                                      HasSubstr(at + "notes/broken.json")));
    const std::string unused = ": nothing in the content uses this file";
    // Sorted by path. A file can be in both lists, as scenes/spare.json is: broken and unused. The
    // licence text and config/game.json draw no warning though nothing names them.
    EXPECT_THAT(warnings, ElementsAre(at + "audio/spare.wav" + unused, at + "notes/broken.json" + unused,
                                      at + "scenes/spare.json" + unused, at + "templates/spare.json" + unused,
                                      at + "textures/lamp.png" + unused));
}

}  // namespace
}  // namespace assets_test

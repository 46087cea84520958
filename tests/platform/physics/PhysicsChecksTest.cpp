/*
 * Checks that content validation reports objects with too many colliders or a body without
 * positive mass, and accepts those within the limits. Each case writes a small content folder
 * whose build list names one scene, starts an engine on it, and validates. Only problems that
 * mention the object's name are counted, so other complaints about so bare a folder do not disturb
 * the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TempContent.h"
#include "platform/assets/ContentChecks.h"

namespace hg {
namespace {

// Builds a JSON array of that many box colliders, with a comma before each item but the first; 0
// would give "[]".
std::string Boxes(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += std::string(i ? "," : "") + R"({"type": "BoxCollider"})";
    return "[" + list + "]";
}

TEST(PhysicsChecks, TheValidatorRefusesWhatThePhysicsCannotRunAndNamesTheObject) {
    struct Case {
        const char* what;
        std::string object;    // the scene's one object, named "Rubble"
        const char* problem;   // empty: the object passes
    };
    std::string children;
    // 300 children with one collider each exceed 256 in total, yet must pass, because the limit
    // counts each object by itself.
    for (int i = 0; i < 300; ++i) children += std::string(i ? "," : "") + R"({"components": )" + Boxes(1) + "}";
    const Case kCases[] = {
        {"at the limit", R"({"name": "Rubble", "components": )" + Boxes(256) + "}", ""},
        {"one past it", R"({"name": "Rubble", "components": )" + Boxes(257) + "}",
         "object \"Rubble\" has 257 colliders; at most 256 may share one object"},
        {"spread over its children", R"({"name": "Rubble", "children": [)" + children + "]}", ""},
        {"a body of 2 kg", R"({"name": "Rubble", "components": [{"type": "Rigidbody", "mass": 2}]})", ""},
        {"a body without mass", R"({"name": "Rubble", "components": [{"type": "Rigidbody", "mass": 0}]})",
         "object \"Rubble\": \"mass\" must be above 0, got 0"},
        {"a body below zero", R"({"name": "Rubble", "components": [{"type": "Rigidbody", "mass": -5}]})",
         "object \"Rubble\": \"mass\" must be above 0, got -5"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Declared before the engine's context and so destroyed after it; the files are written
        // before the engine starts.
        TempContent content;
        content.Write("build.json", R"({"scenes": ["scenes/yard.json"]})");
        content.Write("scenes/yard.json", R"({"objects": [)" + c.object + "]}");
        SceneTestContext s(content.Options());
        std::vector<std::string> problems;
        const bool valid = ValidateContent(problems).Ok();
        const auto named = std::count_if(problems.begin(), problems.end(), [](const std::string& p) {
            return p.find("Rubble") != std::string::npos;
        });
        // A passing case ignores the overall verdict and asks only that no problem names the
        // object.
        if (*c.problem == '\0') {
            EXPECT_EQ(named, 0) << ::testing::PrintToString(problems);
            continue;
        }
        EXPECT_FALSE(valid);
        EXPECT_EQ(named, 1) << ::testing::PrintToString(problems);
        // The scene's path and the message must stand in the same problem, not in two separate
        // ones.
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(content.root + "/scenes/yard.json") != std::string::npos && p.find(c.problem) != std::string::npos;
        })) << ::testing::PrintToString(problems);
    }
}

}  // namespace
}  // namespace hg

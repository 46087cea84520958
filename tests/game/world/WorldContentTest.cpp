/*
 * Validates a scene whose puzzle board and cutscene manager lack what they need to play, and looks
 * for one message per gap. The gaps sit in a single scene, so the validator has to carry on past
 * the first problem it finds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/assets/ContentChecks.h"

namespace hg {
namespace {

// True when some message contains the text; a part is enough, so tests need not repeat the path in
// front of it.
bool Reports(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

// Content that would leave the board or the cutscenes without a step to take is
// reported, each by its file.
TEST(WorldContent, ABoardOrCutSceneThatCannotPlayIsReported) {
    TempContent content("hg-world-content");
    content.Write("build.json", R"({ "scenes": [ "scenes/a.json" ] })");
    // The numbers of panel and tile do match; what is missing is the panel's receivingImage, the
    // tile's sprite and the cutscene list that hasCutscene calls for.
    content.Write("scenes/a.json", R"({ "name": "A", "objects": [
        { "name": "Manager", "components": [ { "type": "CutSceneManager_New", "hasCutscene": true } ] },
        { "name": "Board", "components": [ { "type": "Canvas" }, { "type": "DragToPanelManager" } ], "children": [
            { "name": "Panel", "components": [ { "type": "UIImage" }, { "type": "DropMe", "ImagePanel_ID": 1 } ] },
            { "name": "Tile", "components": [ { "type": "UIImage" }, { "type": "DragMe", "Image_ID": 1 } ] } ] } ] })");
    SceneTestContext s(content.Options());
    std::vector<std::string> problems;
    EXPECT_FALSE(ValidateContent(problems).Ok());
    EXPECT_TRUE(Reports(problems, "scenes/a.json")) << ::testing::PrintToString(problems);
    EXPECT_TRUE(Reports(problems, "\"receivingImage\" is empty")) << ::testing::PrintToString(problems);
    EXPECT_TRUE(Reports(problems, "the tile has no UIImage with a sprite")) << ::testing::PrintToString(problems);
    EXPECT_TRUE(Reports(problems, "\"Intro_CutScenes\" is empty")) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace hg

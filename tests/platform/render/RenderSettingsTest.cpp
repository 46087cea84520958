/*
 * Loads small scenes written to a temporary folder and compares the global render settings with
 * what each scene's "render" block asks for. A block is looked at twice: the validator reports its
 * mistakes, and the scene load applies it or falls back to the defaults. The settings outlive a
 * scene, so the tests alter them between loads to prove that each load sets them anew.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "RenderTestSupport.h"
#include "platform/assets/ContentChecks.h"
#include "platform/assets/SceneFiles.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"

namespace hg::test {
namespace {

// An empty string leaves the "render" key out altogether, which is not the same as an empty block.
std::string SceneWithRender(const std::string& render) {
    return R"({ "name": "Level", )" + (render.empty() ? "" : R"("render": )" + render + ", ") + R"("objects": [] })";
}

TEST(RenderSettings, EachLoadedSceneRendersWithItsOwnBlockAndDefaultsForTheRest) {
    TempContent content;
    content.Write("build.json", R"({ "scenes": ["scenes/night.json", "scenes/day.json"] })");
    content.Write("scenes/night.json",
                  SceneWithRender(R"({ "ambient": [0.5, 0.5, 0.5, 1],
                                       "fog": { "on": true, "mode": "linear", "start": 5, "end": 50 } })"));
    content.Write("scenes/day.json", SceneWithRender(""));
    SceneTestContext s(content.Options());
    s.UseContentScenes();

    // Starts from the defaults and changes only what the night scene names, so the comparison also
    // covers the settings it leaves out.
    RenderSettingsState night;
    night.ambientLight = Color{0.5f, 0.5f, 0.5f, 1};
    night.fog = true;
    night.fogMode = FogMode::Linear;
    night.fogStartDistance = 5;
    night.fogEndDistance = 50;

    ASSERT_TRUE(Scenes::LoadNow(0).Ok());
    EXPECT_EQ(RenderSettings::Current(), night);
    RenderSettings::fog = false;  // the game turns it off after a cutscene
    ASSERT_TRUE(Scenes::LoadNow(1).Ok());
    // The day scene has no block, so nothing of the night's fog or ambient light may remain.
    EXPECT_EQ(RenderSettings::Current(), RenderSettingsState{});
    ASSERT_TRUE(Scenes::LoadNow(0).Ok());
    EXPECT_EQ(RenderSettings::Current(), night);
}

TEST(RenderSettings, EachSceneLoadSizesTheSunsShadowMapByTheStoredGraphicsQuality) {
    TempContent content;
    content.Write("build.json", R"({ "scenes": ["scenes/day.json"] })");
    content.Write("scenes/day.json", SceneWithRender(""));
    SceneTestContext s(content.Options());
    s.UseContentScenes();
    RenderSystem& render = *RenderSystem::Current();
    struct Case {
        std::optional<int> stored;
        int size;
    };
    // The case without a stored value must come first, because a stored one stays for the cases
    // after it. Values outside 0 to 2 count as the nearest end: -3 gives 512 and 9 gives 2048.
    const Case cases[] = {{std::nullopt, 1024}, {0, 512}, {2, 2048}, {1, 1024}, {-3, 512}, {9, 2048}};
    for (const Case& c : cases) {
        if (c.stored) Prefs::SetInt("Graphics", *c.stored);
        // Cleared before each load, so a size left from the previous case cannot pass for a new
        // one.
        render.shadowMapSize = 0;
        ASSERT_TRUE(Scenes::LoadNow(0).Ok());
        EXPECT_EQ(render.shadowMapSize, c.size) << c.stored.value_or(-100);
    }
}

TEST(RenderSettings, TheValidatorNamesTheSceneAndTheKeyOfABadBlockAndTheLoadUsesTheDefaults) {
    struct Case {
        const char* render;
        const char* problem;
    };
    // The texts are matched as parts of a problem. The first also holds the scene's path, which
    // shows that the file is named along with the key.
    const Case kBad[] = {
        {R"({ "fog": { "mode": "misty" } })", "scenes/bad.json: /render/fog/mode: expects \"linear\""},
        {R"({ "fog": { "mode": 4 } })", "/render/fog/mode: expects"},
        {R"({ "fog": { "density": -1 } })", "/render/fog/density: expects 0 or more"},
        {R"({ "fog": { "on": "yes" } })", "/render/fog/on: expects a bool"},
        {R"({ "fog": true })", "/render/fog: expects a record"},
        {R"({ "ambient": [1, 1] })", "/render/ambient: expects a colour"},
        {R"({ "skybox": "clouds" })", "/render/skybox: is not a render setting"},
        {R"({ "fog": { "colour": [1, 0, 0] } })", "/render/fog/colour: is not a fog setting"},
    };
    for (const Case& c : kBad) {
        TempContent content;
        content.Write("build.json", R"({ "scenes": ["scenes/bad.json"] })");
        content.Write("scenes/bad.json", SceneWithRender(c.render));
        SceneTestContext s(content.Options());
        std::vector<std::string> problems;
        EXPECT_FALSE(ValidateContent(problems).Ok()) << c.render;
        // Other modules may find this bare folder lacking too; one problem is the block's.
        const int named = static_cast<int>(std::count_if(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find("/render") != std::string::npos;
        }));
        // One mistake gives one problem, with no follow-up complaints about the same block.
        EXPECT_EQ(named, 1) << c.render;
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                [&](const std::string& p) { return p.find(c.problem) != std::string::npos; }))
            << c.render;

        // A live value from before the load, which must give way to the default.
        RenderSettings::fog = true;
        s.UseContentScenes();
        // The load still succeeds: a bad block is a problem for the validator but does not keep
        // the scene from opening.
        ASSERT_TRUE(Scenes::LoadNow(0).Ok());
        EXPECT_EQ(RenderSettings::Current(), RenderSettingsState{}) << c.render;
    }
}

}  // namespace
}  // namespace hg::test

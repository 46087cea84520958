/*
 * Tests the Application calls available to a game and the App that launches, restarts and ends it.
 * The App tests start from a temporary data folder and the scenes of
 * scenario_test::MakeTestScenes, so stored values carry over only where a test launches twice on
 * one folder. Application, Prefs and Time are used through static calls, after a Launch or beside
 * a SceneTestContext.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ScenarioFixture.h"
#include "SceneTestContext.h"
#include "platform/app/App.h"
#include "platform/app/Application.h"
#include "platform/prefs/Prefs.h"

namespace hg {
namespace {

TEST(OpenURL, OnlyWebAndStoreAddressesAreOpenedAndHeadlessRunsRecordThem) {
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org/a?b=c&d=e", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"market://details?id=com.example.game", true},
        {"itms-apps://apps.example.com/app/id123", true},
        {"", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org/file", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"-oProxyCommand=touch /tmp/x", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nrm -rf /", false},
        {"https://example.org/$(reboot)", true},  // one argument, no shell: harmless text
        {"https:", false},
        {"https://", false},
        {"https:///path", false},
        {"market:details", false},
    };
    SceneTestContext s;
    // Stops the test before the loop if addresses would really be opened instead of recorded.
    ASSERT_TRUE(Application::IsHeadless());
    for (const Case& c : cases) {
        // Emptied for each case so that the count below belongs to this address alone.
        Application::ClearOpenedAddresses();
        EXPECT_EQ(Application::OpenURL(c.address), c.opened) << c.address;
        EXPECT_EQ(Application::OpenedAddresses().size(), c.opened ? 1u : 0u) << c.address;
    }
    Application::ClearOpenedAddresses();
    // Well formed but 3008 characters long, so its length is what gets it refused.
    EXPECT_FALSE(Application::OpenURL(std::string(3000, 'a').insert(0, "https://")));
}

TEST(Application, QuitEndsTheLaunchAfterTheCurrentFrameAndDataDirIsTheEngines) {
    SceneTestContext s;
    EXPECT_EQ(Application::DataDir(), s.DataDir());
    Application::Quit();
    EXPECT_TRUE(s.GetEngine().QuitRequested());
}

TEST(App, DefaultDataFolderFollowsXdgDataHome) {
    std::string base = MakeTempDir("hg-xdg");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    auto dir = DefaultDataDir();
    // The environment is restored before the checks, so a failing one cannot leave later tests
    // with the temporary folder.
    if (old) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    ASSERT_TRUE(dir.Ok()) << dir.ErrorMessage();
    EXPECT_EQ(dir.Value(), base + "/hearthguard");
}

LaunchOptions TestLaunch(const std::string& dataDir) {
    LaunchOptions options;
    options.dataDir = dataDir;
    options.sceneSource = [] { return scenario_test::MakeTestScenes(); };
    return options;
}

TEST(App, ALaunchMakesItsDataFolderWithLogAndStoreAndARestartKeepsStoredValues) {
    // Neither "nested" nor "data" exists yet, so the launch has to create both levels.
    std::string dir = MakeTempDir("hg-app") + "/nested/data";
    App app(TestLaunch(dir));
    ASSERT_TRUE(app.Launch().Ok());
    EXPECT_TRUE(std::filesystem::exists(dir + "/hearthguard.log"));
    EXPECT_EQ(Application::DataDir(), dir);
    Prefs::SetInt("LevelsUnlocked", 4);
    ASSERT_TRUE(app.Restart().Ok());
    EXPECT_EQ(Prefs::GetInt("LevelsUnlocked"), 4);
    EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.db"));
    app.Quit();
    EXPECT_FALSE(app.Running());
    EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
}

TEST(App, FreshEmptiesTheStoreOnceAndABadStartIndexLeavesNothingRunning) {
    std::string dir = MakeTempDir("hg-app");
    {
        // The inner scope destroys this App before another one opens the same folder.
        App app(TestLaunch(dir));
        ASSERT_TRUE(app.Launch().Ok());
        Prefs::SetInt("GetCoins", 30);
    }
    LaunchOptions fresh = TestLaunch(dir);
    fresh.fresh = true;
    App app(fresh);
    ASSERT_TRUE(app.Launch().Ok());
    EXPECT_FALSE(Prefs::HasKey("GetCoins"));
    Prefs::SetInt("GetCoins", 5);
    ASSERT_TRUE(app.Restart().Ok());
    EXPECT_EQ(Prefs::GetInt("GetCoins"), 5) << "only the first opening is fresh";
    app.Quit();

    // The App has quit by now, so a failed launch must leave it not running rather than fall back
    // to an earlier game.
    auto failed = app.Launch(9);
    ASSERT_FALSE(failed.Ok());
    EXPECT_NE(failed.ErrorMessage().find("build index 9"), std::string::npos) << failed.ErrorMessage();
    EXPECT_FALSE(app.Running());
}

TEST(App, HeadlessPlayStopsAtItsFrameLimitOrWhenTheGameQuits) {
    App app(TestLaunch(MakeTempDir("hg-app")));
    ASSERT_TRUE(app.Launch().Ok());
    EXPECT_EQ(app.PlayHeadless(12, false), 12);
    EXPECT_EQ(Time::FrameCount(), 12u);
    Application::Quit();
    // 0 means no frame limit. The quit was requested beforehand, so one frame still runs and play
    // then ends, which gives 1.
    EXPECT_EQ(app.PlayHeadless(0, false), 1);
    EXPECT_FALSE(app.Running());
    EXPECT_TRUE(app.QuitByGame());
}

}  // namespace
}  // namespace hg

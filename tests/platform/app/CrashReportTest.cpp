// A crash in a child process leaves a report in its data folder, and the next launch
// says where it is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ScenarioFixture.h"
#include "SceneTestContext.h"
#include "platform/app/App.h"
#include "platform/app/CrashReport.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"

namespace hg {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// The crashing child and the launches after it get the same folder through this, which is how a
// later launch can come upon the child's report.
LaunchOptions Options(const std::string& dataDir) {
    LaunchOptions options;
    options.dataDir = dataDir;
    options.sceneSource = [] { return scenario_test::MakeTestScenes(); };
    return options;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Directory order is unspecified, so callers assert that there is exactly one match before they
// use the first.
std::vector<std::filesystem::path> Reports(const std::string& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("crash-") && name.ends_with(".log")) found.push_back(entry.path());
    }
    return found;
}

// Plays five frames of the menu in a child process, then dies by `crash`; the child's
// wait status.
int CrashInChild(const std::string& dataDir, const std::function<void()>& crash) {
    // The App is built only in the child's copy of the process, so the crash ends the child while
    // the test runner lives on.
    const pid_t child = fork();
    if (child == 0) {
        App app(Options(dataDir));
        // Exit code 3 marks a setup that failed, so the caller can tell it from a crash. `_exit`
        // skips the exit handlers the child inherited from the test runner.
        if (!app.OpenData()) _exit(3);
        CrashReport::Install(app.DataDir());
        if (!app.Launch(0)) _exit(3);
        // These five steps are what the report's "frame: 5" line is checked against.
        for (int i = 0; i < 5; ++i) app.Step();
        Log::Warning("the last words before the crash");
        crash();
        // Reached only if `crash` returned; status 0 then fails the test.
        _exit(0);
    }
    int status = 0;
    // Blocks until the child has ended, so nothing is still writing when the caller lists the
    // folder.
    waitpid(child, &status, 0);
    return status;
}

// The outer volatile keeps the compiler from assuming the pointer is null, and the inner one keeps
// it from dropping the store.
volatile int* volatile nowhere = nullptr;

// A real invalid access; the undefined-behaviour sanitizer must not stop it first.
[[gnu::noinline, gnu::no_sanitize_undefined]] void WriteThroughNull() { *nowhere = 1; }

TEST(CrashReport, AFatalSignalOrAFailedAssertLeavesAReport) {
    struct Case {
        const char* what;
        std::function<void()> crash;
        const char* cause;
    };
    const Case cases[] = {
        {"a write through a null pointer", [] { WriteThroughNull(); }, "crashed: signal 11 SIGSEGV"},
        {"a failed engine assert", [] { HG_ASSERT(nowhere != nullptr); }, "assertion failed: nowhere != nullptr ("},
        {"an arithmetic error", [] { raise(SIGFPE); }, "crashed: signal 8 SIGFPE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One folder per case: in a shared one, reports of earlier cases would break the count of
        // one below.
        const std::string dir = MakeTempDir("hg-crash");
        const int status = CrashInChild(dir, c.crash);
        // Death by a signal and any exit code other than 0 and 3 both pass; how the child dies is
        // left open.
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
        const auto reports = Reports(dir);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_THAT(reports[0].filename().string(), MatchesRegex("crash-[0-9]{8}-[0-9]{6}\\.log"));
        const std::string report = ReadFile(reports[0]);
        EXPECT_THAT(report, HasSubstr(c.cause));
        // The newlines on both sides pin the whole line, so "frame: 50" would not match.
        EXPECT_THAT(report, HasSubstr("\nframe: 5\n"));
        EXPECT_THAT(report, HasSubstr("\nscene: Menu (build index 0)\n"));
        EXPECT_THAT(report, HasSubstr("\nstack:\n"));
        EXPECT_THAT(report, HasSubstr("tests_app"));  // the frames name the binary they are in
        EXPECT_THAT(report, HasSubstr("last log lines:\n"));
        EXPECT_THAT(report, HasSubstr("[warning] the last words before the crash\n"));
    }
}

TEST(CrashReport, TheNextLaunchSaysOnceWhereAReportIsWaiting) {
    const std::string dir = MakeTempDir("hg-crash");
    CrashInChild(dir, [] { WriteThroughNull(); });
    const auto reports = Reports(dir);
    ASSERT_EQ(reports.size(), 1u);
    {
        // The inner scope destroys this App before `later` opens the same folder.
        App next(Options(dir));
        ASSERT_TRUE(next.OpenData());
        EXPECT_THAT(ReadFile(std::filesystem::path(dir) / "hearthguard.log"),
                    HasSubstr("a crash report is waiting: " + reports[0].string()));
    }
    App later(Options(dir));
    ASSERT_TRUE(later.OpenData());
    // This holds only if the notice is not repeated and the log no longer contains the lines of
    // the launch before.
    EXPECT_THAT(ReadFile(std::filesystem::path(dir) / "hearthguard.log"), Not(HasSubstr("crash report")));
}

}  // namespace
}  // namespace hg

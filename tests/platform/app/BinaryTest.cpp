// The built game binary, run as CI and a person run it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "SceneTestContext.h"

// POSIX leaves this declaration to the program. Start passes it on so that the child inherits the
// test's environment.
extern char** environ;

namespace hg {
namespace {

using ::testing::HasSubstr;

// A started child and the files its output goes to. Hand it to Wait once, which collects the child
// and reads the files.
struct Process {
    // Stays -1 when the binary could not be started.
    pid_t pid = -1;
    std::string outPath;
    std::string errPath;
};

struct Finished {
    // Stays -1 when the child did not start or was ended by a signal, so it matches none of the
    // exit codes the tests expect.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened yields an empty string, which lets a caller poll for output before
// the child has created it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string WriteFile(const std::string& dir, const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is complete before a
    // child process opens the file. The folder has to exist already.
    std::ofstream(path) << text;
    return path;
}

Process Start(const std::vector<std::string>& args) {
    std::string dir = MakeTempDir("hg-binary");
    Process p{-1, dir + "/out.txt", dir + "/err.txt"};
    std::vector<char*> argv;
    std::string binary = HG_BINARY;
    argv.push_back(binary.data());
    // posix_spawn takes pointers to writable characters, so the arguments are copied. The vector
    // is complete before pointers into it are taken and lives until the spawn, otherwise argv
    // would dangle.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and error go to files instead of pipes, so a child that prints a lot cannot
    // block on a full pipe, and a test can read the output while it runs.
    posix_spawn_file_actions_addopen(&actions, 1, p.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, p.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int spawned = posix_spawn(&p.pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // After a failed spawn the pid has no defined value, so it is set back to the marker that Wait
    // tests for.
    if (spawned != 0) p.pid = -1;
    return p;
}

Finished Wait(const Process& p) {
    Finished f;
    int status = 0;
    // The check on pid comes first because waitpid with -1 would wait for any child of this
    // process.
    if (p.pid > 0 && waitpid(p.pid, &status, 0) == p.pid && WIFEXITED(status)) f.exitCode = WEXITSTATUS(status);
    f.out = ReadFile(p.outPath);
    f.err = ReadFile(p.errPath);
    return f;
}

Finished RunBinary(const std::vector<std::string>& args) { return Wait(Start(args)); }

// A content folder of its own, so these tests do not follow the game's content.
const std::string& TestContent() {
    // Built on the first call and shared by later tests in the process, so no test may change it.
    // One that needs different content copies it first.
    static const std::string dir = [] {
        std::string root = MakeTempDir("hg-content");
        std::filesystem::create_directories(root + "/scenes");
        WriteFile(root, "build.json", R"({ "scenes": ["scenes/town.json", "scenes/field.json"] })");
        // The scenarios depend on these values: Spawn at [0, 0, 2], Ground scaled by 40, and
        // Marker inactive at the start.
        WriteFile(root, "scenes/town.json", R"({ "name": "Town", "objects": [
            { "name": "Start", "children": [
                { "name": "Ground", "scale": [40, 1, 40] },
                { "name": "Spawn", "position": [0, 0, 2] },
                { "name": "Marker", "active": false } ] } ] })");
        WriteFile(root, "scenes/field.json", R"({ "name": "Field", "objects": [ { "name": "Field" } ] })");
        return root;
    }();
    return dir;
}

Finished RunScenario(const std::string& script) {
    // Each run gets its own folder and data, so stored values of one scenario cannot reach
    // another.
    std::string dir = MakeTempDir("hg-binary");
    std::string file = WriteFile(dir, "test.scn", script);
    return RunBinary({"--headless", "--run", file, "--content", TestContent(), "--data-dir", dir + "/data"});
}

const char* kGoodScenario =
    "fresh\n"
    "prefs LevelsUnlocked = 2\n"
    "start\n"
    "wait 0.5\n"
    "expect scene == 0\n"
    "expect active Start/Spawn == true\n"
    "expect active Marker == false\n"
    "expect Start/Spawn:Transform.position ~= [0, 0, 2]\n"
    "call Start/Marker.SetActive(true)\n"
    "expect active Marker == true\n"
    "load 1\n"
    "expect scene == \"Field\"\n"
    "restart\n"
    "expect active Marker == false\n"
    "expect prefs LevelsUnlocked == 2\n";

TEST(Binary, AGoodScenarioPassesAndExitsZero) {
    auto run = RunScenario(kGoodScenario);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("ok line 8: Start/Spawn:Transform.position: expected ~= [0, 0, 2]"));
    EXPECT_THAT(run.out, HasSubstr("8 passed, 0 failed\n"));
}

TEST(Binary, AFalseExpectationPrintsFailWithBothValuesAndExitsNonZero) {
    auto run = RunScenario("start\nexpect scene == 3\nexpect active Start == true\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.out, HasSubstr("FAIL line 2: scene: expected 3, actual 0"));
    // The expectation after the failed one still runs, so one false value does not end the
    // scenario.
    EXPECT_THAT(run.out, HasSubstr("1 passed, 1 failed\n"));
}

TEST(Binary, TwoRunsOfOneScenarioPrintTheSame) {
    // The added line is false, since Ground is scaled [40, 1, 40]. The comparison of the two
    // outputs therefore covers a failure message as well as passes.
    std::string script = std::string(kGoodScenario) + "expect Start/Ground:Transform.localScale == [1, 1, 1]\n";
    auto first = RunScenario(script);
    auto second = RunScenario(script);
    EXPECT_EQ(first.out, second.out);
    EXPECT_THAT(first.out, HasSubstr("8 passed, 1 failed"));
}

TEST(Binary, ASyntaxErrorNamesItsLineAndRunsNothing) {
    auto run = RunScenario("start\nexpect scene == 0\nframes lots\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.out, HasSubstr("error line 3 in "));
    EXPECT_THAT(run.out, HasSubstr("frames needs a number of frames, got \"lots\""));
    EXPECT_THAT(run.out, ::testing::Not(HasSubstr("ok line 2")));
}

TEST(Binary, ABadCommandLineExitsTwoWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // HG_BINARY stands in wherever a case needs a file that exists, so the refusal comes from the
    // combination of flags and not from a missing file. 18446744073709551616 is 2 to the 64th, one
    // more than a 64-bit unsigned seed can hold.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--window", "1280"}, "WIDTHxHEIGHT"},
        {{"--window", "20x20"}, "from 64 to 16384"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--run", "/nonexistent/x.scn"}, "/nonexistent/x.scn"},
        {{"--content", "/nonexistent/content"}, "/nonexistent/content"},
        {{"--validate", "--run", HG_BINARY}, "excludes"},
        {{"--seed", "abc"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--seed", "1e3"}, "--seed"},
        {{"--max-game-time", "10"}, "--run"},
        {{"--run", HG_BINARY, "--max-game-time", "-1"}, "--max-game-time"},
        {{"--replay", "/nonexistent/run.hgr"}, "/nonexistent/run.hgr"},
        {{"--replay", HG_BINARY, "--seed", "3"}, "excludes"},
        {{"--replay", HG_BINARY, "--record", "/tmp/x.hgr"}, "excludes"},
        {{"--validate", "--record", "/tmp/x.hgr"}, "excludes"},
    };
    for (const Case& c : cases) {
        auto run = RunBinary(c.args);
        // Exit code 2 is for a command line that cannot be used, while a scenario that fails or
        // cannot be read gives 1.
        EXPECT_EQ(run.exitCode, 2) << c.args[0] << "\n" << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.args[0];
    }
    EXPECT_EQ(RunBinary({"--help"}).exitCode, 0);
}

TEST(Binary, AScenarioThatIsNotARegularFileOfScenarioSizeIsRefusedWithoutReadingIt) {
    std::string dir = MakeTempDir("hg-binary");
    const std::string fifo = dir + "/pipe.scn";
    // Opening a pipe for reading waits for a writer, and there is none here. A binary that opened
    // it before checking its type would hang this test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = WriteFile(dir, "huge.scn", "");
    // Grows the empty file to 5 × 1024 × 1024 = 5242880 bytes, the number the message must quote,
    // without writing the content here.
    std::filesystem::resize_file(huge, 5 * 1024 * 1024);
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {fifo, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {huge, "has 5242880 bytes, more than a scenario may"},
    };
    for (const Case& c : cases) {
        auto run = RunBinary({"--headless", "--run", c.path, "--content", TestContent(), "--data-dir", dir + "/data"});
        EXPECT_EQ(run.exitCode, 1) << c.path;
        EXPECT_THAT(run.err, HasSubstr("the scenario " + c.path)) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << run.err;
    }
}

TEST(Binary, TheGameTimeLimitIsAFlagAndZeroLiftsIt) {
    std::string dir = MakeTempDir("hg-binary");
    std::string file = WriteFile(dir, "long.scn", "start\nwait 2\nexpect scene == 0\n");
    const auto run = [&](const char* limit) {
        return RunBinary({"--headless", "--run", file, "--content", TestContent(), "--data-dir", dir + "/data",
                          "--max-game-time", limit});
    };
    auto limited = run("1.5");
    EXPECT_EQ(limited.exitCode, 1);
    EXPECT_THAT(limited.out, HasSubstr("error line 2 in " + file + ": the scenario asks for more than 1.5 s"));
    EXPECT_EQ(run("2").exitCode, 0);
    EXPECT_EQ(run("0").exitCode, 0);
}

TEST(Binary, TermEndsAScenarioBetweenFramesAsAnError) {
    std::string dir = MakeTempDir("hg-binary");
    // The wait is far longer than the test would last, and the limit is lifted below, so the
    // signal is what ends the run.
    std::string file = WriteFile(dir, "endless.scn", "start\nwait 900000\nexpect scene == 0\n");
    Process p = Start({"--headless", "--run", file, "--content", TestContent(), "--data-dir", dir + "/data",
                       "--max-game-time", "0"});
    // Checked before the signal is sent, because kill with a pid of -1 would reach every process
    // this user may signal.
    ASSERT_GT(p.pid, 0);
    // Bounded wait for the launch: its log file appears once the data folder is opened.
    for (int i = 0; i < 200 && !std::filesystem::exists(dir + "/data/prefs.db"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(p.pid, SIGTERM);
    auto run = Wait(p);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_THAT(run.out, HasSubstr("error line 2 in " + file + ": interrupted"));
    // The interruption counts as a failure even though no expectation was checked.
    EXPECT_THAT(run.out, HasSubstr("0 passed, 1 failed"));
}

TEST(Binary, TheLogOfTheLaunchBeforeIsKeptBesideTheNewOne) {
    std::string dir = MakeTempDir("hg-binary");
    std::string file = WriteFile(dir, "short.scn", "start\nexpect scene == 0\n");
    std::filesystem::create_directories(dir + "/data");
    // 3000 letters are not a database, so the first launch sets the file aside as
    // prefs.db.damaged-1 and logs that. The second launch finds a good store and has nothing of
    // the kind to report.
    WriteFile(dir + "/data", "prefs.db", std::string(3000, 'x'));
    const std::vector<std::string> args = {"--headless", "--run", file, "--content", TestContent(),
                                           "--data-dir", dir + "/data"};
    ASSERT_EQ(RunBinary(args).exitCode, 0);
    EXPECT_THAT(ReadFile(dir + "/data/hearthguard.log"), HasSubstr("prefs.db.damaged-1"));
    ASSERT_EQ(RunBinary(args).exitCode, 0);
    EXPECT_THAT(ReadFile(dir + "/data/hearthguard.previous.log"), HasSubstr("prefs.db.damaged-1"))
        << "the record of the loss is gone after one launch";
    EXPECT_THAT(ReadFile(dir + "/data/hearthguard.log"), ::testing::Not(HasSubstr("prefs.db.damaged-1")));
}

TEST(Binary, BoundedHeadlessPlayRunsItsFramesAndSaysSo) {
    std::string dir = MakeTempDir("hg-binary");
    auto run = RunBinary({"--headless", "--frames", "90", "--content", TestContent(), "--data-dir", dir});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // 90 frames at 60 a second are 1.50 s.
    EXPECT_THAT(run.out, HasSubstr("Played 90 frames headless (1.50 s)"));
}

TEST(Binary, WithoutAWindowBackendPlayIsHeadlessUntilInterrupted) {
    std::string dir = MakeTempDir("hg-binary");
    Process p = Start({"--content", TestContent(), "--data-dir", dir});
    ASSERT_GT(p.pid, 0);
    // Wait (bounded) for the game to say how it plays, then stop it as Ctrl-C would.
    for (int i = 0; i < 200 && ReadFile(p.outPath).find("Ctrl-C") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    kill(p.pid, SIGTERM);
    auto run = Wait(p);
    // Ending open play by signal is a normal end with code 0, unlike a scenario, which reports an
    // interruption as an error.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("No window could be opened"));
    EXPECT_THAT(run.err, HasSubstr("playing headless"));
    EXPECT_THAT(run.out, HasSubstr("Played "));
}

}  // namespace
}  // namespace hg

namespace hg {
namespace {

// Each JSON reader meets the same hostile files: it refuses them with the file as
// given by --content and the line and column, and nothing crashes.
TEST(Binary, EveryContentReaderRefusesHostileJsonNamingFileLineAndColumn) {
    const std::string root = MakeTempDir("hg-hostile");
    // Works on a copy because the files are overwritten below.
    std::filesystem::copy(HG_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Kind {
        const char* what;
        std::string text;
        const char* message;
    };
    // The columns point at the offending character: the minus sign of -1e309 is the 8th in its
    // line, and the raw line break after "x is the 9th.
    const Kind kinds[] = {
        {"nested without end", deep, ": line 1, column 1001: nests deeper than 1000 arrays and objects"},
        {"number overflow", R"({"a": [-1e309]})", ": line 1, column 8: a number beyond a float's range"},
        {"raw newline in a string", "{\"a\": \"x\ny\"}", ": line 1, column 9: syntax error"},
    };
    for (const char* file : {"build.json", "scenes/level01.json", "templates/player.json", "ui/button.json",
                             "animators/player.json", "config/ads.json", "config/analytics.json", "layers.json",
                             "config/links.json"}) {
        const std::string path = root + "/" + file;
        // Kept so that the file can be put back after its cases. Only one file is broken at a
        // time, which ties each error to the reader of that file.
        const std::string shipped = ReadFile(path);
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(file) + ": " + kind.what);
            std::ofstream(path, std::ios::trunc) << kind.text;
            auto run = RunBinary({"--validate", "--content", root});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_THAT(run.out, HasSubstr(path + kind.message));
            // The nested file alone is 200000 bytes, so printing it would exceed this bound.
            EXPECT_LT(run.out.size() + run.err.size(), 100000u) << "no file is echoed whole";
        }
        std::ofstream(path, std::ios::trunc) << shipped;
    }
    // With all files restored the content must validate again. Otherwise the exit codes of 1 above
    // could have come from a fault that was there all along.
    EXPECT_EQ(RunBinary({"--validate", "--content", root}).exitCode, 0);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace hg

namespace hg {
namespace {

TEST(Binary, ABrokenBuildListIsTheReasonALaunchGives) {
    struct Case {
        const char* what;
        const char* buildJson;
        const char* reason;
    };
    // For the overflow, the number starts at the 13th character of the line.
    const Case cases[] = {
        {"empty", "", "/build.json: line 1, column 1: syntax error"},
        {"no scenes", R"({"scenes": []})", "/build.json: /scenes: lists no scene"},
        {"a number overflow", R"({"scenes": [1e999]})", "/build.json: line 1, column 13: a number beyond a float's range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = MakeTempDir("hg-content");
        WriteFile(root, "build.json", c.buildJson);
        const std::string dir = MakeTempDir("hg-binary");
        auto run = RunBinary({"--headless", "--run", WriteFile(dir, "test.scn", "start\n"), "--content", root,
                              "--data-dir", dir + "/data"});
        EXPECT_NE(run.exitCode, 0);
        // The two streams are joined because the check is about the reason given, not about where
        // it is printed.
        EXPECT_THAT(run.out + run.err, HasSubstr("cannot start: " + root + c.reason));
    }
}

TEST(Binary, ARecordedScenarioReplaysToTheSameStateAndAChangedOneIsNamed) {
    const std::string dir = MakeTempDir("hg-binary");
    // The waits take 60 and 90 frames and the key press one more, which makes the 151 frames
    // expected from the replay.
    const std::string script = WriteFile(dir, "walk.scn", "start\nwait 1\naxis Horizontal 0.5\nwait 1.5\nkey down Escape\n");
    const std::string recording = dir + "/run.hgr";
    auto recorded = RunBinary({"--headless", "--run", script, "--record", recording, "--seed", "11", "--content",
                               TestContent(), "--data-dir", dir + "/data"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out << recorded.err;

    // The replay gets neither the script nor the seed on its command line, just the recording and
    // the content.
    auto replayed = RunBinary({"--headless", "--replay", recording, "--content", TestContent()});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_THAT(replayed.out, HasSubstr(": the state matched the recording at all 3 check(s) over 151 frames\n"));

    // The same run on content where the spawn point moved.
    std::filesystem::copy(TestContent(), dir + "/moved", std::filesystem::copy_options::recursive);
    std::string town = ReadFile(dir + "/moved/scenes/town.json");
    // 9 is the length of "[0, 0, 2]". The text must occur in town.json as written, since replace
    // throws when find comes back empty-handed.
    town.replace(town.find("[0, 0, 2]"), 9, "[0, 0, 3]");
    WriteFile(dir + "/moved", "scenes/town.json", town);
    replayed = RunBinary({"--headless", "--replay", recording, "--content", dir + "/moved"});
    EXPECT_EQ(replayed.exitCode, 1);
    // Spawn is displaced from the start, but the difference is reported at frame 60, the first
    // point where the states are compared.
    EXPECT_THAT(replayed.out, HasSubstr(": the state differs at frame 60, first at \"Start/Spawn\" (recorded on content "));
}

TEST(Binary, ADamagedRecordingIsRefusedWithItsLine) {
    const std::string dir = MakeTempDir("hg-binary");
    const std::string recording = WriteFile(dir, "run.hgr", "hearthguard replay 1\nseed 1\n12 key down\nend 20\n");
    auto run = RunBinary({"--headless", "--replay", recording, "--content", TestContent()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr(recording + ":3: expected \"<frame> key down|up <Key>\""));
}

}  // namespace
}  // namespace hg

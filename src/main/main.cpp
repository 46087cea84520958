// hearthguard: plays the game in a window or headless, runs scenario scripts and
// validates content. Exit codes: 0 done, 1 a failure (a scenario, the content, a
// launch), 2 a bad command line.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>

#include "platform/app/App.h"
#include "platform/app/Application.h"
#include "platform/app/CrashReport.h"
#include "platform/app/Replay.h"
#include "platform/app/ScenarioRunner.h"
#include "platform/assets/ContentChecks.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Display.h"

namespace {

constexpr int kBadUsage = 2;
// Scenario scripts are a few kilobytes; anything near this is not one.
constexpr std::uintmax_t kLargestScenario = 4 * 1024 * 1024;

// The options as parsed. An empty string or 0 frames stands for an option that was not given, and
// the functions below choose their behaviour by that.
struct CommandLine {
    bool headless = false;
    bool validate = false;
    bool fresh = false;
    std::string run;
    std::string record;
    std::string replay;
    std::string content = HG_DEFAULT_CONTENT_DIR;
    std::string dataDir;
    std::string window;
    std::string display;
    int frames = 0;
    uint64_t seed = 1;
    double maxGameTime = hg::ScenarioRunner::kDefaultGameTimeLimit;
};

// Whether the game can take this display (hg::Display::Apply's words); the check
// puts the defaults back, and main applies the display once the flags are read.
std::string CheckDisplay(const std::string& text) {
    // Apply changes the process-wide display even when it is called just to test the text, which
    // is why Reset must follow before the result is returned.
    const std::string problem = hg::Display::Apply(text);
    hg::Display::Reset();
    return problem;
}

// A whole number from 0 to 2^64 - 1, written in decimal digits only.
std::string CheckSeed(const std::string& text) {
    uint64_t seed = 0;
    // from_chars reports overflow through ec and stops at the first character that is no digit:
    // 18446744073709551616 fails by ec, "12x" by end. The empty test comes before text[0] is read.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() || end != text.data() + text.size())
        return "expects a whole number from 0 to 18446744073709551615";
    return {};
}

// "1280x720": each side from 64 to 16384 pixels.
std::string CheckWindowSize(const std::string& text) {
    const std::string usage = "expects WIDTHxHEIGHT in pixels, for example 1280x720";
    // The split is at the first x, so in "1280x720x2" the second side is "720x2" and fails the
    // digit test.
    size_t x = text.find('x');
    if (x == std::string::npos) return usage;
    for (std::string side : {text.substr(0, x), text.substr(x + 1)}) {
        // At most five digits keeps std::stoi from throwing on a huge number: 99999 still converts
        // and is then turned down by the range. "1280x" fails here by its empty side.
        if (side.empty() || side.size() > 5 || side.find_first_not_of("0123456789") != std::string::npos) {
            return usage;
        }
        int pixels = std::stoi(side);
        if (pixels < 64 || pixels > 16384) return "each side must be from 64 to 16384 pixels";
    }
    return {};
}

hg::LaunchOptions LaunchOptionsOf(const CommandLine& cmd, bool headless) {
    hg::LaunchOptions options;
    options.contentDir = cmd.content;
    options.dataDir = cmd.dataDir;
    options.headless = headless;
    options.fresh = cmd.fresh;
    options.seed = cmd.seed;
    // stoi has no guard here: the text must have passed CheckWindowSize, as the command line's
    // does and as Replay checks for the size it builds. Without a window text, LaunchOptions keeps
    // its own size.
    if (!cmd.window.empty()) {
        const size_t x = cmd.window.find('x');
        options.windowWidth = std::stoi(cmd.window.substr(0, x));
        options.windowHeight = std::stoi(cmd.window.substr(x + 1));
    }
    return options;
}

// The app with crash reports going to its data folder, and a recording attached when
// asked for. A data folder that cannot be opened is left for the launch to report.
struct Session {
    hg::App app;
    // Members are destroyed in reverse order, so the recorder goes before the app; the destructor
    // has to detach it first.
    std::unique_ptr<hg::RunRecorder> recorder;

    Session(const CommandLine& cmd, bool headless) : app(LaunchOptionsOf(cmd, headless)) {}

    // False, with the reason printed, when the recording cannot be written.
    bool Open(const CommandLine& cmd) {
        if (app.OpenData()) hg::CrashReport::Install(app.DataDir());
        hg::App::QuitOnInterrupt();
        if (cmd.record.empty()) return true;
        // The local name hides the member, hence this-> below. The session owns the recorder, and
        // the app gets a plain pointer to it.
        auto recorder = hg::RunRecorder::Create(cmd.record, cmd.seed, hg::ContentVersion(cmd.content));
        if (!recorder) {
            std::cerr << recorder.ErrorMessage() << "\n";
            return false;
        }
        this->recorder = std::move(recorder.Value());
        app.SetFrameObserver(this->recorder.get());
        return true;
    }

    ~Session() {
        // Quits while the recorder is still attached, and detaches it only then. This also runs
        // when Open or the launch has failed, since the callers simply return.
        app.Quit();
        app.SetFrameObserver(nullptr);
    }
};

int Validate(const CommandLine& cmd) {
    hg::EngineOptions options;
    options.contentDir = cmd.content;
    // The calls below take no folder; the content folder goes in through this engine, so it has to
    // be made first.
    hg::Engine engine(options);
    std::vector<std::string> problems;
    std::vector<std::string> warnings;
    auto checked = hg::ValidateContent(problems, warnings);
    for (const std::string& problem : problems) std::cout << problem << "\n";
    for (const std::string& warning : warnings) std::cout << "warning: " << warning << "\n";
    // Only this result decides the exit code; warnings are printed but leave it at 0.
    if (!checked) {
        std::cout << "content is not valid: " << checked.ErrorMessage() << "\n";
        return 1;
    }
    auto scenes = hg::SceneFiles::BuildList();
    std::cout << "content is valid: " << (scenes ? scenes->size() : 0) << " scene(s) in the build\n";
    return 0;
}

// The script in `path`: a regular file (a pipe or a device could block or never end)
// of at most kLargestScenario bytes.
hg::Result<std::string> ReadScenario(const std::string& path) {
    std::error_code ec;
    // The type is checked before the file is opened, because merely opening a named pipe can wait
    // for a writer. The error_code forms report failures through ec and do not throw.
    const auto status = std::filesystem::status(path, ec);
    if (ec) return hg::Error{"cannot read the scenario " + path + ": " + ec.message()};
    if (!std::filesystem::is_regular_file(status)) return hg::Error{"the scenario " + path + " is not a regular file"};
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return hg::Error{"cannot read the scenario " + path + ": " + ec.message()};
    if (size > kLargestScenario)
        return hg::Error{"the scenario " + path + " has " + std::to_string(size) + " bytes, more than a scenario may (" +
                         std::to_string(kLargestScenario) + ")"};
    std::ifstream file(path, std::ios::binary);
    // One byte more than the limit, so that reading a file of exactly 4194304 bytes still runs
    // into its end and sets eof. A file that has grown past the limit since the size check fills
    // the buffer without eof and is refused below.
    std::string script(kLargestScenario + 1, '\0');
    file.read(script.data(), static_cast<std::streamsize>(script.size()));
    if (file.bad() || !file.eof()) return hg::Error{"cannot read the scenario " + path};
    // Cuts the buffer down to the bytes read; otherwise the script would end in a long run of zero
    // characters.
    script.resize(static_cast<size_t>(file.gcount()));
    return script;
}

int RunScenario(const CommandLine& cmd) {
    // Read before the session exists, so an unreadable script fails without opening a data folder
    // or starting a recording.
    auto script = ReadScenario(cmd.run);
    if (!script) {
        std::cerr << script.ErrorMessage() << "\n";
        return 1;
    }
    // The scenario's own lines are the output; the engine speaks up only for problems.
    hg::Log::SetConsoleLevel(hg::LogLevel::Warning);
    // A scenario runs headless unless --window is given; --headless is not consulted here.
    Session session(cmd, cmd.window.empty());
    if (!session.Open(cmd)) return 1;
    hg::ScenarioRunner runner(session.app, std::cout);
    runner.SetGameTimeLimit(cmd.maxGameTime);
    return runner.Run(script.Value(), cmd.run) ? 0 : 1;
}

int Play(const CommandLine& cmd) {
    // A frame count implies headless play, even without --headless.
    bool headless = cmd.headless || cmd.frames > 0;
    Session session(cmd, headless);
    if (!session.Open(cmd)) return 1;
    hg::App& app = session.app;
    if (auto launched = app.Launch(0); !launched) {
        std::cerr << launched.ErrorMessage() << "\n";
        return 1;
    }
    // A run meant for a window can still end up without one; it then goes on below as a headless
    // run.
    if (!headless && hg::Application::HasWindow()) {
        app.PlayWindowed();
        return 0;
    }
    if (cmd.frames > 0) {
        // Flushed because the run may take long, and text sent to a pipe or file would stay in the
        // buffer until then.
        std::cout << "Playing headless for " << cmd.frames << " frames of 1/60 s.\n" << std::flush;
    } else {
        std::cout << "Playing headless until the game quits (Ctrl-C ends it).\n" << std::flush;
    }
    // The second argument is true only for the open-ended run, where no frame count was given.
    int frames = app.PlayHeadless(cmd.frames, cmd.frames == 0);
    // Reports the count PlayHeadless returned, not the one asked for; at 1/60 s a frame, 600
    // frames read as 10.00 s.
    std::cout << "Played " << frames << " frames headless (" << std::fixed << std::setprecision(2)
              << frames * hg::Engine::kFixedFrame << " s).\n";
    return 0;
}

// Plays a recording back in a data folder of its own: the one named, else a new
// temporary folder, so the player's own store is never replaced by the recorded one.
int Replay(CommandLine cmd) {
    // cmd is a copy, because the data folder and window are filled in below. The recording is read
    // first, so a bad file ends the call before a temporary folder is made.
    auto recording = hg::ReadRecording(cmd.replay);
    if (!recording) {
        std::cerr << recording.ErrorMessage() << "\n";
        return 1;
    }
    std::filesystem::path scratch;
    if (cmd.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "hearthguard-replay-XXXXXX").string();
        // mkdtemp makes the folder and writes its final name over the X characters in place, so it
        // needs the string's own writable buffer.
        if (!mkdtemp(pattern.data())) {
            std::cerr << "cannot make a data folder for the replay in " << std::filesystem::temp_directory_path()
                      << "\n";
            return 1;
        }
        // Set only for a folder made here; it stays empty for one the user named, and the removal
        // at the end goes by that.
        scratch = pattern;
        cmd.dataDir = pattern;
    }
    if (cmd.window.empty() && !cmd.headless) {
        // The window the run was recorded in, so pointers land where they did.
        const hg::Vec2 screen = recording->screen;
        cmd.window = std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y));
        // A recorded screen of 1280 by 720 gives "1280x720". A size outside the accepted range is
        // dropped, and the launch uses its default.
        if (!CheckWindowSize(cmd.window).empty()) cmd.window.clear();
    }
    // Stays 1 unless the replay ran through and matched, so a failed Open or playback needs no
    // assignment of its own.
    int code = 1;
    {
        // The inner block ends the session, and with it the app, before the temporary folder is
        // removed.
        Session session(cmd, cmd.headless);
        if (session.Open(cmd)) {
            auto outcome = hg::PlayRecording(session.app, recording.Value(), cmd.content, true);
            if (!outcome) {
                std::cerr << "replay " << cmd.replay << ": " << outcome.ErrorMessage() << "\n";
            } else {
                std::cout << "replay " << cmd.replay << ": " << outcome->Describe() << "\n";
                code = outcome->matched ? 0 : 1;
            }
        }
    }
    std::error_code ec;
    // With ec, a folder that cannot be removed neither throws nor changes the exit code.
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cmd;
    CLI::App cli{"Hearthguard: a third-person action game.", "hearthguard"};
    cli.add_flag("--headless", cmd.headless, "Play without a window (the null render backend, a silent audio device)");
    // Option pointers are kept for the options that take part in the exclusion rules further down.
    auto* run = cli.add_option("--run", cmd.run, "Run a scenario script; exits non-zero on any failure")
                    ->check(CLI::ExistingFile);
    auto* validate = cli.add_flag("--validate", cmd.validate, "Check all content; exits non-zero on any problem");
    cli.add_option("--content", cmd.content, "The content folder")->check(CLI::ExistingDirectory)->capture_default_str();
    cli.add_option("--data-dir", cmd.dataDir,
                   "Where the preference store, the log and screenshots go (default: $XDG_DATA_HOME/hearthguard)");
    auto* fresh = cli.add_flag("--fresh", cmd.fresh, "Start with an empty preference store");
    auto* window = cli.add_option("--window", cmd.window, "Window size WIDTHxHEIGHT, for example 1280x720")
                       ->check(CLI::Validator(CheckWindowSize, "WxH"));
    // The range starts at 1, which leaves 0 free to mean that no count was given.
    auto* frames = cli.add_option("--frames", cmd.frames,
                                  "Play headless for N frames of 1/60 s as fast as the machine runs them, then quit")
                       ->check(CLI::Range(1, 100000000));
    auto* seed = cli.add_option("--seed", cmd.seed, "Seed of the game's random choices, from 0 to 2^64 - 1")
        ->check(CLI::Validator(CheckSeed, "SEED"))
        ->capture_default_str();
    auto* maxGameTime =
        cli.add_option("--max-game-time", cmd.maxGameTime,
                       "The most seconds of game time a scenario's wait and frames lines may ask for; 0 for no limit")
            ->check(CLI::Range(0.0, 1e9))
            ->capture_default_str();
    auto* record = cli.add_option("--record", cmd.record,
                                  "Record the run (its seed, content version, input and state checks) into FILE");
    auto* replay = cli.add_option("--replay", cmd.replay,
                                  "Play a recorded run back and check its state against the recording; exits "
                                  "non-zero where it differs")
                       ->check(CLI::ExistingFile);
    cli.add_option("--display", cmd.display,
                   "The phone's screen: \"WIDTHxHEIGHT [density D] [insets LEFT TOP RIGHT BOTTOM]\", D pixels per dp, "
                   "the safe area's insets in dp (with a window, give --window the same size)")
        ->check(CLI::Validator(CheckDisplay, "DISPLAY"));
    // CLI11 applies an exclusion in both directions, so a pair is written once and the order of
    // the two options on the command line does not matter.
    validate->excludes(run)->excludes(frames)->excludes(window)->excludes(record)->excludes(replay);
    // A recording brings its own seed and input, so options that would set these another way are
    // refused.
    replay->excludes(run)->excludes(frames)->excludes(record)->excludes(seed)->excludes(fresh);
    run->excludes(frames);
    // Works one way only: --max-game-time without --run is a usage error, while --run alone keeps
    // the default limit.
    maxGameTime->needs(run);
    frames->excludes(window);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help; exit prints the text and returns 0 for it. Its various
        // error codes all become kBadUsage.
        int code = cli.exit(e);
        return code == 0 ? 0 : kBadUsage;
    }

    // The result is not looked at, because the option's check has already accepted the same text.
    // It comes before the modes so that each of them starts with this display.
    if (!cmd.display.empty()) hg::Display::Apply(cmd.display);
    // The exclusions let at most one of these three modes through, so their order decides nothing;
    // without one of them the game is played.
    if (cmd.validate) return Validate(cmd);
    if (!cmd.replay.empty()) return Replay(cmd);
    if (!cmd.run.empty()) return RunScenario(cmd);
    return Play(cmd);
}

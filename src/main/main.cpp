// hearthguard: plays the game in a window or headless, runs scenario scripts and
// validates content. Exit codes: 0 done, 1 a failure (a scenario, the content, a
// launch), 2 a bad command line.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "platform/app/App.h"
#include "platform/app/Application.h"
#include "platform/app/ScenarioRunner.h"
#include "platform/assets/ContentChecks.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

constexpr int kBadUsage = 2;

struct CommandLine {
    bool headless = false;
    bool validate = false;
    bool fresh = false;
    std::string run;
    std::string content = HG_DEFAULT_CONTENT_DIR;
    std::string dataDir;
    std::string window;
    int frames = 0;
    uint64_t seed = 1;
};

// "1280x720": each side from 64 to 16384 pixels.
std::string CheckWindowSize(const std::string& text) {
    const std::string usage = "expects WIDTHxHEIGHT in pixels, for example 1280x720";
    size_t x = text.find('x');
    if (x == std::string::npos) return usage;
    for (std::string side : {text.substr(0, x), text.substr(x + 1)}) {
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
    if (!cmd.window.empty()) {
        const size_t x = cmd.window.find('x');
        options.windowWidth = std::stoi(cmd.window.substr(0, x));
        options.windowHeight = std::stoi(cmd.window.substr(x + 1));
    }
    return options;
}

int Validate(const CommandLine& cmd) {
    hg::EngineOptions options;
    options.contentDir = cmd.content;
    hg::Engine engine(options);
    std::vector<std::string> problems;
    auto checked = hg::ValidateContent(problems);
    for (const std::string& problem : problems) std::cout << problem << "\n";
    if (!checked) {
        std::cout << "content is not valid: " << checked.ErrorMessage() << "\n";
        return 1;
    }
    auto scenes = hg::SceneFiles::BuildList();
    std::cout << "content is valid: " << (scenes ? scenes->size() : 0) << " scene(s) in the build\n";
    return 0;
}

int RunScenario(const CommandLine& cmd) {
    std::ifstream file(cmd.run, std::ios::binary);
    std::stringstream script;
    script << file.rdbuf();
    if (!file) {
        std::cerr << "cannot read the scenario " << cmd.run << "\n";
        return 1;
    }
    // The scenario's own lines are the output; the engine speaks up only for problems.
    hg::Log::SetConsoleLevel(hg::LogLevel::Warning);
    hg::App app(LaunchOptionsOf(cmd, cmd.window.empty()));
    hg::ScenarioRunner runner(app, std::cout);
    return runner.Run(script.str(), cmd.run) ? 0 : 1;
}

int Play(const CommandLine& cmd) {
    bool headless = cmd.headless || cmd.frames > 0;
    hg::App app(LaunchOptionsOf(cmd, headless));
    hg::App::QuitOnInterrupt();
    if (auto launched = app.Launch(0); !launched) {
        std::cerr << launched.ErrorMessage() << "\n";
        return 1;
    }
    if (!headless && hg::Application::HasWindow()) {
        app.PlayWindowed();
        return 0;
    }
    if (cmd.frames > 0) {
        std::cout << "Playing headless for " << cmd.frames << " frames of 1/60 s.\n" << std::flush;
    } else {
        std::cout << "Playing headless until the game quits (Ctrl-C ends it).\n" << std::flush;
    }
    int frames = app.PlayHeadless(cmd.frames, cmd.frames == 0);
    std::cout << "Played " << frames << " frames headless (" << std::fixed << std::setprecision(2)
              << frames * hg::Engine::kFixedFrame << " s).\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cmd;
    CLI::App cli{"Hearthguard: a third-person action game.", "hearthguard"};
    cli.add_flag("--headless", cmd.headless, "Play without a window (the null render backend, a silent audio device)");
    auto* run = cli.add_option("--run", cmd.run, "Run a scenario script; exits non-zero on any failure")
                    ->check(CLI::ExistingFile);
    auto* validate = cli.add_flag("--validate", cmd.validate, "Check all content; exits non-zero on any problem");
    cli.add_option("--content", cmd.content, "The content folder")->check(CLI::ExistingDirectory)->capture_default_str();
    cli.add_option("--data-dir", cmd.dataDir,
                   "Where the preference store, the log and screenshots go (default: $XDG_DATA_HOME/hearthguard)");
    cli.add_flag("--fresh", cmd.fresh, "Start with an empty preference store");
    auto* window = cli.add_option("--window", cmd.window, "Window size WIDTHxHEIGHT, for example 1280x720")
                       ->check(CLI::Validator(CheckWindowSize, "WxH"));
    auto* frames = cli.add_option("--frames", cmd.frames,
                                  "Play headless for N frames of 1/60 s as fast as the machine runs them, then quit")
                       ->check(CLI::Range(1, 100000000));
    cli.add_option("--seed", cmd.seed, "Seed of the game's random choices")->capture_default_str();
    validate->excludes(run)->excludes(frames)->excludes(window);
    run->excludes(frames);
    frames->excludes(window);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : kBadUsage;
    }

    if (cmd.validate) return Validate(cmd);
    if (!cmd.run.empty()) return RunScenario(cmd);
    return Play(cmd);
}

// hearthguard in the browser. The page (tools/web/shell.html) turns its address's
// parameters into this command line:
//   ?run=tests/scenarios/x.scn   runs a scenario as the desktop binary's --run does (headless),
//                                printing its lines and `N passed, N failed`
//   &window=WxH                  draws that scenario in the canvas instead
//   &fresh=1                     starts with an empty preference store
// Without run, the game plays at the start scene, one frame per animation frame. The
// content is the preloaded /content; the data folder is /data, which the page keeps in
// IndexedDB. The exit code of a scenario run goes to the page's Module.hgFinished.
#include <CLI/CLI.hpp>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/app/App.h"
#include "platform/app/Application.h"
#include "platform/app/ScenarioRunner.h"
#include "platform/core/Log.h"

namespace {

constexpr const char* kContentDir = "/content";
constexpr const char* kDataDir = "/data";

struct WebCommandLine {
    std::string run;
    std::string window;
    bool fresh = false;
};

void Finished(int code) {
    EM_ASM({ if (Module.hgFinished) Module.hgFinished($0); }, code);
}

hg::LaunchOptions OptionsOf(const WebCommandLine& cmd, bool headless) {
    hg::LaunchOptions options;
    options.contentDir = kContentDir;
    options.dataDir = kDataDir;
    options.headless = headless;
    options.fresh = cmd.fresh;
    int width = 0, height = 0;
    if (!cmd.window.empty() && std::sscanf(cmd.window.c_str(), "%dx%d", &width, &height) == 2) {
        options.windowWidth = width;
        options.windowHeight = height;
    } else if (!headless) {
        // The canvas as the page lays it out (the whole screen less the safe area); a
        // fixed size, so the browser's resizes, not a scene's requests, set it.
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
        options.windowWidth = std::max(64, static_cast<int>(cssWidth));
        options.windowHeight = std::max(64, static_cast<int>(cssHeight));
    }
    return options;
}

int RunScenario(const WebCommandLine& cmd) {
    std::ifstream file(cmd.run, std::ios::binary);
    if (!file) {
        std::cout << "cannot read the scenario " << cmd.run << " (the page packs content/ and tests/)" << std::endl;
        return 1;
    }
    std::ostringstream script;
    script << file.rdbuf();
    hg::Log::SetConsoleLevel(hg::LogLevel::Warning);
    hg::App app(OptionsOf(cmd, cmd.window.empty()));
    hg::ScenarioRunner runner(app, std::cout);
    const bool passed = runner.Run(script.str(), cmd.run);
    std::cout << std::flush;
    return passed ? 0 : 1;
}

// The game's frames come from the browser's animation frames; `now` is milliseconds.
EM_BOOL OnAnimationFrame(double now, void* user) {
    static double last = now;
    auto& app = *static_cast<hg::App*>(user);
    const double seconds = (now - last) / 1000.0;
    last = now;
    if (app.StepRealTime(seconds)) return EM_TRUE;
    Finished(0);
    return EM_FALSE;
}

int Play(const WebCommandLine& cmd) {
    // Lives as long as the page: main returns while the animation frames go on.
    static hg::App app(OptionsOf(cmd, false));
    if (auto launched = app.Launch(0); !launched) {
        std::cout << launched.ErrorMessage() << std::endl;
        return 1;
    }
    if (!hg::Application::HasWindow()) std::cout << "no WebGL 2 here: the game cannot be drawn" << std::endl;
    EM_ASM({ if (Module.hgStarted) Module.hgStarted(); });
    emscripten_request_animation_frame_loop(OnAnimationFrame, &app);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    WebCommandLine cmd;
    CLI::App cli{"Hearthguard in the browser", "hearthguard"};
    cli.add_option("--run", cmd.run, "A scenario file under /content or /tests");
    cli.add_option("--window", cmd.window, "Draw the scenario in a canvas of WIDTHxHEIGHT pixels");
    cli.add_flag("--fresh", cmd.fresh, "Start with an empty preference store");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::cout << "bad page parameters: " << e.what() << std::endl;
        Finished(2);
        return 2;
    }
    if (cmd.run.empty()) return Play(cmd);
    const int code = RunScenario(cmd);
    Finished(code);
    return code;
}

#pragma once
// ScenarioRunner: runs an end-to-end scenario script against an App, in the scenario
// language of DESIGN.md section 9 (plus the forms listed below). The whole script is
// read first: a syntax error, an unknown command or a command no module provides
// stops it before anything runs. Then each line runs in order; every `expect` prints
// `ok` or `FAIL` with its line, expected and actual value, and a scenario error
// (unknown object, type, field or operation; a bad value) prints its line and ends the
// run. The last line printed is `N passed, N failed`, an error counting as a failure.
// The same script on the same content prints the same output. An interrupt
// (App::QuitOnInterrupt) ends the run after the current frame, as an error.
//
// `replay run.hgr` (a path relative to the script's folder) plays a recorded run back
// from a new launch with its seed, store and input (Replay.h) and prints one ok or FAIL
// line, a FAIL naming the frame and the object where the state first differed; the
// lines after it see the state where the replay stopped.
//
// Added forms:
//   prefs Key = true|false|none      a bool as 1/0; none deletes the key
//   expect scene == "Name"           the current scene's name
//   expect quit == true              the game asked to quit (Application::Quit)
//   expect opened "https://..."      the address was opened in this launch
#include <iosfwd>
#include <memory>
#include <string_view>

namespace hg {

class App;

class ScenarioRunner {
public:
    // Output goes to `out`; `app` must not be running yet.
    ScenarioRunner(App& app, std::ostream& out);
    ~ScenarioRunner();

    // Runs `script`; `name` (its file) appears in error lines. The app is quit at the
    // end. True when every expectation held and no line failed.
    bool Run(std::string_view script, std::string_view name);
    // The most game time the wait and frames lines of one script may ask for, in
    // seconds; a script asking for more is refused, naming the line that passes the
    // limit, before anything runs. 0 lifts the limit.
    static constexpr double kDefaultGameTimeLimit = 3600;
    void SetGameTimeLimit(double seconds);
    int Passed() const;
    int Failed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace hg

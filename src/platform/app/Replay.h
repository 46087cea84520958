#pragma once
// Recording a run and playing it back. A recording holds what a launch started from
// (the seed, the content's version, the build index, the screen size, the store's
// values), every input event from outside with the frame it took effect in, and a
// StateHash after every second of game time (and every 60 frames while time runs slow
// or stands still) and at the end. Played back with the same
// fixed 1/60 s frames, the run repeats bit for bit; the first check whose hash differs
// names its frame and the first object (in scene order) that differs.
//
// The file is text, one entry a line; a damaged one is refused with its line number.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/App.h"
#include "platform/app/StateHash.h"
#include "platform/core/Result.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"

namespace hg {

struct RecordedEvent {
    uint64_t frame = 0;  // from 1, the launch's first frame
    InputEvent event;
};

struct RecordedCheck {
    uint64_t frame = 0;               // the state after this frame ran
    uint64_t total = 0;
    std::vector<StatePart> changed;   // parts new or changed since the check before
    std::vector<std::string> gone;    // parts there at the check before, gone now
};

struct Recording {
    uint64_t seed = 1;
    std::string contentVersion;
    int buildIndex = 0;
    Vec2 screen{1024, 576};
    std::vector<std::pair<std::string, StoredPref>> store;  // at launch, in key order
    std::vector<RecordedEvent> events;                      // in frame order
    std::vector<RecordedCheck> checks;                      // in frame order
    uint64_t frames = 0;                                    // the run's length
};

// A digest of every file under `contentDir` (names and bytes), as 16 hex digits.
std::string ContentVersion(const std::string& contentDir);

// A recording file: a regular file of at most kLargestRecording bytes.
constexpr uint64_t kLargestRecording = 256ull * 1024 * 1024;
Result<Recording> ReadRecording(const std::string& path);
Result<Recording> ParseRecording(std::string_view text, std::string_view name);
std::string FormatRecording(const Recording& recording);

// Records the first launch the app makes after SetFrameObserver(&recorder) into a
// file, written as the run goes (checks are flushed), finished when the launch ends
// or the recorder goes. Later launches are not recorded. Like a replay, the launch
// should start from every static's first value (a process's first launch, or one after
// a restart): statics are not recorded.
class RunRecorder final : public FrameObserver {
public:
    static Result<std::unique_ptr<RunRecorder>> Create(const std::string& path, uint64_t seed,
                                                       std::string contentVersion);
    ~RunRecorder() override;

    void Launched(int buildIndex) override;
    void AfterFrame() override;
    void Quitting() override;

private:
    struct Impl;
    explicit RunRecorder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

struct ReplayOutcome {
    bool matched = false;
    uint64_t frame = 0;       // the frame of the first check that differed, or where the game quit
    std::string part;         // the first part that differed
    bool quitEarly = false;   // the game quit before the recording's end
    int checks = 0;           // checks that held
    uint64_t frames = 0;      // frames played
    std::string contentNote;  // set when the content differs from the recorded version
    std::string Describe() const;
};

// Plays `recording` on `app` (which must not be running): the store is made the
// recorded one, the launch takes the recorded seed, build index and screen size, input
// from the window is shut out, and the recorded events go in at their frames. Stops at
// the first check that differs, leaving the launch running there. With `paceInWindow`
// and a window open, each frame waits out its 1/60 s so a person can watch; otherwise
// frames run as fast as the machine allows. `contentDir` is compared with the recorded
// content version (a difference is noted, not refused). An error is a launch that
// failed or an interrupt.
Result<ReplayOutcome> PlayRecording(App& app, const Recording& recording, const std::string& contentDir,
                                    bool paceInWindow);

}  // namespace hg

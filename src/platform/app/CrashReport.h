#pragma once
// CrashReport: when the game dies of a fatal signal (SIGSEGV, SIGABRT, SIGFPE, SIGILL,
// SIGBUS) or a failed HG_ASSERT, <dataDir>/crash-<time>.log gets the cause, the stack
// (with symbol names where the build keeps them), the engine's frame number, the loaded
// scene and the last log lines. The process then dies of the signal as it would have.
#include <string>

namespace hg::CrashReport {

// From now on a crash writes its report into `dataDir` (UTC time in the name,
// crash-20261225-183000.log). The handlers stay for the rest of the process; a handler
// that was there before (a sanitizer's) runs after the report is written.
void Install(const std::string& dataDir);

// Remembers the running engine's frame number and scene for a report. The app calls it
// at each launch and after every frame; it allocates only when the scene changes.
void NoteFrame();

// Logs one warning for each crash report in `dataDir` that no earlier launch announced,
// saying where it is; <dataDir>/crash-announced.txt keeps the names announced.
void AnnounceWaiting(const std::string& dataDir);

}  // namespace hg::CrashReport

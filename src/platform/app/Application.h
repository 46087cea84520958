#pragma once
// Application: what the game asks of the app around it — quitting, opening a web or
// store address, keeping the screen awake, the cursor, where its data lives.
//
// Everything here reads the running engine (Engine::Current()); with none running the
// app counts as headless with no data folder, and Quit does nothing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace hg {

class Application final {
public:
    Application() = delete;

    // Ends the launch after the current frame (the main loop stops, the app quits).
    static void Quit();

    // Opens `address` in the system's browser or store app, without a shell. Only
    // http://, https:// and the store schemes market:// and itms-apps:// are opened;
    // anything else is refused with a logged reason. Headless runs open nothing and
    // remember the accepted address instead (OpenedAddresses). True when accepted.
    static bool OpenURL(std::string_view address);
    // Why OpenURL would refuse `address`; success for an address it opens.
    static Result<void> CheckAddress(std::string_view address);
    // The addresses accepted by OpenURL in this launch, oldest first (headless runs).
    static const std::vector<std::string>& OpenedAddresses();
    static void ClearOpenedAddresses();  // a new launch starts with none

    // Seconds of no input before the screen may dim; kNeverSleep keeps it awake,
    // kSystemSleep leaves it to the system. Applied to the window when one is open.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleep = -2;
    static void SetSleepTimeout(int seconds);
    static int SleepTimeout();
    static void SetCursorVisible(bool visible);
    static bool CursorVisible();

    // The folder for the store, the log and screenshots; empty with no engine running.
    static std::string DataDir();
    static bool IsHeadless();
    // A window is open for this launch (a window backend opened one).
    static bool HasWindow();
};

}  // namespace hg

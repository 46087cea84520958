/*
 * Answers the game's requests to its surroundings through SDL and the running engine's options.
 * Addresses pass CheckAddress before anything is opened or remembered, and headless runs only
 * record them. The sleep and cursor settings are stored first and applied to SDL only when its
 * video subsystem is up, so the getters report what was asked for in either case.
 */
#include "platform/app/Application.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Result.h"

namespace hg {
namespace {

// Kept in lower case, because CheckAddress lowers the scheme before looking it up here.
constexpr std::array<std::string_view, 4> kAllowedSchemes = {"http", "https", "market", "itms-apps"};
constexpr size_t kLongestAddress = 2048;

struct AppState {
    std::vector<std::string> openedAddresses;
    int sleepTimeout = Application::kSystemSleep;
    bool cursorVisible = true;
};

// A function-local static is built on first use, so calls made during static initialization find
// it ready.
AppState& State() {
    static AppState state;
    return state;
}

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::string Lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A refused address goes to the log only in a printable, shortened form.
std::string Printable(std::string_view address) {
    std::string out;
    // Looks at the first 80 bytes at most, so the result is no longer than 83 with the dots.
    // Control bytes become '?', which keeps a line break from splitting the log entry.
    for (char c : address.substr(0, 80)) {
        unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (address.size() > 80) out += "...";
    return out;
}

}  // namespace

// Checks run from cheap to specific, and the first failure gives the reason. Later steps lean on
// earlier ones: scheme[0] is read only once the colon is known not to be at position 0.
Result<void> Application::CheckAddress(std::string_view address) {
    if (address.empty()) return Error{"the address is empty"};
    if (address.size() > kLongestAddress) return Error{"the address is longer than 2048 characters"};
    for (char c : address) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return Error{"the address holds a space or a control character"};
    }
    size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return Error{"the address has no scheme"};
    std::string_view scheme = address.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0])) ||
        !std::all_of(scheme.begin(), scheme.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        })) {
        return Error{"the address has no valid scheme"};
    }
    // Schemes are case-insensitive, so "HTTPS" is looked up as "https".
    std::string lowered = Lower(scheme);
    if (std::find(kAllowedSchemes.begin(), kAllowedSchemes.end(), lowered) == kAllowedSchemes.end()) {
        return Error{"the scheme \"" + lowered + "\" is not opened (only http, https, market and itms-apps)"};
    }
    std::string_view rest = address.substr(colon + 1);
    // After the colon, "//" alone fails on its size and "///x" on its third character, since
    // neither has a host. The size test also guards the read of rest[2].
    if (rest.substr(0, 2) != "//" || rest.size() == 2 || rest[2] == '/') {
        return Error{"the address names no host after \"" + lowered + "://\""};
    }
    return Success();
}

void Application::Quit() {
    // Only a request: App::StepRealTime notices it once the frame is over and then ends the
    // launch.
    if (Engine* engine = Engine::CurrentOrNull()) engine->RequestQuit();
}

bool Application::OpenURL(std::string_view address) {
    if (auto ok = CheckAddress(address); !ok) {
        Log::Warning("not opening the address \"" + Printable(address) + "\": " + ok.ErrorMessage());
        return false;
    }
    // A string_view need not end in a null byte, which SDL_OpenURL's C string requires.
    std::string copy(address);
    if (IsHeadless()) {
        State().openedAddresses.push_back(copy);
        Log::Info("headless: not opening " + copy);
        return true;
    }
    // SDL hands the address to the system's opener as one argument, with no shell.
    if (SDL_OpenURL(copy.c_str()) != 0) {
        Log::Warning("could not open " + copy + ": " + SDL_GetError());
        return false;
    }
    return true;
}

const std::vector<std::string>& Application::OpenedAddresses() { return State().openedAddresses; }

void Application::ClearOpenedAddresses() { State().openedAddresses.clear(); }

void Application::SetSleepTimeout(int seconds) {
    State().sleepTimeout = seconds;
    if (!VideoUp()) return;
    // Desktop systems offer only "keep awake" or "the system decides".
    if (seconds == kNeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

int Application::SleepTimeout() { return State().sleepTimeout; }

void Application::SetCursorVisible(bool visible) {
    State().cursorVisible = visible;
    if (VideoUp()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Application::CursorVisible() { return State().cursorVisible; }

std::string Application::DataDir() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->Options().dataDir : std::string();
}

bool Application::IsHeadless() {
    Engine* engine = Engine::CurrentOrNull();
    // No engine counts as headless, so OpenURL then records the address instead of opening it.
    return !engine || engine->Options().headless;
}

bool Application::HasWindow() {
    // Video being up is not enough: a window must also hold the current GL context.
    return !IsHeadless() && VideoUp() && SDL_GL_GetCurrentWindow() != nullptr;
}

}  // namespace hg

/*
 * Leaves a readable report when the process dies of a fatal signal, and points out reports left by
 * earlier runs. While the game runs, ordinary code keeps one static record current: the directory,
 * the frame, the scene and the text of a failed assertion. The signal handler reads that record,
 * builds its text in fixed buffers and writes it straight to a file descriptor, because a handler
 * may not allocate. It then puts the earlier handler back and raises the signal again. Install has
 * to run first, since it supplies both the directory and the handlers.
 */
#include "platform/app/CrashReport.h"

#include <fcntl.h>
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"

namespace hg::CrashReport {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr const char* kAnnounced = "crash-announced.txt";

// Everything a handler reads is here, filled in before the crash.
struct Noted {
    char dataDir[4096] = {};
    struct sigaction previous[std::size(kSignals)] = {};
    unsigned long long frame = 0;
    // Starts at -2 so that it differs even from -1, and the first NoteFrame with an engine running
    // takes the scene whatever the index is.
    int sceneIndex = -2;  // -1: no scene loaded yet
    char scene[256] = {};
    char assertion[1024] = {};
    // Set once the report is begun. If writing it raises another of the handled signals, the
    // handler skips the report and goes straight on to dying.
    volatile sig_atomic_t crashing = 0;
};

Noted noted;

// Copies what fits, always ending in a zero.
template <size_t N>
void CopyText(char (&dest)[N], std::string_view text) {
    const size_t take = std::min(text.size(), N - 1);
    std::memcpy(dest, text.data(), take);
    dest[take] = '\0';
}

// Async-signal-safe text building into a fixed buffer.
class Line {
public:
    Line& Text(std::string_view text) {
        // One byte is held back for the zero that CString adds, so size never passes sizeof buffer
        // - 1 and the subtraction cannot wrap. Text that does not fit is cut.
        const size_t take = std::min(text.size(), sizeof buffer - 1 - size);
        std::memcpy(buffer + size, text.data(), take);
        size += take;
        return *this;
    }
    // Digits come out lowest first and are then added in reverse; width pads with zeros, so
    // Number(7, 2) gives "07". The do loop makes 0 print as one digit.
    Line& Number(unsigned long long n, int width = 1) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0 && count < 24);
        for (int pad = count; pad < width; ++pad) Text("0");
        while (count > 0) Text(std::string_view(&digits[--count], 1));
        return *this;
    }
    void WriteTo(int fd) const { (void)!write(fd, buffer, size); }
    const char* CString() {
        buffer[size] = '\0';
        return buffer;
    }

private:
    char buffer[4096 + 256];
    size_t size = 0;
};

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV (invalid memory access)";
        case SIGABRT: return "SIGABRT (abort)";
        case SIGFPE: return "SIGFPE (arithmetic error)";
        case SIGILL: return "SIGILL (illegal instruction)";
        case SIGBUS: return "SIGBUS (bus error)";
        default: return "a fatal signal";
    }
}

// crash-YYYYMMDD-HHMMSS in UTC, from the seconds since 1970 (gmtime is not safe here).
void AppendStamp(Line& line, long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Days to a civil date, proleptic Gregorian.
    days += 719468;
    // Years here begin on 1 March, which puts a leap day at the very end of its year. For
    // 1798223400 seconds, days is 20812 and becomes 740280; era is 5, dayOfEra 9795, yearOfEra 26,
    // dayOfYear 299 and mp 9, which gives 25 December 2026, with 66600 seconds left for 18:30:00.
    const long long era = days / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    line.Number(static_cast<unsigned long long>(year), 4).Number(month, 2).Number(day, 2).Text("-");
    line.Number(rest / 3600, 2).Number(rest / 60 % 60, 2).Number(rest % 60, 2);
}

// The C library's stack walk where it has one (glibc); the browser and older Android
// libraries have none, and the report says so.
void WriteStack(int fd) {
#if __has_include(<execinfo.h>)
    constexpr int kDeepestStack = 64;
    void* frames[kDeepestStack];
    const int depth = backtrace(frames, kDeepestStack);
    backtrace_symbols_fd(frames, depth, fd);
#else
    Line none;
    none.Text("(this platform has no stack walk)\n");
    none.WriteTo(fd);
#endif
}

// The first stack walk loads the unwinder, which may allocate: not inside a handler.
void WarmUpStackWalk() {
#if __has_include(<execinfo.h>)
    void* warm[1];
    (void)backtrace(warm, 1);
#endif
}

void WriteReport(int signal) {
    Line path;
    path.Text(noted.dataDir).Text("/crash-");
    AppendStamp(path, static_cast<long long>(time(nullptr)));
    path.Text(".log");
    const int fd = open(path.CString(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;

    Line head;
    // An assertion's text says more than the signal that follows it, so it takes the place of the
    // signal's name.
    if (noted.assertion[0] != '\0') {
        head.Text("Hearthguard stopped: assertion failed: ").Text(noted.assertion).Text("\n");
    } else {
        head.Text("Hearthguard crashed: signal ").Number(static_cast<unsigned>(signal)).Text(" ");
        head.Text(SignalName(signal)).Text("\n");
    }
    head.Text("frame: ").Number(noted.frame).Text("\n");
    head.Text("scene: ");
    if (noted.sceneIndex < 0) {
        head.Text("none loaded\n");
    } else {
        head.Text(noted.scene).Text(" (build index ").Number(static_cast<unsigned>(noted.sceneIndex)).Text(")\n");
    }
    head.Text("stack:\n");
    // Written before the stack walk, so the cause, frame and scene are already in the file if the
    // walk itself faults.
    head.WriteTo(fd);
    WriteStack(fd);
    Line logHead;
    logHead.Text("last log lines:\n");
    logHead.WriteTo(fd);
    Log::WriteRecentLines(fd);
    close(fd);

    Line told;
    told.Text("a crash report was written to ").Text(path.CString()).Text("\n");
    told.WriteTo(STDERR_FILENO);
}

void OnFatalSignal(int signal) {
    if (!noted.crashing) {
        noted.crashing = 1;
        WriteReport(signal);
    }
    // Die of the same signal with what was there before (the default, or a sanitizer's).
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (kSignals[i] == signal) sigaction(signal, &noted.previous[i], nullptr);
    }
    raise(signal);
}

void OnAssert(const char* expression, const char* file, int line) {
    Line text;
    text.Text(expression).Text(" (").Text(file).Text(":").Number(static_cast<unsigned>(line)).Text(")");
    CopyText(noted.assertion, text.CString());
}

}  // namespace

void Install(const std::string& dataDir) {
    CopyText(noted.dataDir, dataDir);
    WarmUpStackWalk();
    static bool installed = false;
    // A second call may still change the directory, but must not install again: it would save
    // OnFatalSignal as its own predecessor, and the raise at its end would then call it without
    // end.
    if (installed) return;
    installed = true;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action = {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND gives a repeat of the same signal inside the handler its default action.
        // SA_NODEFER leaves the signal unblocked, so the raise in OnFatalSignal is delivered at
        // once.
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(kSignals[i], &action, &noted.previous[i]);
    }
    detail::SetAssertObserver(OnAssert);
}

void NoteFrame() {
    if (!Engine::CurrentOrNull()) return;
    noted.frame = Time::FrameCount();
    const int index = Scenes::CurrentIndex();
    if (index == noted.sceneIndex) return;
    const std::string name = Scenes::CurrentName();
    CopyText(noted.scene, name);
    noted.sceneIndex = index;
}

void AnnounceWaiting(const std::string& dataDir) {
    namespace fs = std::filesystem;
    const fs::path announcedFile = fs::path(dataDir) / kAnnounced;
    std::set<std::string> announced;
    {
        std::ifstream in(announcedFile);
        for (std::string name; std::getline(in, name);) announced.insert(name);
    }
    std::set<std::string> waiting;
    std::error_code ec;
    for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The list of announced names also begins with "crash-", and only the ".log" test keeps it
        // out. The set sorts by name, and as the names hold the time, the oldest report is logged
        // first.
        if (name.starts_with("crash-") && name.ends_with(".log") && !announced.contains(name)) waiting.insert(name);
    }
    if (waiting.empty()) return;
    std::ofstream out(announcedFile, std::ios::app);
    for (const std::string& name : waiting) {
        Log::Warning("a crash report is waiting: " + (fs::path(dataDir) / name).string());
        out << name << "\n";
    }
}

}  // namespace hg::CrashReport

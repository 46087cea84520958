/*
 * Sends log lines to spdlog and keeps the latest ones in a fixed ring that can be dumped to a file
 * descriptor. Log::Write and DebugLog put a line in the ring first, then pass it to the shared
 * logger; DebugLog also stores it for the DebugLines queries. The sinks, the logger and the
 * remembered keys live in one LogState, built on first use, while the ring is a separate global so
 * that WriteRecentLines needs nothing else.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <set>

namespace hg {
namespace {

struct LogState {
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console;
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> file;
    std::shared_ptr<spdlog::logger> logger;
    // The transparent comparison lets WarningOnce search with a string_view without building a
    // string.
    std::set<std::string, std::less<>> warnedKeys;
    std::vector<std::string> debugLines;

    LogState() {
        console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_pattern("[%l] %v");
        logger = std::make_shared<spdlog::logger>("hearthguard", console);
        logger->set_level(spdlog::level::debug);
        logger->flush_on(spdlog::level::warn);
    }

    // Swaps in a new logger over the current sinks. The console sink itself is reused, so its
    // pattern and any level from SetConsoleLevel carry over.
    void Rebuild() {
        std::vector<spdlog::sink_ptr> sinks{console};
        if (file) sinks.push_back(file);
        auto next = std::make_shared<spdlog::logger>("hearthguard", sinks.begin(), sinks.end());
        next->set_level(spdlog::level::debug);
        next->flush_on(spdlog::level::info);
        logger = next;
    }
};

// Fixed storage, so a crash handler can read it without allocating.
struct RecentLines {
    // One byte more than the cut length leaves room for the closing newline.
    std::array<std::array<char, Log::kRecentLineBytes + 1>, Log::kRecentLines> text{};
    std::array<std::size_t, Log::kRecentLines> size{};
    std::atomic<std::size_t> written{0};

    void Add(std::string_view prefix, std::string_view message) {
        // The counter keeps growing and the remainder picks the slot: with 32 slots, the 33rd line
        // overwrites slot 0.
        const std::size_t slot = written.fetch_add(1) % Log::kRecentLines;
        std::size_t n = 0;
        for (std::string_view part : {prefix, message}) {
            // The prefix counts towards the limit: of 240 bytes, "[error] " takes 8 and leaves 232
            // for the message.
            const std::size_t take = std::min(part.size(), Log::kRecentLineBytes - n);
            std::memcpy(text[slot].data() + n, part.data(), take);
            n += take;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (text[slot][i] == '\n') text[slot][i] = ' ';
        }
        text[slot][n] = '\n';
        size[slot] = n + 1;
    }
};

RecentLines recent;

std::string_view LevelPrefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "[debug] ";
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}

LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    recent.Add(LevelPrefix(level), message);
    // Passed as an argument, not as the format, so braces in a message are printed as they are.
    State().logger->log(ToSpd(level), "{}", message);
}

void Log::OpenFile(const std::string& dataDir) {
    auto& s = State();
    try {
        // The last argument truncates, so opening the file discards its old content.
        s.file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(dataDir + "/hearthguard.log", true);
        s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    } catch (const spdlog::spdlog_ex& e) {
        // Drops an earlier file sink too, so Rebuild falls back to the console alone.
        s.file.reset();
        s.logger->warn("cannot open the log file in {}: {}", dataDir, e.what());
    }
    s.Rebuild();
}

void Log::WriteRecentLines(int fd) {
    const std::size_t written = recent.written.load();
    const std::size_t count = std::min(written, kRecentLines);
    // Oldest first: after 40 lines i runs from 8 to 39, which reads slots 8 to 31 and then 0 to 7.
    for (std::size_t i = written - count; i < written; ++i) {
        const std::size_t slot = i % kRecentLines;
        (void)!write(fd, recent.text[slot].data(), recent.size[slot]);
    }
}

// Filters the console sink only; the file and the ring still receive the lines.
void Log::SetConsoleLevel(LogLevel minimum) {
    State().console->set_level(ToSpd(minimum));
}

void Log::AppendEscapedByte(std::string& out, unsigned char byte) {
    constexpr char kHex[] = "0123456789abcdef";
    // High four bits first: byte 27 splits into 1 and 11 and gives \x1b.
    out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
}

void Log::WarningOnce(std::string_view key, std::string_view message) {
    auto& s = State();
    if (s.warnedKeys.find(key) != s.warnedKeys.end()) return;
    s.warnedKeys.emplace(key);
    Warning(message);
}

void DebugLog(std::string_view line) {
    auto& s = State();
    s.debugLines.emplace_back(line);
    recent.Add(LevelPrefix(LogLevel::Debug), line);
    s.logger->log(spdlog::level::debug, "{}", line);
}

// Refers to the stored list itself, so later DebugLog and Clear calls show through it.
const std::vector<std::string>& DebugLines::All() { return State().debugLines; }

std::size_t DebugLines::Count(std::string_view text) {
    const auto& lines = State().debugLines;
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [text](const std::string& line) { return line.ends_with(text); }));
}

// Leaves the ring and the keys of WarningOnce as they are.
void DebugLines::Clear() { State().debugLines.clear(); }

}  // namespace hg

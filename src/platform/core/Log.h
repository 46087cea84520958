#pragma once
// Logging for the engine, and the game's fixed debug lines.
//
// Engine messages go to the console and, once a data folder is known, to
// <data-dir>/hearthguard.log. Debug lines are the game's own fixed messages;
// they are logged too and kept in memory so scenarios can look for them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hg {

enum class LogLevel { Debug, Info, Warning, Error };

namespace Log {
void Write(LogLevel level, std::string_view message);
inline void Info(std::string_view message) { Write(LogLevel::Info, message); }
inline void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
inline void Error(std::string_view message) { Write(LogLevel::Error, message); }

// Adds <dataDir>/hearthguard.log as a second sink (replacing an earlier file sink).
void OpenFile(const std::string& dataDir);
// Console output off or on (the scenario runner keeps its own output clean).
void SetConsoleLevel(LogLevel minimum);
// The last kRecentLines lines logged (debug lines too), each cut at kRecentLineBytes,
// oldest first and one per line, written to the file descriptor `fd` without
// allocating: for a crash report.
constexpr std::size_t kRecentLines = 32;
constexpr std::size_t kRecentLineBytes = 240;
void WriteRecentLines(int fd);
// Logs `message` once per key for the whole run; later calls with that key do nothing.
void WarningOnce(std::string_view key, std::string_view message);
// Appends `byte` as \xNN: how a message shows a control character from outside input,
// so that no text can break or forge a log line.
void AppendEscapedByte(std::string& out, unsigned char byte);
}  // namespace Log

// The game's debug line: logged and remembered for the current launch.
void DebugLog(std::string_view line);

namespace DebugLines {
const std::vector<std::string>& All();
// Lines that are `text` or end with it, so a message written behind a fixed prefix
// (the ad adapter's "Orrin Plugin:: OrrinAdsManager:: ") is still found by itself.
std::size_t Count(std::string_view text);
void Clear();                              // a new launch starts with none
}  // namespace DebugLines

}  // namespace hg

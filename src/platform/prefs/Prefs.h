#pragma once
// The game's stored preferences: int, float and string values under case-sensitive keys,
// kept in one database file, <dataDir>/prefs.db.
//
// Every set is on disk before it returns: a value survives the game being killed right
// after the call. A power cut may lose the last sets before it, never the store itself.
//
// A file that cannot take writes (read-only, a full disk) is still read; what this run sets is
// kept in memory on top of it (one error is logged) and saved to the file by the first later
// set the file takes.
//
// One store is current for the whole process, reached through these static calls (safe from
// any thread). Before Open and after Close the calls work on an empty store held in memory
// (a warning is logged once), so they never fail; what is written there is not kept.
#include "platform/core/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hg {

// A value as it is stored, with its type.
using StoredPref = std::variant<int, float, std::string>;

class Prefs final {
public:
    Prefs() = delete;

    // Opens <dataDir>/prefs.db, creating the folder and the file when missing, and makes it
    // the current store (closing an earlier one). A file that is damaged (not a database, a
    // corrupt page, emptied, a schema other than the store's own table) is moved aside to
    // prefs.db.damaged-<n>, the move is logged and a fresh store is used. `fresh` empties the
    // store. Fails, naming the path, only when no store can be opened there; the calls then
    // work in memory.
    static Result<void> Open(const std::string& dataDir, bool fresh = false);
    static void Close();

    // Reads of a key that is absent, or holds a value of another type, give `fallback`.
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0);  // NaN is stored as no value
    static std::string GetString(std::string_view key, std::string_view fallback = {});

    // A bool is an int: true stores 1, false 0. A stored value reads true exactly when it is 1.
    static bool GetBool(std::string_view key, bool fallback);
    static void SetBool(std::string_view key, bool value);

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);  // under any type
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // The value under `key` with its type; nothing when the key is absent or holds a value
    // none of the sets could have written (for tools that compare what is stored).
    static std::optional<StoredPref> Stored(std::string_view key);
    // Every key that holds a value, in byte order.
    static std::vector<std::string> Keys();
};

}  // namespace hg

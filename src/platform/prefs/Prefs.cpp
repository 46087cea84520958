#include "platform/prefs/Prefs.h"

#include "platform/core/Log.h"
#include "platform/prefs/LastingStorage.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unistd.h>
#include <vector>

namespace hg {
namespace {

// WAL with synchronous=NORMAL: a commit hands its frames to the kernel with write() before the
// set returns, so a killed process loses nothing; fsync runs only at checkpoints, so a power
// cut can drop the newest sets but cannot damage the file. synchronous=FULL would add an fsync
// to every set, milliseconds on phone flash and far beyond a write's budget.
constexpr const char* kSettings = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";

// `value` has no declared type, so SQLite keeps each value's own storage class: a set int reads
// back as INTEGER, a float as REAL, a string as TEXT. That class is the value's type.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
// The one entry a store's schema holds, as SQLite records kSchema. Anything else (another
// shape, a check, a trigger, a view, an index) could refuse, change or drop what is set.
constexpr std::string_view kRecordedSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// How a connection uses the file. Shared lets other processes use the store at the same time.
// Alone takes the file for this process only, so SQLite keeps the journal's index in memory
// instead of a file beside the store: it reads a store on a full disk, where the index file
// cannot be made. Frozen only reads the file as it is, with no journal, in a folder where
// none can be made.
enum class Access { Shared, Alone, Frozen };

// `file` as an SQLite file address that opens it read-only and unchanging.
std::string FrozenAddress(const std::string& file) {
    std::string address = "file:";
    for (char c : file) {
        if (c == '%' || c == '?' || c == '#') {
            constexpr char kHex[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(c);
            address += {'%', kHex[byte >> 4], kHex[byte & 15]};
        } else {
            address += c;
        }
    }
    return address + "?immutable=1";
}

constexpr int kBusyTimeoutMs = 2000;  // another process may briefly hold the file

struct Store {
    std::string file;
    Access access = Access::Shared;
    sqlite3* db = nullptr;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    bool failureLogged = false;

    // What this run set while the file refused writes, by key; an empty value is a deletion.
    // Reads see these first; the next write that the file takes saves them all.
    std::map<std::string, std::optional<StoredPref>, std::less<>> unsaved;
    bool unsavedDeleteAll = false;  // before `unsaved`, everything was deleted
    bool HasUnsaved() const { return unsavedDeleteAll || !unsaved.empty(); }

    ~Store() {
        for (sqlite3_stmt* statement : {read, write, remove, removeAll}) sqlite3_finalize(statement);
        sqlite3_close(db);
    }
};

// Leaves a cached statement ready for its next use, whichever way the call returns.
class Use {
public:
    explicit Use(sqlite3_stmt* statement) : statement(statement) {}
    ~Use() { sqlite3_reset(statement); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* statement;
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may have no data pointer, which SQLite would bind as NULL, not as "".
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                        SQLITE_STATIC, SQLITE_UTF8);
}

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

struct Connection {
    std::unique_ptr<Store> store;  // null when the file could not be used
    bool damaged = false;          // the file itself is bad, as opposed to unreachable
    std::string problem;
};

Connection Refuse(Store& store, int code) {
    return {nullptr, IsDamage(code), sqlite3_errmsg(store.db)};
}

// The file's pages and their structure, before anything is written into it. Gives the refusal
// when the file cannot be used.
std::optional<Connection> CheckPages(Store& store) {
    sqlite3_stmt* check = nullptr;
    int code = sqlite3_prepare_v2(store.db, "PRAGMA quick_check;", -1, &check, nullptr);
    if (code != SQLITE_OK) return Refuse(store, code);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(check, sqlite3_finalize);
    code = sqlite3_step(check);
    if (code != SQLITE_ROW) return Refuse(store, code);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    if (verdict && std::string_view(verdict) == "ok") return std::nullopt;
    std::string problem = verdict ? verdict : "the integrity check gave no answer";
    std::replace(problem.begin(), problem.end(), '\n', ' ');  // keep the log entry on one line
    return Connection{nullptr, true, std::move(problem)};
}

// The schema must be exactly the store's table. A file that existed before without it was
// emptied (truncated, or replaced by an empty database) and counts as damage too, so the loss
// is logged and the file kept; a new file is fine: the table is made next.
std::optional<Connection> CheckSchema(Store& store, bool existed) {
    sqlite3_stmt* entries = nullptr;
    int code = sqlite3_prepare_v2(store.db, "SELECT type, name, sql FROM sqlite_schema ORDER BY name;", -1,
                                  &entries, nullptr);
    if (code != SQLITE_OK) return Refuse(store, code);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(entries, sqlite3_finalize);
    const auto text = [entries](int i) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(entries, i));
        return std::string(t ? t : "");
    };
    int count = 0;
    std::string unexpected;
    while ((code = sqlite3_step(entries)) == SQLITE_ROW) {
        ++count;
        if (unexpected.empty() && !(text(0) == "table" && text(1) == "prefs" && text(2) == kRecordedSchema))
            unexpected = "it holds the " + text(0) + " \"" + text(1) + "\", which is not the preference table";
    }
    if (code != SQLITE_DONE) return Refuse(store, code);
    if (!unexpected.empty()) return Connection{nullptr, true, unexpected};
    if (count == 0 && existed) return Connection{nullptr, true, "it holds no preference table"};
    return std::nullopt;
}

Connection Connect(const std::string& file, Access access = Access::Shared) {
    auto store = std::make_unique<Store>();
    store->file = file;
    store->access = access;
    std::error_code error;
    const bool existed = file != ":memory:" && std::filesystem::exists(file, error);
    // Calls are serialised by the store's own lock, so SQLite's per-connection mutex is not needed.
    int code = access == Access::Frozen
                   ? sqlite3_open_v2(FrozenAddress(file).c_str(), &store->db,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
                   : sqlite3_open_v2(file.c_str(), &store->db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) return Refuse(*store, code);
    sqlite3_busy_timeout(store->db, kBusyTimeoutMs);
    if (access == Access::Alone) {
        code = sqlite3_exec(store->db, "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) return Refuse(*store, code);
    }

    // Both checks only read, so a damaged file is moved aside exactly as it was found.
    if (auto refused = CheckPages(*store)) return std::move(*refused);
    if (auto refused = CheckSchema(*store, existed)) return std::move(*refused);
    if (access != Access::Frozen) {
        if (code = sqlite3_exec(store->db, kSettings, nullptr, nullptr, nullptr); code != SQLITE_OK)
            return Refuse(*store, code);
        if (code = sqlite3_exec(store->db, kSchema, nullptr, nullptr, nullptr); code != SQLITE_OK)
            return Refuse(*store, code);
    }

    const struct { sqlite3_stmt** statement; const char* sql; } statements[] = {
        {&store->read, "SELECT value FROM prefs WHERE key = ?1;"},
        {&store->write,
         "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value;"},
        {&store->remove, "DELETE FROM prefs WHERE key = ?1;"},
        {&store->removeAll, "DELETE FROM prefs;"},
    };
    for (const auto& s : statements) {
        code = sqlite3_prepare_v3(store->db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr);
        if (code != SQLITE_OK) return Refuse(*store, code);
    }
    return {std::move(store), false, {}};
}

// Moves the damaged file, and the journal that belongs to it, to the first unused
// <file>.damaged-<n>. Gives the new path.
Result<std::string> MoveAside(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::string aside;
    for (int n = 1;; ++n) {
        aside = file + ".damaged-" + std::to_string(n);
        if (!fs::exists(aside, error) && !fs::exists(aside + "-wal", error)) break;
    }
    fs::rename(file, aside, error);
    if (error) return Error{"cannot move the damaged preference store " + file + " aside: " + error.message()};
    // A journal left in place could be replayed into the fresh store.
    if (fs::exists(file + "-wal", error)) {
        fs::rename(file + "-wal", aside + "-wal", error);
        if (error) return Error{"cannot move the journal of the damaged preference store " + file +
                                " aside: " + error.message()};
    }
    fs::remove(file + "-shm", error);  // only an index of the journal, rebuilt on open
    return aside;
}

struct Shared {
    std::mutex lock;
    std::unique_ptr<Store> store;
};

Shared& State() {
    static Shared shared;
    return shared;
}

// The open store, or the in-memory one that stands in while none is open.
Store& Current(Shared& shared) {
    if (!shared.store) {
        Log::Warning("preferences are used while no store is open; they are kept in memory only");
        Connection memory = Connect(":memory:");
        shared.store = memory.store ? std::move(memory.store) : std::make_unique<Store>();
    }
    return *shared.store;
}

void ReportFailure(Store& store, std::string_view action) {
    if (store.failureLogged) return;
    store.failureLogged = true;
    Log::Error("cannot " + std::string(action) + " the preference store " + store.file + ": " +
               sqlite3_errmsg(store.db) + " (later failures are not logged)");
}

void Bind(sqlite3_stmt* statement, int index, const StoredPref& value) {
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(statement, index, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(statement, index, *f);
    } else {
        BindText(statement, index, std::get<std::string>(value));
    }
}

// Writes one change to the file: the value, or the key's deletion when there is none.
bool Apply(Store& store, std::string_view key, const StoredPref* value) {
    sqlite3_stmt* statement = value ? store.write : store.remove;
    Use use(statement);
    BindText(statement, 1, key);
    if (value) Bind(statement, 2, *value);
    return sqlite3_step(statement) == SQLITE_DONE;
}

bool ApplyDeleteAll(Store& store) {
    Use use(store.removeAll);
    return sqlite3_step(store.removeAll) == SQLITE_DONE;
}

bool Exec(Store& store, const char* sql) { return sqlite3_exec(store.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A store opened while its file or folder was read-only stays read-only; once both may be
// written again, a new connection takes over with the unsaved values. SQLite gives the
// journal files the store's mode when it makes them, so the ones made meanwhile get the
// store's mode now.
void ReconnectIfWritable(Shared& shared) {
    Store& old = *shared.store;
    if (old.access == Access::Alone || sqlite3_db_readonly(old.db, "main") != 1) return;
    namespace fs = std::filesystem;
    const std::string folder = fs::path(old.file).parent_path().string();
    if (::access(old.file.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0) return;
    std::error_code error;
    const fs::perms mode = fs::status(old.file, error).permissions();
    for (const char* journal : {"-wal", "-shm"}) {
        const std::string path = old.file + journal;
        if (!error && fs::exists(path, error) && ::access(path.c_str(), W_OK) != 0) fs::permissions(path, mode, error);
    }
    Connection connection = Connect(old.file);
    if (!connection.store) return;
    connection.store->unsaved = std::move(old.unsaved);
    connection.store->unsavedDeleteAll = old.unsavedDeleteAll;
    shared.store = std::move(connection.store);
}

// Saves every unsaved change in one transaction; they stay unsaved when the file refuses.
void SaveUnsaved(Shared& shared) {
    ReconnectIfWritable(shared);
    Store& store = *shared.store;
    if (!Exec(store, "BEGIN IMMEDIATE;")) return;
    bool saved = !store.unsavedDeleteAll || ApplyDeleteAll(store);
    for (auto it = store.unsaved.begin(); saved && it != store.unsaved.end(); ++it)
        saved = Apply(store, it->first, it->second ? &*it->second : nullptr);
    if (saved && Exec(store, "COMMIT;")) {
        store.unsaved.clear();
        store.unsavedDeleteAll = false;
        store.failureLogged = false;
        Log::Info("the preference store " + store.file + " takes writes again; the values kept in memory are saved");
        return;
    }
    Exec(store, "ROLLBACK;");
}

// A set, or a deletion when there is no value: into the file when it takes it, else kept in
// memory for this run.
void Change(std::string_view key, const StoredPref* value) {
    Shared& shared = State();
    std::lock_guard guard(shared.lock);
    Store& store = Current(shared);
    if (!store.write) return;
    if (!store.HasUnsaved()) {
        if (Apply(store, key, value)) return;
        if (!store.failureLogged) {
            store.failureLogged = true;
            Log::Error("cannot write to the preference store " + store.file + ": " + sqlite3_errmsg(store.db) +
                       "; this run's values are kept in memory and saved once it takes writes again");
        }
    }
    std::optional<StoredPref>& kept = store.unsaved[std::string(key)];
    if (value) {
        kept = *value;
    } else {
        kept.reset();
    }
    SaveUnsaved(shared);
}

void DeleteEverything() {
    Shared& shared = State();
    std::lock_guard guard(shared.lock);
    Store& store = Current(shared);
    if (!store.removeAll) return;
    if (!store.HasUnsaved() && ApplyDeleteAll(store)) return;
    store.unsaved.clear();
    store.unsavedDeleteAll = true;
    SaveUnsaved(shared);
}

std::optional<StoredPref> ReadColumn(sqlite3_stmt* row) {
    switch (sqlite3_column_type(row, 0)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 value = sqlite3_column_int64(row, 0);
            if (value < INT_MIN || value > INT_MAX) return std::nullopt;
            return std::optional<StoredPref>(std::in_place, static_cast<int>(value));
        }
        case SQLITE_FLOAT: {
            const double value = sqlite3_column_double(row, 0);
            if (std::isfinite(value) && std::abs(value) > FLT_MAX) return std::nullopt;
            return std::optional<StoredPref>(std::in_place, static_cast<float>(value));
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, 0));
            return std::optional<StoredPref>(std::in_place,
                                             text ? std::string(text, size) : std::string());
        }
        default: return std::nullopt;
    }
}

// Looks the key up; `found` tells an absent key from one whose value is of no known type.
std::optional<StoredPref> Read(std::string_view key, bool* found = nullptr) {
    Shared& shared = State();
    std::lock_guard guard(shared.lock);
    Store& store = Current(shared);
    if (found) *found = false;
    if (auto kept = store.unsaved.find(key); kept != store.unsaved.end()) {
        if (found) *found = kept->second.has_value();
        return kept->second;
    }
    if (store.unsavedDeleteAll || !store.read) return std::nullopt;
    Use use(store.read);
    BindText(store.read, 1, key);
    const int code = sqlite3_step(store.read);
    if (code == SQLITE_DONE) return std::nullopt;
    if (code != SQLITE_ROW) {
        ReportFailure(store, "read from");
        return std::nullopt;
    }
    if (found) *found = true;
    return ReadColumn(store.read);
}

template <class T>
T ReadAs(std::string_view key, T fallback) {
    std::optional<StoredPref> value = Read(key);
    if (!value) return fallback;
    if (T* typed = std::get_if<T>(&*value)) return std::move(*typed);
    return fallback;
}

}  // namespace

Result<void> Prefs::Open(const std::string& dataDir, bool fresh) {
    Shared& shared = State();
    std::lock_guard guard(shared.lock);
    shared.store.reset();

    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    if (error) return Error{"cannot create the preference folder " + dataDir + ": " + error.message()};
    const std::string file = (std::filesystem::path(dataDir) / "prefs.db").string();

    Connection connection = Connect(file);
    if (connection.damaged) {
        Result<std::string> aside = MoveAside(file);
        if (!aside) return aside.GetError();
        Log::Warning(file + " is damaged (" + connection.problem + "); moved it to " + *aside +
                     " and started a fresh preference store");
        connection = Connect(file);
    }
    // A full disk cannot take the journal's index file, a read-only folder no journal at all;
    // the store can still be read.
    for (Access fallback : {Access::Alone, Access::Frozen}) {
        if (connection.store || connection.damaged) break;
        if (Connection other = Connect(file, fallback); other.store) {
            Log::Warning("the preference store " + file + " can only be read " +
                         (fallback == Access::Alone ? "by this process alone" : "as it is, without its journal") +
                         " this run: " + connection.problem);
            connection = std::move(other);
        }
    }
    if (!connection.store)
        return Error{"cannot open the preference store " + file + ": " + connection.problem};

    Store& store = *connection.store;
    if (fresh && !ApplyDeleteAll(store)) {
        Log::Error("cannot empty the preference store " + file + ": " + sqlite3_errmsg(store.db) +
                   "; it reads as empty for this run");
        store.unsavedDeleteAll = true;
    }
    shared.store = std::move(connection.store);
    KeepDataFolder();  // a fresh store, or a damaged one moved aside
    return Success();
}

void Prefs::Close() {
    Shared& shared = State();
    std::lock_guard guard(shared.lock);
    shared.store.reset();
}

int Prefs::GetInt(std::string_view key, int fallback) { return ReadAs<int>(key, fallback); }

float Prefs::GetFloat(std::string_view key, float fallback) { return ReadAs<float>(key, fallback); }

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    return ReadAs<std::string>(key, std::string(fallback));
}

bool Prefs::GetBool(std::string_view key, bool fallback) {
    std::optional<StoredPref> value = Read(key);
    if (!value) return fallback;
    if (const int* stored = std::get_if<int>(&*value)) return *stored == 1;
    return fallback;
}

void Prefs::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

void Prefs::SetInt(std::string_view key, int value) {
    const StoredPref stored(value);
    Change(key, &stored);
    KeepDataFolder();
}

void Prefs::SetFloat(std::string_view key, float value) {
    const StoredPref stored(value);
    Change(key, &stored);
    KeepDataFolder();
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    const StoredPref stored(std::string{value});
    Change(key, &stored);
    KeepDataFolder();
}

bool Prefs::HasKey(std::string_view key) {
    bool found = false;
    (void)Read(key, &found);
    return found;
}

void Prefs::DeleteKey(std::string_view key) {
    Change(key, nullptr);
    KeepDataFolder();
}

void Prefs::DeleteAll() {
    DeleteEverything();
    KeepDataFolder();
}

std::optional<StoredPref> Prefs::Stored(std::string_view key) { return Read(key); }

}  // namespace hg

namespace hg {

std::vector<std::string> Prefs::Keys() {
    Shared& shared = State();
    std::lock_guard guard(shared.lock);
    Store& store = Current(shared);
    std::set<std::string> keys;
    if (!store.unsavedDeleteAll && store.db) {
        sqlite3_stmt* list = nullptr;
        if (sqlite3_prepare_v2(store.db, "SELECT key FROM prefs;", -1, &list, nullptr) == SQLITE_OK) {
            while (sqlite3_step(list) == SQLITE_ROW) {
                keys.emplace(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
            }
        }
        sqlite3_finalize(list);
    }
    for (const auto& [key, value] : store.unsaved) {
        if (value) {
            keys.insert(key);
        } else {
            keys.erase(key);
        }
    }
    return {keys.begin(), keys.end()};
}

}  // namespace hg

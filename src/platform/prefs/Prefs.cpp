#include "platform/prefs/Prefs.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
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

constexpr int kBusyTimeoutMs = 2000;  // another process may briefly hold the file

struct Store {
    std::string file;
    sqlite3* db = nullptr;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    bool failureLogged = false;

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

// A table of another shape would lose or convert values, so it counts as damage. A file
// without the table is fine: the table is made next.
std::optional<Connection> CheckShape(Store& store) {
    sqlite3_stmt* columns = nullptr;
    int code = sqlite3_prepare_v2(
        store.db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid;",
        -1, &columns, nullptr);
    if (code != SQLITE_OK) return Refuse(store, code);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(columns, sqlite3_finalize);
    struct Column {
        std::string name, type;
        int notNull = 0, primaryKey = 0;
        bool operator==(const Column&) const = default;
    };
    const std::vector<Column> expected = {{"key", "TEXT", 1, 1}, {"value", "", 0, 0}};
    std::vector<Column> found;
    const auto text = [columns](int i) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(columns, i));
        return std::string(t ? t : "");
    };
    while ((code = sqlite3_step(columns)) == SQLITE_ROW)
        found.push_back({text(0), text(1), sqlite3_column_int(columns, 2), sqlite3_column_int(columns, 3)});
    if (code != SQLITE_DONE) return Refuse(store, code);
    if (found.empty() || found == expected) return std::nullopt;
    return Connection{nullptr, true, "the prefs table has the wrong columns"};
}

Connection Connect(const std::string& file) {
    auto store = std::make_unique<Store>();
    store->file = file;
    // Calls are serialised by the store's own lock, so SQLite's per-connection mutex is not needed.
    int code = sqlite3_open_v2(file.c_str(), &store->db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) return Refuse(*store, code);
    sqlite3_busy_timeout(store->db, kBusyTimeoutMs);

    // Both checks only read, so a damaged file is moved aside exactly as it was found.
    if (auto refused = CheckPages(*store)) return std::move(*refused);
    if (auto refused = CheckShape(*store)) return std::move(*refused);
    if (code = sqlite3_exec(store->db, kSettings, nullptr, nullptr, nullptr); code != SQLITE_OK)
        return Refuse(*store, code);
    if (code = sqlite3_exec(store->db, kSchema, nullptr, nullptr, nullptr); code != SQLITE_OK)
        return Refuse(*store, code);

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

template <class BindValue>
void Write(std::string_view key, BindValue bindValue) {
    Shared& shared = State();
    std::lock_guard guard(shared.lock);
    Store& store = Current(shared);
    if (!store.write) return;
    Use use(store.write);
    BindText(store.write, 1, key);
    bindValue(store.write);
    if (sqlite3_step(store.write) != SQLITE_DONE) ReportFailure(store, "write to");
}

void Remove(sqlite3_stmt* Store::*which, std::string_view key) {
    Shared& shared = State();
    std::lock_guard guard(shared.lock);
    Store& store = Current(shared);
    sqlite3_stmt* statement = store.*which;
    if (!statement) return;
    Use use(statement);
    if (sqlite3_bind_parameter_count(statement) > 0) BindText(statement, 1, key);
    if (sqlite3_step(statement) != SQLITE_DONE) ReportFailure(store, "delete from");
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
    if (!store.read) return std::nullopt;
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
    if (!connection.store)
        return Error{"cannot open the preference store " + file + ": " + connection.problem};

    Store& store = *connection.store;
    if (fresh) {
        Use use(store.removeAll);
        if (const int code = sqlite3_step(store.removeAll); code != SQLITE_DONE)
            return Error{"cannot empty the preference store " + file + ": " + sqlite3_errmsg(store.db)};
    }
    shared.store = std::move(connection.store);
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
    Write(key, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, value); });
}

void Prefs::SetFloat(std::string_view key, float value) {
    Write(key, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, value); });
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Write(key, [value](sqlite3_stmt* s) { BindText(s, 2, value); });
}

bool Prefs::HasKey(std::string_view key) {
    bool found = false;
    (void)Read(key, &found);
    return found;
}

void Prefs::DeleteKey(std::string_view key) { Remove(&Store::remove, key); }

void Prefs::DeleteAll() { Remove(&Store::removeAll, {}); }

std::optional<StoredPref> Prefs::Stored(std::string_view key) { return Read(key); }

}  // namespace hg

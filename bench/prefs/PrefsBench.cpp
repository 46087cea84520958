// One preference write through the store, against the same upsert on bare SQLite.
#include "platform/prefs/Prefs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempDir.h"

namespace {

using hg::bench::TempDir;

// Times single integer writes to one key, through the preference store and through a prepared
// SQLite statement. Both benchmarks set up their store in a temporary directory before the timed
// loop, flip the value between 1 and 0 so that successive writes differ, and close the store once
// timing is over.
void BM_PrefsWrite(benchmark::State& state) {
    TempDir dir("hg-prefs-bench");
    if (dir.path.empty() || !hg::Prefs::Open(dir.path, true)) {
        state.SkipWithError("cannot open a preference store");
        return;
    }
    int value = 0;
    for (auto _ : state) hg::Prefs::SetInt("LevelsUnlocked", value ^= 1);
    hg::Prefs::Close();
}

// Bare SQLite with the store's open flags, pragmas, table and upsert statement.
void BM_PrefsWrite_Baseline(benchmark::State& state) {
    TempDir dir("hg-prefs-bench");
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    // The chain stops at the first failure, and upsert then stays null. CREATE TABLE needs a new
    // database, as it fails on an existing table.
    const bool ready =
        !dir.path.empty() &&
        sqlite3_open_v2((dir.path + "/prefs.db").c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
        sqlite3_busy_timeout(db, 2000) == SQLITE_OK &&
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;",
                     nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v3(db,
                           "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                           "ON CONFLICT (key) DO UPDATE SET value = excluded.value;",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) == SQLITE_OK;
    const std::string key = "LevelsUnlocked";
    int value = 0;
    if (!ready) state.SkipWithError("cannot set up the bare database");
    else
        for (auto _ : state) {
            // SQLITE_STATIC tells SQLite not to copy the key, so the string must outlive the loop.
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, value ^= 1);
            sqlite3_step(upsert);
            // A stepped statement must be reset before it can be bound again.
            sqlite3_reset(upsert);
        }
    // The statement goes first, as sqlite3_close refuses while one is open. Both calls accept null
    // after a failed setup.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

// Real time: a write's cost includes the system calls and the occasional checkpoint.
BENCHMARK(BM_PrefsWrite)->UseRealTime();
BENCHMARK(BM_PrefsWrite_Baseline)->UseRealTime();

}  // namespace

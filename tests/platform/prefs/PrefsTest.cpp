/*
 * Tests the key-value store behind Prefs against a real SQLite file in a temporary folder. Prefs
 * is one store for the whole process, so a test opens it, sets values, and closes and reopens it
 * to prove that they came from the file and not from memory. Other tests damage the file behind
 * its back, make the disk refuse writes, or kill the process, and then check what is kept, moved
 * aside or logged. Raw SQLite and byte writes are used only while Prefs is closed, and the tests
 * that need a killed or unprivileged process fork a child before opening the store there.
 */
#include "platform/prefs/Prefs.h"

#include "platform/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SceneTestContext.h"

namespace hg {
namespace {

using ::testing::HasSubstr;

// Gives an empty string for a file that does not exist, since the failed stream yields no
// characters.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes, std::streamoff at = 0) {
    // Opening for both reading and writing keeps the bytes already there, which lets a test
    // overwrite just one part. That mode does not create a file, so a missing one is opened again
    // for writing alone.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(path, std::ios::binary | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Moves on by one character and not by the length of `part`, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = MakeTempDir("hg-prefs");
    }
    void TearDown() override {
        // The store has to let go of its file before the folder is removed, and the next test must
        // start with none open.
        Prefs::Close();
        std::filesystem::remove_all(root);
    }

    std::string DataDir() const { return root + "/data"; }  // made by Open
    std::string File() const { return DataDir() + "/prefs.db"; }
    std::string LogDir() const { return root + "/log"; }
    // Holds text only in tests that first call Log::OpenFile with LogDir().
    std::string LogText() const { return ReadBytes(LogDir() + "/hearthguard.log"); }
    // Stands in for a new run of the game: whatever is read afterwards has come from the file. A
    // failed assertion here returns from this helper only, and the test carries on.
    void Restart() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(DataDir()).Ok());
    }

    std::string root;
};

// The defaults passed when reading differ from the values stored, so a lost value shows. The bool
// is read with a default of true for the same reason: only a stored false can give false.
TEST_F(PrefsTest, ValuesSurviveARestart) {
    ASSERT_TRUE(Prefs::Open(DataDir()).Ok());
    Prefs::SetInt("LevelsUnlocked", 4);
    Prefs::SetFloat("CashEarned", 1005.5f);
    Prefs::SetString("Greeting", "welcome back");
    Prefs::SetBool("isShowRateUs", false);
    Prefs::SetInt("Screenshot", 2);
    Prefs::SetInt("Screenshot", 3);
    Prefs::SetInt("Graphics", 2);
    Prefs::DeleteKey("Graphics");
    Restart();

    EXPECT_EQ(Prefs::GetInt("LevelsUnlocked", 1), 4);
    EXPECT_EQ(Prefs::GetFloat("CashEarned"), 1005.5f);
    EXPECT_EQ(Prefs::GetString("Greeting"), "welcome back");
    EXPECT_FALSE(Prefs::GetBool("isShowRateUs", true));
    EXPECT_EQ(Prefs::GetInt("Screenshot", 1), 3);
    EXPECT_FALSE(Prefs::HasKey("Graphics"));
    EXPECT_EQ(Prefs::GetInt("Graphics", 1), 1);
}

TEST_F(PrefsTest, FreshOpenAndDeleteAllEmptyTheStore) {
    ASSERT_TRUE(Prefs::Open(DataDir()).Ok());
    Prefs::SetInt("LevelsUnlocked", 4);
    Prefs::Close();
    // The second argument asks for an empty store even though the file holds a value.
    ASSERT_TRUE(Prefs::Open(DataDir(), true).Ok());
    EXPECT_FALSE(Prefs::HasKey("LevelsUnlocked"));

    Prefs::SetInt("Screenshot", 7);
    Prefs::SetString("Greeting", "hello");
    Prefs::DeleteAll();
    // Reopening shows that DeleteAll emptied the file as well, not just the values in memory.
    Restart();
    EXPECT_FALSE(Prefs::HasKey("Screenshot"));
    EXPECT_FALSE(Prefs::HasKey("Greeting"));
}

TEST_F(PrefsTest, ASetSurvivesTheProcessBeingKilledRightAfterIt) {
    // Forks before any store is open, because an SQLite connection must not be carried across a
    // fork.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (!Prefs::Open(DataDir()).Ok()) _exit(1);
        for (int level = 1; level <= 50; ++level) Prefs::SetInt("LevelsUnlocked", level);
        Prefs::SetString("Greeting", "the last words");
        // SIGKILL cannot be caught, so neither Close nor any destructor runs, and what the parent
        // finds was written by the Set calls themselves. It proves nothing about a power cut,
        // since the system still holds what the process had handed to it.
        kill(getpid(), SIGKILL);
        // Reached only if the kill failed; the parent then sees a normal exit and fails the test.
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child did not reach the kill";

    ASSERT_TRUE(Prefs::Open(DataDir()).Ok());
    EXPECT_EQ(Prefs::GetInt("LevelsUnlocked"), 50);
    EXPECT_EQ(Prefs::GetString("Greeting"), "the last words");
}

void Execute(const std::string& dataDir, const char* sql) {
    sqlite3* db = nullptr;
    // A connection of its own, outside Prefs, which creates the file if there is none. Prefs
    // should be closed while it is used.
    ASSERT_EQ(sqlite3_open((dataDir + "/prefs.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Leaves a sound store with one value, which a fresh store must not show later.
void MakeStoreWithAValue(const std::string& dataDir) {
    ASSERT_TRUE(Prefs::Open(dataDir).Ok());
    Prefs::SetInt("LevelsUnlocked", 9);
    Prefs::Close();
}

// Each case must end the same way: Open succeeds, the old file is kept byte for byte under a new
// number, the log names it, and an empty store that works takes its place. Some files are valid
// SQLite and only their schema is unlike the one Prefs makes.
TEST_F(PrefsTest, ADamagedFileIsMovedAsideAndAFreshStoreUsed) {
    struct Damage { const char* what; std::function<void(const std::string& dataDir)> inflict; };
    const Damage kDamage[] = {
        {"garbage bytes", [](const std::string& dataDir) {
             WriteBytes(dataDir + "/prefs.db", std::string(3000, '\x5a') + "not a database");
         }},
        {"a corrupt page", [](const std::string& dataDir) {
             // The first 4096 bytes stay intact, so the file still looks like a database and the
             // fault shows only when the table is read.
             MakeStoreWithAValue(dataDir);
             // Page 2 is the root of the table.
             WriteBytes(dataDir + "/prefs.db", std::string(4096, '\xa5'), 4096);
         }},
        {"a table of the wrong shape", [](const std::string& dataDir) {
             Execute(dataDir, "CREATE TABLE prefs (name INTEGER, score REAL); INSERT INTO prefs VALUES (1, 2.5);");
         }},
        {"emptied to 0 bytes", [](const std::string& dataDir) {
             // An existing file of 0 bytes counts as damaged, while a missing one is simply a
             // first run.
             MakeStoreWithAValue(dataDir);
             std::filesystem::resize_file(dataDir + "/prefs.db", 0);
         }},
        {"a trigger that deletes what is set", [](const std::string& dataDir) {
             MakeStoreWithAValue(dataDir);
             // With this trigger an insert would report success and yet leave nothing behind.
             Execute(dataDir, "CREATE TRIGGER forget AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;");
         }},
        {"a check that refuses numbers", [](const std::string& dataDir) {
             // The column names are right, so only the constraint tells this table apart: it would
             // take strings and refuse every int and float.
             Execute(dataDir, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
                              "value CHECK (typeof(value) = 'text')) WITHOUT ROWID;");
         }},
        {"a view beside the table", [](const std::string& dataDir) {
             MakeStoreWithAValue(dataDir);
             Execute(dataDir, "CREATE VIEW everything AS SELECT * FROM prefs;");
         }},
        {"an index that refuses equal values", [](const std::string& dataDir) {
             MakeStoreWithAValue(dataDir);
             // Two keys could then never hold the same value, so a later set might fail although
             // reading works.
             Execute(dataDir, "CREATE UNIQUE INDEX once ON prefs (value);");
         }},
    };
    Log::OpenFile(LogDir());
    std::vector<std::string> damagedBytes;
    for (const Damage& damage : kDamage) {
        SCOPED_TRACE(damage.what);
        // The first case writes its file before any Open has made the folder.
        std::filesystem::create_directories(DataDir());
        // Removes only the live file. The ones moved aside stay, so the numbers run on from case
        // to case and the third case must produce .damaged-3.
        std::filesystem::remove(File());
        damage.inflict(DataDir());
        damagedBytes.push_back(ReadBytes(File()));

        ASSERT_TRUE(Prefs::Open(DataDir()).Ok());
        // Looks at the files of the earlier cases again too, so that a later one moved over them
        // would be noticed.
        for (std::size_t n = 1; n <= damagedBytes.size(); ++n) {
            const std::string aside = File() + ".damaged-" + std::to_string(n);
            EXPECT_TRUE(ReadBytes(aside) == damagedBytes[n - 1]) << aside << " was not kept as it was";
        }
        EXPECT_THAT(LogText(), HasSubstr(File() + ".damaged-" + std::to_string(damagedBytes.size())));

        EXPECT_FALSE(Prefs::HasKey("LevelsUnlocked"));
        Prefs::SetInt("LevelsUnlocked", 3);
        // The replacement must itself pass the check on opening; otherwise it would be moved aside
        // in turn, under the next number.
        Restart();
        EXPECT_EQ(Prefs::GetInt("LevelsUnlocked"), 3);
        const std::string next = File() + ".damaged-" + std::to_string(damagedBytes.size() + 1);
        EXPECT_FALSE(std::filesystem::exists(next)) << "the fresh store was taken for damaged";
        Prefs::Close();
    }
}

// A store the disk will not let this run write to, and how the disk is made to take writes
// again. Each runs in a child process that is not the superuser, so file modes bind it.
struct Refusal {
    const char* what;
    std::function<void(const std::string& dataDir)> refuse;
    std::function<void(const std::string& dataDir)> allow;
};

// Runs `body` in a child as the unprivileged user (when started as the superuser, which file
// modes do not bind) with `dataDir` its own; gives what the child wrote to its pipe.
std::string InChild(const std::string& dataDir, const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        constexpr uid_t kNobody = 65534;
        // The order matters: giving the files away and opening the parent folder to others need
        // the superuser's rights, which are dropped last. The group goes before the user, because
        // after setuid the process may no longer change its group.
        if (geteuid() == 0) {
            (void)chmod(std::filesystem::path(dataDir).parent_path().c_str(), 0755);
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir))
                (void)chown(entry.path().c_str(), kNobody, kNobody);
            if (chown(dataDir.c_str(), kNobody, kNobody) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
        }
        const std::string said = body();
        (void)!write(pipeEnds[1], said.data(), said.size());
        // Leaves without running the exit handlers and test teardown copied from the parent, which
        // would remove the folder still in use.
        _exit(0);
    }
    // While the parent holds a write end open, the read loop would never see the end of the pipe
    // and would hang.
    close(pipeEnds[1]);
    std::string said;
    char buffer[256];
    // Reads to the end before waiting, as a child with more to say than the pipe holds would block
    // and never exit.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The added text makes the caller's comparison fail, so a child that crashed cannot pass
    // unnoticed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) said += " (the child failed)";
    return said;
}

TEST_F(PrefsTest, AStoreThatCannotBeWrittenIsReadAndThisRunsValuesAreKeptUntilItCanBe) {
    const auto file = [](const std::string& dataDir) { return dataDir + "/prefs.db"; };
    // The read-only folder leaves the file itself writable, but SQLite cannot create its journal
    // beside it, so writes fail all the same.
    const Refusal kRefusals[] = {
        {"a read-only file", [&](const std::string& d) { chmod(file(d).c_str(), 0444); },
         [&](const std::string& d) { chmod(file(d).c_str(), 0644); }},
        {"a read-only folder", [](const std::string& d) { chmod(d.c_str(), 0555); },
         [](const std::string& d) { chmod(d.c_str(), 0755); }},
        {"a full disk",
         [](const std::string&) {
             // Going over the file size limit raises SIGXFSZ, which ends the process by default.
             // Ignored, it lets the write return an error, as a full disk would.
             signal(SIGXFSZ, SIG_IGN);
             // Only the soft limit drops to 0. The hard one stays unlimited, so the child can
             // raise it again without special rights. The pipe is not a regular file and is not
             // bound by it.
             const rlimit nothingMore{0, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &nothingMore);
         },
         [](const std::string&) {
             const rlimit room{RLIM_INFINITY, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &room);
         }},
    };
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.what);
        std::filesystem::remove_all(DataDir());
        ASSERT_TRUE(Prefs::Open(DataDir()).Ok());
        Prefs::SetInt("LevelsUnlocked", 9);
        Prefs::SetString("Player", "Ada");
        Prefs::SetInt("Graphics", 2);
        // Closed before InChild forks, so that the child opens a connection of its own.
        Prefs::Close();

        const std::string said = InChild(DataDir(), [&] {
            refusal.refuse(DataDir());
            std::string seen;
            const auto note = [&seen](const std::string& what) { seen += what + " "; };
            // Open is expected to succeed on a store it can only read; an error message would end
            // up in the text compared below.
            if (auto opened = Prefs::Open(DataDir()); !opened) note(opened.ErrorMessage());
            note("read " + std::to_string(Prefs::GetInt("LevelsUnlocked")) + " " + Prefs::GetString("Player"));
            // The set and the delete happen while writes are refused. They must show at once in
            // this run and also reach the file later.
            Prefs::SetInt("LevelsUnlocked", 10);
            Prefs::DeleteKey("Graphics");
            note("then " + std::to_string(Prefs::GetInt("LevelsUnlocked")) + " " +
                 (Prefs::HasKey("Graphics") ? "graphics" : "no graphics"));
            refusal.allow(DataDir());
            Prefs::SetInt("Coins", 5);
            // The child ends with _exit, so nothing else would close the store. By the time Close
            // returns, the values held back must be on disk.
            Prefs::Close();
            return seen;
        });
        // The space at the end comes from `note`, which adds one after each piece.
        EXPECT_EQ(said, "read 9 Ada then 10 no graphics ");

        ASSERT_TRUE(Prefs::Open(DataDir()).Ok());
        EXPECT_EQ(Prefs::GetInt("LevelsUnlocked"), 10) << "the run's values were not saved once the disk took them";
        EXPECT_FALSE(Prefs::HasKey("Graphics"));
        EXPECT_EQ(Prefs::GetInt("Coins"), 5);
        EXPECT_EQ(Prefs::GetString("Player"), "Ada");
        EXPECT_FALSE(std::filesystem::exists(File() + ".damaged-1")) << "an intact store was moved aside";
        Prefs::Close();
    }
}

TEST_F(PrefsTest, OpenFailsNamingThePathWhenNoStoreCanBeMadeThere) {
    // A folder sits where the database file belongs, and below a plain file sits where a parent
    // folder belongs; neither place can hold a store.
    std::filesystem::create_directories(root + "/blocked/prefs.db");
    WriteBytes(root + "/file", "a file, not a folder");
    const std::string kUnusable[] = {root + "/file/data", root + "/blocked"};
    for (const std::string& dataDir : kUnusable) {
        SCOPED_TRACE(dataDir);
        const Result<void> opened = Prefs::Open(dataDir);
        ASSERT_FALSE(opened.Ok());
        EXPECT_THAT(opened.ErrorMessage(), HasSubstr(dataDir));
        EXPECT_FALSE(std::filesystem::exists(dataDir + "/prefs.db.damaged-1"))
            << "moved aside what is not damaged";

        // After the failed Open the calls still work, in memory only.
        Prefs::SetInt("LevelsUnlocked", 2);
        EXPECT_EQ(Prefs::GetInt("LevelsUnlocked"), 2);
    }
}

TEST_F(PrefsTest, WithoutAnOpenStoreCallsWorkInMemoryAndWarnOnce) {
    Log::OpenFile(LogDir());
    Prefs::SetInt("LevelsUnlocked", 3);
    EXPECT_EQ(Prefs::GetInt("LevelsUnlocked", 1), 3);
    EXPECT_EQ(Prefs::GetInt("Graphics", 1), 1);
    // Three calls were made above, yet the warning appears once.
    EXPECT_EQ(Occurrences(LogText(), "no store is open"), 1u);

    ASSERT_TRUE(Prefs::Open(DataDir()).Ok());
    // What was set with no store open is not carried into the one opened next, unlike values set
    // on a store that is open but refuses writes.
    EXPECT_FALSE(Prefs::HasKey("LevelsUnlocked"));
}

TEST_F(PrefsTest, AReadUnderAnotherTypeGivesTheDefault) {
    ASSERT_TRUE(Prefs::Open(DataDir()).Ok());
    Prefs::SetInt("Int", 5);
    Prefs::SetFloat("Float", 2.0f);
    Prefs::SetString("String", "7");

    struct Case { const char* key; int asInt; float asFloat; std::string asString; std::optional<StoredPref> stored; };
    // No type is converted to another: the float 2.0 read as an int gives -1 and not 2, and the
    // string "7" does not become 7.
    const Case kCases[] = {
        {"Int", 5, -1.5f, "none", StoredPref{5}},
        {"Float", -1, 2.0f, "none", StoredPref{2.0f}},
        {"String", -1, -1.5f, "7", StoredPref{std::string("7")}},
        {"Absent", -1, -1.5f, "none", std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Prefs::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(Prefs::GetFloat(c.key, -1.5f), c.asFloat);
        EXPECT_EQ(Prefs::GetString(c.key, "none"), c.asString);
        EXPECT_EQ(Prefs::Stored(c.key), c.stored);
    }
    // With no default given, a read under the wrong type falls back to 0, 0.0 or an empty string.
    EXPECT_EQ(Prefs::GetInt("Float"), 0);
    EXPECT_EQ(Prefs::GetFloat("Int"), 0.0f);
    EXPECT_EQ(Prefs::GetString("Int"), "");
}

TEST_F(PrefsTest, ABoolIsTrueExactlyWhenItsIntIsOne) {
    ASSERT_TRUE(Prefs::Open(DataDir()).Ok());
    struct Case { std::optional<int> stored; bool fallback; bool expected; };
    // The fallback counts only when the key is absent. A stored 5 or -1 gives false even with a
    // fallback of true.
    const Case kCases[] = {
        {1, false, true}, {0, true, false}, {5, true, false}, {-1, true, false},
        {std::nullopt, true, true}, {std::nullopt, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        // Clears the value of the previous row, or the absent rows would read it.
        Prefs::DeleteKey("isShowRateUs");
        if (c.stored) Prefs::SetInt("isShowRateUs", *c.stored);
        EXPECT_EQ(Prefs::GetBool("isShowRateUs", c.fallback), c.expected);
    }
    Prefs::SetBool("isShowRateUs", true);
    EXPECT_EQ(Prefs::GetInt("isShowRateUs", -1), 1);
    Prefs::SetBool("isShowRateUs", false);
    EXPECT_EQ(Prefs::GetInt("isShowRateUs", -1), 0);
}

TEST_F(PrefsTest, KeysAreCaseSensitive) {
    ASSERT_TRUE(Prefs::Open(DataDir()).Ok());
    Prefs::SetInt("Graphics", 2);
    Prefs::SetInt("graphics", 3);
    EXPECT_FALSE(Prefs::HasKey("GRAPHICS"));
    Prefs::DeleteKey("graphics");
    EXPECT_EQ(Prefs::GetInt("Graphics"), 2);
    EXPECT_FALSE(Prefs::HasKey("graphics"));
}

TEST_F(PrefsTest, AnyStringIsJustAKeyAndAValue) {
    ASSERT_TRUE(Prefs::Open(DataDir()).Ok());
    // The length passed for "a\0b" keeps the zero byte inside the key; built from the literal
    // alone it would stop at "a".
    const std::string kKeys[] = {
        "x'); DROP TABLE prefs;--", "\" OR 1=1 --", "", std::string("a\0b", 3), "ключ 🔑", "%s%n",
    };
    // Keys and values go through the same text, so one that was run as SQL or used as a format
    // string would spoil its own entry or the others.
    for (const std::string& key : kKeys) Prefs::SetString(key, "value of " + key);
    Restart();
    for (const std::string& key : kKeys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Prefs::GetString(key), "value of " + key);
    }
    // Had the key been cut short, its value would now be found under "a".
    EXPECT_FALSE(Prefs::HasKey("a")) << "a key was cut at its zero byte";
}

}  // namespace
}  // namespace hg

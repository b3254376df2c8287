/*
 * Checks the key-value store from two sides: through its own calls, and through a separate SQLite
 * connection that sees what has really been committed. Writes gather until a save, a close or the
 * end of a frame commits them, so the tests place those calls with care before they look at the
 * file. The later tests take away the usual ground: a file that is no database, a folder that
 * cannot exist, a store with no file, and a process killed while it writes.
 */
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Storage/Prefs.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

// Returns the first column of the first row as text, or an empty string when the file does not
// open, the SQL does not prepare or there is no row. It uses its own read-only connection, so
// values the store has not committed yet stay invisible to it.
std::string Query(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // Finalizing a null statement does nothing, so this also serves a failed prepare.
        sqlite3_finalize(st);
    }
    // A failed open can still hand back a connection that has to be closed, so this stands outside
    // the success branch.
    sqlite3_close(db);
    return out;
}

using PrefsStore = HeadlessTest;

TEST_F(PrefsStore, ValuesAreTypedAndSurviveAReopen) {
    Prefs::SetInt("coins", 120);
    Prefs::SetFloat("volume", 0.7f);
    Prefs::SetString("name", "Игрок 1");
    EXPECT_EQ(Prefs::GetString("coins", "none"), "none");  // an int read as a string is absent
    EXPECT_EQ(Prefs::GetInt("volume", -1), -1);
    EXPECT_EQ(Prefs::GetInt("missing", 9), 9);
    Prefs::SetString("coins", "many");  // a new type replaces the old value
    Prefs::Close();
    // With no path given, the store opens in the fixture's data folder, as the next check shows.
    ASSERT_TRUE(Prefs::Open());
    EXPECT_EQ(Prefs::Path(), dataDir + "/prefs.db");
    EXPECT_EQ(Prefs::GetString("coins"), "many");
    EXPECT_EQ(Prefs::GetInt("coins", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.7f);
    EXPECT_EQ(Prefs::GetString("name"), "Игрок 1");
    EXPECT_TRUE(Prefs::HasKey("name"));
    Prefs::DeleteKey("name");
    EXPECT_FALSE(Prefs::HasKey("name"));
}

TEST_F(PrefsStore, DeleteAllEmptiesTheFileToo) {
    Prefs::SetInt("a", 1);
    // Puts "a" in the file first, so DeleteAll has a committed row to remove and not just a
    // pending write.
    Prefs::Save();
    Prefs::DeleteAll();
    Prefs::SetInt("b", 2);
    Frame();
    EXPECT_EQ(Query(Prefs::Path(), "SELECT group_concat(key) FROM prefs"), "b");
}

TEST_F(PrefsStore, AFrameOfWritesIsOneTransaction) {
    struct Writer : Behaviour {
        void OnUpdate() override {
            for (int i = 0; i < 20; ++i) Prefs::SetInt("k" + std::to_string(i), static_cast<int>(Time::frameCount));
        }
    };
    // Opened before the count is read, so that a commit made by opening could not be taken for one
    // of the three frames.
    Prefs::Open();
    MakeNode("W")->AddComponent<Writer>();
    const int64_t before = Prefs::CommitCount();
    Frames(3);
    // Sixty writes in three frames, yet three commits. The last frame's value, 3, is the one left
    // in the file.
    EXPECT_EQ(Prefs::CommitCount() - before, 3);
    EXPECT_EQ(Query(Prefs::Path(), "SELECT value FROM prefs WHERE key = 'k19'"), "3");
    Frame();  // nothing written: nothing committed
    struct Idle : Behaviour {};
    // The writer has to be gone before the quiet frames are counted; the frame after this lets the
    // removal and its last writes settle.
    Destroy(world().FindNode("W"));
    Frame();
    const int64_t settled = Prefs::CommitCount();
    Frames(2);
    EXPECT_EQ(Prefs::CommitCount(), settled);
}

TEST_F(PrefsStore, ACorruptFileIsMovedAsideAndAFreshStoreUsed) {
    const std::string path = dataDir + "/prefs.db";
    std::ofstream(path) << "this is no database, just some text that happens to be here";
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_FALSE(Prefs::InMemory());
    // The new name goes on after "corrupt-", so the log check and the folder scan both match the
    // beginning alone.
    EXPECT_TRUE(log.ContainsSubstring("is not a readable database; moved it to " + path + ".corrupt-"));
    int aside = 0;
    for (auto& e : fs::directory_iterator(dataDir))
        if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1);
    Prefs::SetInt("fresh", 1);
    Prefs::Save();
    EXPECT_EQ(Query(path, "SELECT value FROM prefs WHERE key = 'fresh'"), "1");
}

TEST_F(PrefsStore, AnUnwritableFolderGivesAnInMemoryStore) {
    // A folder under a plain file: nobody can create it, root included.
    const std::string plain = dataDir + "/plain";
    std::ofstream(plain) << "x";
    const std::string locked = plain + "/locked";
    // Open still reports success: the store falls back to memory, so callers can go on reading and
    // writing, but nothing outlasts the run.
    ASSERT_TRUE(Prefs::Open(locked + "/prefs.db"));
    EXPECT_TRUE(Prefs::InMemory());
    EXPECT_TRUE(log.ContainsSubstring("cannot write the store at " + locked + "/prefs.db"));
    Prefs::SetInt("x", 3);
    Prefs::Save();
    EXPECT_EQ(Prefs::GetInt("x"), 3);
    EXPECT_FALSE(fs::exists(locked));
}

TEST_F(PrefsStore, AnUnwritableFolderAsRootIsAFileInTheWay) {
    // Works for root too: the folder path is taken by a plain file.
    const std::string blocker = dataDir + "/blocker";
    std::ofstream(blocker) << "x";
    ASSERT_TRUE(Prefs::Open(blocker + "/prefs.db"));
    EXPECT_TRUE(Prefs::InMemory());
    EXPECT_TRUE(log.ContainsSubstring("cannot write the store at " + blocker + "/prefs.db"));
}

TEST_F(PrefsStore, AStoreWithNoFileTakesNoCopyBesideItself) {
    // The fuzz harnesses and tools open SQLite's ":memory:"; a copy named
    // after it would land in whatever folder the program runs in.
    const fs::path stray = fs::current_path() / ":memory:.bak";
    // A copy left in this folder by an earlier run would fail the last check.
    fs::remove(stray);
    ASSERT_TRUE(Prefs::Open(":memory:"));
    EXPECT_TRUE(Prefs::InMemory());
    Prefs::SetInt("coins", 5);
    EXPECT_FALSE(Prefs::Backup());
    // A requested backup is carried out later, so a frame has to run before looking for the stray
    // file.
    Prefs::RequestBackup();
    Frame();
    EXPECT_EQ(Prefs::GetInt("coins"), 5);
    EXPECT_FALSE(fs::exists(stray));
}

// A forked child commits frames without end and reports each number through a pipe; the parent
// kills it after 300 reports and opens the file it left. Whatever was reported must be there, and
// the two keys of a frame must match.
TEST_F(PrefsStore, KilledMidWriteKeepsEveryCommittedFrame) {
    const std::string path = dataDir + "/crash.db";
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipefd[0]);
        Prefs::Open(path);
        for (int32_t i = 1;; ++i) {
            // Two keys per frame: after a crash they must still agree.
            Prefs::SetInt("counter", i);
            Prefs::SetString("mirror", std::to_string(i));
            // Fifty padding keys are rewritten in turn, so each commit carries more data while the
            // number of rows stays bounded.
            Prefs::SetString("padding" + std::to_string(i % 50), std::string(512, 'x'));
            Prefs::CommitFrame();
            // Sent after the commit, so a number the parent has read stands for a frame already
            // committed. _exit ends the child without running the test program's own exit work a
            // second time.
            if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // While the parent held this end open, a child that died early would leave read() waiting
    // forever instead of returning 0.
    close(pipefd[1]);
    int32_t acknowledged = 0, got = 0;
    while (acknowledged < 300 && read(pipefd[0], &got, sizeof got) == sizeof got) acknowledged = got;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipefd[0]);
    // Makes sure the child was cut off by the signal and did not end by itself.
    ASSERT_TRUE(WIFSIGNALED(status));

    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Query(path, "PRAGMA integrity_check"), "ok");
    const int32_t counter = Prefs::GetInt("counter");
    // The child may commit more frames between the last report read and the kill, so the counter
    // can be ahead of it but not behind.
    EXPECT_GE(counter, acknowledged);
    EXPECT_EQ(Prefs::GetString("mirror"), std::to_string(counter));
}

}  // namespace
}  // namespace orrin::test

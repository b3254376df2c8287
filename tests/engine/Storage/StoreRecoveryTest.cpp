/*
 * Damages a closed store's file, or takes away the means to write it, and checks what Prefs then
 * reads, logs and leaves on disk. The recovery tests start from a copy older than the file, so the
 * value read for user.dat tells which of the two was used. The copy tests follow when a copy is
 * taken and what becomes of it after a clear or a failure. The last two tests fork a child, which
 * works under limits the test process must not take on itself and reports through its exit code.
 * QueryFile checks the files on a connection of its own, apart from Prefs.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "Core/Application.h"
#include "Core/Component.h"
#include "Storage/Prefs.h"
#include "engine/Render/AllocationCounter.h"
#include "engine/Storage/StoreTestFiles.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

// A store with the progress of "level 6" in its copy and of "level 7" only in
// the file itself.
class StoreRecovery : public HeadlessTest {
protected:
    void SetUp() override {
        path = dataDir + "/prefs.db";
        ASSERT_TRUE(Prefs::Open(path));
        Prefs::SetString("user.dat", R"({"coins":723,"level":6})");
        Prefs::SetInt("UPGRADE_KEY_PREFIX_PipeLength", 3);
        Prefs::SetFloat("LevelListPosition", 0.25f);
        // Forty values of 300 bytes are 12000 bytes, at least three pages if a page has 4096. With
        // the three keys above they make the 43 rows that a later test counts.
        for (int i = 0; i < 40; ++i) Prefs::SetString("filler" + std::to_string(i), std::string(300, 'f'));
        ASSERT_TRUE(Prefs::Backup());
        Prefs::SetString("user.dat", R"({"coins":900,"level":7})");
        // The tests damage the file from outside, so the store is closed first; the log is cleared
        // so that only lines of the next open count.
        Prefs::Close();
        log.Clear();
    }

    int64_t PageSize() const { return std::stoll(QueryFile(path, "PRAGMA page_size")); }
    // Takes the first schema entry whose name matches the LIKE pattern. QueryFile gives an empty
    // string when nothing matches or the file is unreadable, and std::stoll throws on that, so
    // call this before any damage is done.
    int64_t RootPage(const std::string& like) const {
        return std::stoll(QueryFile(path, "SELECT rootpage FROM sqlite_schema WHERE name LIKE '" + like + "'"));
    }

    std::string path;
};

enum class Damage { FileHeader, TablePage, IndexPage, TornTail, Emptied };

struct DamageCase {
    const char* name;
    Damage damage;
};

class StoreDamage : public StoreRecovery, public ::testing::WithParamInterface<DamageCase> {
protected:
    // Asks for the page size while the file is still whole. SQLite numbers pages from 1, so page n
    // begins at (n - 1) * page: root page 2 with 4096-byte pages begins at byte 4096.
    void Apply(Damage d) {
        const int64_t page = PageSize();
        switch (d) {
        case Damage::FileHeader: Scribble(path, 0, 100); break;
        // Spares the first and the last 8 bytes of the page; of 4096 bytes, 4080 are overwritten.
        case Damage::TablePage: Scribble(path, (RootPage("prefs") - 1) * page + 8, page - 16); break;
        case Damage::IndexPage: Scribble(path, (RootPage("sqlite_autoindex_prefs%") - 1) * page, page); break;
        // Cuts off one and a half pages, 6144 bytes for 4096-byte pages, so that the file ends in
        // the middle of a page.
        case Damage::TornTail: fs::resize_file(path, fs::file_size(path) - page - page / 2); break;
        // SQLite takes a file of zero bytes for a valid empty database, so no read error points to
        // this damage; the test still expects the old file moved aside and the copy restored.
        case Damage::Emptied: fs::resize_file(path, 0); break;
        }
    }
};

TEST_P(StoreDamage, TheStoreComesBackFromItsCopyAndSaysWhatWasLost) {
    Apply(GetParam().damage);
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_FALSE(Prefs::InMemory());
    EXPECT_EQ(Prefs::GetString("user.dat"), R"({"coins":723,"level":6})");
    EXPECT_EQ(Prefs::GetInt("UPGRADE_KEY_PREFIX_PipeLength"), 3);
    EXPECT_EQ(Prefs::GetFloat("LevelListPosition"), 0.25f);
    EXPECT_TRUE(log.ContainsSubstring("is not a readable database; moved it to " + path + ".corrupt-"));
    EXPECT_TRUE(log.ContainsSubstring("restored the store from its copy " + path + ".bak"));
    EXPECT_TRUE(log.ContainsSubstring("anything saved after that is lost"));
    EXPECT_EQ(CountFilesStartingWith(dataDir, "prefs.db.corrupt-"), 1);
    for (const LogEntry& e : log.Entries()) EXPECT_EQ(e.text.find('\n'), std::string::npos) << "one line: " << e.text;
    // The restored store is a working one, and the copy is still there.
    Prefs::SetInt("after", 1);
    Prefs::Close();
    EXPECT_EQ(QueryFile(path, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(QueryFile(path, "SELECT value FROM prefs WHERE key = 'after'"), "1");
    EXPECT_EQ(QueryFile(path + ".bak", "SELECT value FROM prefs WHERE key = 'user.dat'"), R"({"coins":723,"level":6})");
}

INSTANTIATE_TEST_SUITE_P(Pages, StoreDamage,
                         ::testing::Values(DamageCase{"FileHeader", Damage::FileHeader},
                                           DamageCase{"TablePage", Damage::TablePage},
                                           DamageCase{"IndexPage", Damage::IndexPage},
                                           DamageCase{"TornTail", Damage::TornTail},
                                           DamageCase{"Emptied", Damage::Emptied}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the copy gone, level 7 comes back and not level 6. All 43 rows are expected because the
// damage is limited to the index, which only repeats what the table holds.
TEST_F(StoreRecovery, WithoutACopyEveryRowThatStillReadsIsKept) {
    fs::remove(path + ".bak");
    // The index is damaged, the table itself reads.
    Scribble(path, (RootPage("sqlite_autoindex_prefs%") - 1) * PageSize(), PageSize());
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetString("user.dat"), R"({"coins":900,"level":7})");
    EXPECT_EQ(Prefs::GetInt("UPGRADE_KEY_PREFIX_PipeLength"), 3);
    EXPECT_EQ(Prefs::GetString("filler39"), std::string(300, 'f'));
    EXPECT_TRUE(log.ContainsSubstring("kept the 43 values that still read"));
    // They are written into the fresh file, not only held in memory.
    Prefs::Close();
    EXPECT_EQ(QueryFile(path, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(QueryFile(path, "SELECT count(*) FROM prefs"), "43");
}

TEST_F(StoreRecovery, ADamagedCopyIsNotRestored) {
    Scribble(path, 0, 100);
    Scribble(path + ".bak", 0, 100);
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_TRUE(log.ContainsSubstring("the copy " + path + ".bak is damaged too"));
    EXPECT_TRUE(log.ContainsSubstring("nothing in the damaged file reads; started a fresh store"));
    EXPECT_FALSE(Prefs::HasKey("user.dat"));
    Prefs::SetInt("fresh", 1);
    Prefs::Save();
    EXPECT_EQ(QueryFile(path, "SELECT value FROM prefs WHERE key = 'fresh'"), "1");
}

// A readable file wins over its older copy. GetBackupString still reads that copy on request, and
// gives nullopt for a key that is missing or holds something other than a string.
TEST_F(StoreRecovery, AHealthyStoreIgnoresItsCopy) {
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetString("user.dat"), R"({"coins":900,"level":7})");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(Prefs::GetBackupString("user.dat"), std::optional<std::string>(R"({"coins":723,"level":6})"));
    EXPECT_EQ(Prefs::GetBackupString("UPGRADE_KEY_PREFIX_PipeLength"), std::nullopt);  // not a string
    EXPECT_EQ(Prefs::GetBackupString("nothing"), std::nullopt);
}

using StoreCopy = HeadlessTest;

// The game asks for a copy in the frame a level ends; whatever that frame
// wrote must be in it, and nothing written later.
TEST_F(StoreCopy, ARequestedCopyHoldsTheFrameThatAskedForIt) {
    struct LevelEnd : Behaviour {
        int32_t coins = 0;
        bool ask = false;
        void OnUpdate() override {
            Prefs::SetInt("coins", coins);
            if (ask) Prefs::RequestBackup();
        }
    };
    ASSERT_TRUE(Prefs::Open());
    auto* end = MakeNode("End")->AddComponent<LevelEnd>();
    end->coins = 50;
    end->ask = true;
    Frame();
    const std::string copy = Prefs::BackupPath();
    EXPECT_EQ(copy, dataDir + "/prefs.db.bak");
    EXPECT_EQ(QueryFile(copy, "SELECT value FROM prefs WHERE key = 'coins'"), "50");
    EXPECT_EQ(QueryFile(copy, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(QueryFile(copy, "PRAGMA journal_mode"), "delete");  // reads on its own, no -wal beside it
    end->ask = false;
    // Five more frames write 51 to 55 with no request; the copy must stay at 50, so one request
    // gives one copy and not one per frame.
    for (int i = 1; i <= 5; ++i) {
        end->coins = 50 + i;
        Frame();
    }
    EXPECT_EQ(QueryFile(copy, "SELECT value FROM prefs WHERE key = 'coins'"), "50");
    EXPECT_FALSE(fs::exists(copy + ".partial"));
    // A request and then the quit: the copy is taken when the store closes.
    Destroy(world().FindNode("End"));
    // No frame runs between this request and Close, so Close must not drop a request that is still
    // waiting.
    Prefs::SetInt("coins", 99);
    Prefs::RequestBackup();
    Prefs::Close();
    EXPECT_EQ(QueryFile(copy, "SELECT value FROM prefs WHERE key = 'coins'"), "99");
}

// A level's end takes a copy; after the first, the copy takes nothing from
// the game's heap for its files' names and moves, and each copy is whole.
TEST_F(StoreCopy, CopiesAfterTheFirstAllocateNothing) {
    ASSERT_TRUE(Prefs::Open());
    Prefs::SetInt("coins", 1);
    ASSERT_TRUE(Prefs::Backup());
    for (int coins = 2; coins <= 4; ++coins) {
        Prefs::SetInt("coins", coins);
        // The count covers the Backup call alone. SetInt, the checks and QueryFile may build
        // strings, which would add to the number, and the first copy was taken before the loop
        // because it is allowed to allocate.
        StartCountingAllocations();
        const bool copied = Prefs::Backup();
        const long made = StopCountingAllocations();
        EXPECT_TRUE(copied);
        EXPECT_EQ(made, 0) << "copy " << coins;
        EXPECT_EQ(QueryFile(Prefs::BackupPath(), "SELECT value FROM prefs WHERE key = 'coins'"),
                  std::to_string(coins));
    }
    EXPECT_FALSE(fs::exists(Prefs::BackupPath() + ".partial"));
}

TEST_F(StoreCopy, ClearingTheStoreClearsItsCopy) {
    ASSERT_TRUE(Prefs::Open());
    Prefs::SetString("user.dat", R"({"level":6})");
    ASSERT_TRUE(Prefs::Backup());
    Prefs::DeleteAll();
    Prefs::Close();
    EXPECT_FALSE(fs::exists(dataDir + "/prefs.db.bak"));
    // A damaged file after the clear starts fresh, not from the old progress.
    Scribble(dataDir + "/prefs.db", 0, 100);
    ASSERT_TRUE(Prefs::Open());
    EXPECT_FALSE(Prefs::HasKey("user.dat"));
}

TEST_F(StoreCopy, AFailedCopyLeavesThePreviousOne) {
    ASSERT_TRUE(Prefs::Open());
    Prefs::SetInt("coins", 10);
    ASSERT_TRUE(Prefs::Backup());
    // Something in the way of the new copy's file.
    fs::create_directories(Prefs::BackupPath() + ".partial/x");
    Prefs::SetInt("coins", 20);
    // The directory made above is not empty, so it can neither be opened as a file nor be removed
    // by a plain remove, and the new copy can't be started.
    EXPECT_FALSE(Prefs::Backup());
    EXPECT_TRUE(log.ContainsSubstring("could not copy the store to " + Prefs::BackupPath()));
    EXPECT_EQ(QueryFile(Prefs::BackupPath(), "SELECT value FROM prefs WHERE key = 'coins'"), "10");
    EXPECT_EQ(Prefs::GetInt("coins"), 20);
}

TEST_F(StoreCopy, AnInMemoryStoreTakesNoCopy) {
    // A regular file stands where the store's folder should be, so no database can be made below
    // it, whoever runs the test. Open still returns true; InMemory tells the difference.
    const std::string blocker = dataDir + "/blocker";
    std::ofstream(blocker) << "x";
    ASSERT_TRUE(Prefs::Open(blocker + "/prefs.db"));
    ASSERT_TRUE(Prefs::InMemory());
    Prefs::SetInt("coins", 1);
    EXPECT_FALSE(Prefs::Backup());
    EXPECT_EQ(Prefs::GetBackupString("coins"), std::nullopt);
}

// A data folder the game may read but not write, with progress in it: the
// progress is played from memory and the failure said once, not every frame.
class StoreReadOnly : public ::testing::TestWithParam<mode_t> {};

TEST_P(StoreReadOnly, AFolderThatCannotBeWrittenIsSaidOnceAndPlayedFromMemory) {
    TempDir dir;
    const std::string folder = dir.Path() + "/data";
    fs::create_directories(folder);
    {
        Application::SetPersistentDataPath(folder);
        ASSERT_TRUE(Prefs::Open(folder + "/prefs.db"));
        Prefs::SetString("user.dat", R"({"coins":723,"level":6})");
        Prefs::Close();
    }
    chmod(dir.Path().c_str(), 0755);
    chmod(folder.c_str(), 0555);
    chmod((folder + "/prefs.db").c_str(), GetParam());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which skips the exit handlers and the test reporting
    // inherited from the parent. The group is given up before the user, because after setuid the
    // process may no longer change its group.
    if (child == 0) {
        // As an ordinary user: root writes anywhere.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        LogCapture capture;
        if (!Prefs::Open(folder + "/prefs.db")) _exit(91);
        if (Prefs::GetString("user.dat") != R"({"coins":723,"level":6})") _exit(92);
        for (int i = 0; i < 120; ++i) {
            Prefs::SetInt("frame", i);
            Prefs::CommitFrame();
        }
        if (Prefs::GetInt("frame") != 119) _exit(93);
        if (!Prefs::InMemory()) _exit(94);
        Prefs::Close();
        int failures = 0;
        for (const LogEntry& e : capture.Entries())
            if (e.level == LogLevel::Error) ++failures;
        // Exactly one error line with the right words gives 0. Otherwise the code is 100 plus the
        // count: 100 for none, 101 for one line with the wrong words, 199 for 99 or more, which
        // still fits the 8 bits of an exit status.
        _exit(failures == 1 && capture.ContainsSubstring("progress is kept in memory only this run") ? 0 : 100 + std::min(failures, 99));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Restored before the ASSERT below can leave the test, because files can't be removed from a
    // folder without write permission.
    chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "90+: setup, 92: progress not read, 93: not kept in memory, "
                                         "100+n: n error lines instead of one";
    EXPECT_EQ(QueryFile(folder + "/prefs.db", "SELECT value FROM prefs WHERE key = 'user.dat'"),
              R"({"coins":723,"level":6})");
}

// The disk stops taking writes in the middle of a run (full, or a limit): one
// line, and the game goes on with everything in memory.
TEST(StoreWriteFailure, AFailingDiskIsSaidOnceAndTheRunGoesOnFromMemory) {
    TempDir dir;
    const std::string path = dir.Path() + "/prefs.db";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LogCapture capture;
        if (!Prefs::Open(path)) _exit(90);
        Prefs::SetString("user.dat", R"({"coins":723,"level":6})");
        Prefs::Save();
        // A write past the limit raises SIGXFSZ, which ends the process by default; with the
        // signal ignored, the write fails with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        // The limit applies to each file and, being set in the child, leaves the test process
        // alone. At 256 KiB, 32 values of 8192 bytes already fill a file; the loop writes 120 of
        // them, 983040 bytes, so writing is bound to fail on the way.
        limit.rlim_cur = limit.rlim_max = 256 * 1024;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(91);
        for (int i = 0; i < 120; ++i) {
            Prefs::SetString("frame" + std::to_string(i), std::string(8192, 'x'));
            Prefs::CommitFrame();
        }
        if (Prefs::GetString("frame119").size() != 8192) _exit(93);
        if (!Prefs::InMemory()) _exit(94);
        int failures = 0;
        for (const LogEntry& e : capture.Entries())
            if (e.level == LogLevel::Error) ++failures;
        const bool said = capture.ContainsSubstring("Prefs: writing failed: ") &&
                          capture.ContainsSubstring("progress is kept in memory only this run");
        _exit(failures == 1 && said ? 0 : 100 + std::min(failures, 99));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "90+: setup, 93: not kept in memory, 100+n: n error lines instead of one";
    // What was committed before the failure is still in the file.
    EXPECT_EQ(QueryFile(path, "SELECT value FROM prefs WHERE key = 'user.dat'"), R"({"coins":723,"level":6})");
    EXPECT_EQ(QueryFile(path, "PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(FileModes, StoreReadOnly, ::testing::Values(0444, 0644),
                         [](const auto& info) { return info.param == 0444 ? "ReadOnlyFile" : "WritableFile"; });

}  // namespace
}  // namespace orrin::test

/*
 * Puts rows and files that Prefs did not write where it expects its own, and then opens the store
 * on them. A bad row must cost no more than its own key, and a file that can't be used must be
 * moved aside for a fresh one. After either, the store has to take new writes. Rows are inserted
 * on a separate SQLite connection, and only while the store is closed.
 */
#include <filesystem>
#include <fstream>
#include <random>

#include "Storage/Prefs.h"
#include "engine/Storage/StoreTestFiles.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

// Rows as another program (or a damaged file) might leave them: each must read
// as its key's default with a line naming the key, and leave the others be.
struct RowCase {
    const char* name;
    const char* row;  // VALUES(key, type, value)
    const char* logs;
};

class StoredRow : public HeadlessTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(StoredRow, ReadsAsTheDefaultWithALineAndTheOtherKeysSurvive) {
    const std::string path = dataDir + "/prefs.db";
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetInt("keep", 41);
    Prefs::SetString("user.dat", R"({"level":6})");
    Prefs::Close();
    ASSERT_TRUE(ExecFile(path, std::string("INSERT INTO prefs(key, type, value) VALUES") + GetParam().row));
    log.Clear();

    ASSERT_TRUE(Prefs::Open(path));
    // The row claims one type, yet reads of all three types must give the default. The defaults
    // are neither zero nor empty, so a value quietly turned into 0 or "" would be noticed.
    EXPECT_EQ(Prefs::GetInt("bad", -7), -7);
    EXPECT_EQ(Prefs::GetFloat("bad", -7.0f), -7.0f);
    EXPECT_EQ(Prefs::GetString("bad", "none"), "none");
    EXPECT_TRUE(log.ContainsSubstring(GetParam().logs)) << "no line saying \"" << GetParam().logs << "\"";
    EXPECT_EQ(Prefs::GetInt("keep"), 41);
    EXPECT_EQ(Prefs::GetString("user.dat"), R"({"level":6})");
    // The key can be written again and then reads normally.
    Prefs::SetInt("bad", 3);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetInt("bad"), 3);
}

// Types 0, 1 and 2 stand for integer, float and string. -2147483649 is one below the smallest
// 32-bit integer; 1e999 is too large even for a double and becomes infinity, while 1e39 fits a
// double but not a float, whose largest value is about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Rows, StoredRow,
    ::testing::Values(
        RowCase{"HugeInteger", "('bad', 0, 99999999999)", "\"bad\" holds 99999999999, out of range for an integer"},
        RowCase{"NegativeHugeInteger", "('bad', 0, -2147483649)", "\"bad\" holds -2147483649, out of range"},
        RowCase{"TextAsInteger", "('bad', 0, 'seven')", "\"bad\" is stored as an integer but holds something else"},
        RowCase{"RealAsInteger", "('bad', 0, 2.5)", "\"bad\" is stored as an integer but holds something else"},
        RowCase{"NullAsFloat", "('bad', 1, NULL)", "\"bad\" is stored as a float but holds something else"},
        RowCase{"InfiniteFloat", "('bad', 1, 1e999)", "\"bad\" holds inf, not a finite float"},
        RowCase{"FloatOutOfRange", "('bad', 1, 1e39)", "not a finite float"},
        RowCase{"BlobAsString", "('bad', 2, x'00ff')", "\"bad\" is stored as a string but holds something else"},
        RowCase{"UnknownType", "('bad', 9, 1)", "\"bad\" has an unknown type 9"}),
    [](const auto& info) { return std::string(info.param.name); });

// The insert is asserted, so the table does accept a NULL key; such a row must not stop the open
// or hide the row beside it.
TEST_F(StoredRow, ARowWithoutAKeyIsSkipped) {
    const std::string path = dataDir + "/prefs.db";
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetInt("keep", 41);
    Prefs::Close();
    ASSERT_TRUE(ExecFile(path, "INSERT INTO prefs(key, type, value) VALUES(NULL, 2, 'x')"));
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetInt("keep"), 41);
}

TEST_F(StoredRow, AReadOfTheWrongTypeIsSaidOncePerKey) {
    Prefs::SetString("UPGRADE_KEY_PREFIX_PipeLength", "3");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Prefs::GetInt("UPGRADE_KEY_PREFIX_PipeLength", 0), 0);
    EXPECT_EQ(log.Count("Prefs: \"UPGRADE_KEY_PREFIX_PipeLength\" holds a string, not an integer; reading the default"),
              1);
    EXPECT_EQ(Prefs::GetString("UPGRADE_KEY_PREFIX_PipeLength"), "3");
    // Written with the right type, then mistyped again: said again.
    Prefs::SetInt("UPGRADE_KEY_PREFIX_PipeLength", 2);
    EXPECT_EQ(Prefs::GetFloat("UPGRADE_KEY_PREFIX_PipeLength", 0.5f), 0.5f);
    EXPECT_TRUE(log.ContainsSubstring("holds an integer, not a float"));
}

// Whatever bytes sit where the store expects its file, opening gives a working
// store and keeps the bytes aside.
struct FileCase {
    const char* name;
    // Writes the file before the first open and returns the log line to expect, or an empty string
    // when none is required. It is a plain function pointer, so the lambdas below can't capture
    // anything.
    std::string (*make)(const std::string& path);
};

class StoreFile : public HeadlessTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(StoreFile, OpensAWorkingStoreWhateverTheFileHolds) {
    const std::string path = dataDir + "/prefs.db";
    const std::string expectedLine = GetParam().make(path);
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_FALSE(Prefs::InMemory());
    if (!expectedLine.empty()) {
        EXPECT_TRUE(log.ContainsSubstring(expectedLine)) << expectedLine;
    }
    Prefs::SetInt("works", 1);
    Prefs::Close();
    EXPECT_EQ(QueryFile(path, "SELECT value FROM prefs WHERE key = 'works'"), "1");
    EXPECT_EQ(QueryFile(path, "PRAGMA integrity_check"), "ok");
}

std::string RandomBytes(const std::string& path) {
    // The fixed seed gives the same bytes on every run. The header string needs its explicit
    // length because it ends in a zero byte: without it the string would stop at 15 characters.
    std::mt19937 rng(7);
    std::ofstream f(path, std::ios::binary);
    std::string header("SQLite format 3\0", 16);
    f << header;
    for (int i = 0; i < 8192; ++i) f.put(static_cast<char>(rng()));
    return "is not a readable database; moved it to";
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoreFile,
    ::testing::Values(
        FileCase{"Empty", [](const std::string& p) { std::ofstream(p).flush(); return std::string(); }},
        FileCase{"RandomBytesBehindAHeader", RandomBytes},
        FileCase{"SomeoneElsesTable",
                 [](const std::string& p) {
                     // Has the right table name but none of the columns key, type and value.
                     ExecFile(p, "CREATE TABLE prefs(x); INSERT INTO prefs VALUES(1);");
                     return std::string("is not a readable database; moved it to");
                 }},
        FileCase{"AnIndexNamedPrefs",
                 [](const std::string& p) {
                     // An index and a table can't share a name in a SQLite database, so the store
                     // can't create its table beside this.
                     ExecFile(p, "CREATE TABLE t(x); CREATE INDEX prefs ON t(x);");
                     return std::string("is not a readable database; moved it to");
                 }},
        FileCase{"AViewNamedPrefs",
                 [](const std::string& p) {
                     // Offers the three columns, so a SELECT works, but SQLite refuses to insert
                     // into a view.
                     ExecFile(p, "CREATE VIEW prefs AS SELECT 'k' AS key, 0 AS type, 1 AS value;");
                     return std::string("is not a readable database; moved it to");
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrin::test

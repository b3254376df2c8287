// Damage to the store's file that SQLite's quick check does not see.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Core/Log.h"
#include "Storage/Prefs.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

std::string Pragma(const std::string& path, const char* pragma) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// One flipped byte in the table page that holds the profile: its key reads
// "user.dau" there while the key's index still says "user.dat".
void DamageProfileKey(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_GE(bytes.size(), 100u);
    size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    if (pageSize == 1) pageSize = 65536;
    const size_t value = bytes.find("{\"level\":6");
    ASSERT_NE(value, std::string::npos);
    const size_t page = value / pageSize * pageSize;
    const size_t key = bytes.find("user.dat", page);
    ASSERT_TRUE(key != std::string::npos && key < value) << "the key is not in the value's page";
    bytes[key + 7] = 'u';
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST(PrefsDamage, AKeyThatNoLongerMatchesItsIndexIsFoundAndAWriteAfterItIsNotLost) {
    TempDir dir;
    const std::string path = dir.Path() + "/prefs.db";
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetString("user.dat", "{\"level\":6,\"coins\":723}");
    Prefs::SetString("other", "kept");
    Prefs::Close();
    DamageProfileKey(path);
    // The kind of damage this is about: the quick check passes it.
    ASSERT_EQ(Pragma(path, "PRAGMA quick_check"), "ok");
    ASSERT_NE(Pragma(path, "PRAGMA integrity_check"), "ok");

    LogCapture log;
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_TRUE(log.ContainsSubstring(path)) << "the damage is not reported";
    Prefs::SetString("user.dat", "{\"level\":7,\"coins\":800}");
    Prefs::Close();

    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetString("user.dat"), "{\"level\":7,\"coins\":800}") << "a committed write is gone";
    Prefs::Close();
    EXPECT_EQ(Pragma(path, "PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace orrin::test

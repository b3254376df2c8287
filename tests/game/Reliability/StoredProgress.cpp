#include "game/Reliability/StoredProgress.h"

#include <sqlite3.h>

#include "Storage/JsonRecord.h"

namespace orrin::test {

namespace {

// The fields the checks need; the rest of the record is ignored.
struct ProfileFields {
    int32_t coins = 0;
    int32_t level = 1;
    static void JsonFields(JsonFieldList<ProfileFields>& f) {
        f.Field("coins", &ProfileFields::coins).Field("level", &ProfileFields::level);
    }
};

}  // namespace

std::optional<StoredProgress> StoredProgress::Read(const std::string& databasePath) {
    sqlite3* db = nullptr;
    // Read-write, as the game opens it: a write-ahead log left by a killed
    // run is recovered exactly as the next start would.
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    sqlite3_busy_timeout(db, 5000);
    StoredProgress out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!out.integrity.empty()) out.integrity += "; ";
            out.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
    } else {
        out.integrity = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'user.dat'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        out.hasProfile = true;
        if (const unsigned char* text = sqlite3_column_text(st, 0))
            out.profileText = reinterpret_cast<const char*>(text);
        ProfileFields fields;
        out.profileReads = JsonRecord::Read(out.profileText, fields);
        out.level = fields.level;
        out.coins = fields.coins;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace orrin::test

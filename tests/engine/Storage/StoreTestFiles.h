#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orrin::test {

// Opens `path` on its own connection, runs `sql` and returns the first column
// of the first row ("" when there is none or the file does not open).
inline std::string QueryFile(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
            sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

inline bool ExecFile(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Overwrites `length` bytes at `offset` with a pattern, the way a torn write
// or a bad sector leaves a page.
inline void Scribble(const std::string& path, int64_t offset, int64_t length) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    std::vector<char> junk(static_cast<size_t>(length));
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(0xA5 ^ (i * 7));
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

inline int CountFilesStartingWith(const std::string& folder, const std::string& prefix) {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
}

}  // namespace orrin::test

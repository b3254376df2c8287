#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace orrin::test {

// What a data folder's store holds, read straight from the SQLite file the
// way another program would, without the game's own store.
struct StoredProgress {
    std::string integrity;      // PRAGMA integrity_check: "ok" when healthy
    bool hasProfile = false;    // a "user.dat" row exists
    bool profileReads = false;  // and it reads as the profile record
    int32_t level = 0;
    int32_t coins = 0;
    std::string profileText;

    // Nothing when the file cannot be opened at all.
    static std::optional<StoredProgress> Read(const std::string& databasePath);
};

}  // namespace orrin::test

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orrin {

// The game's key-value store: typed int, float and string values under string
// keys, kept in SQLite (WAL) in the persistent data folder. Reads come from
// memory; writes of one frame are committed together at the frame's end, so a
// crash loses at most the frame in progress and never half a value.
//
// A value has one type: reading a key with another type's getter gives the
// default, as if the key were absent (and says so in the log, once per key).
//
// A second generation of the file, <path>.bak, is taken on request (the game
// asks at the end of each level and at quit). A file that fails its health
// check at open is moved aside and replaced by that copy; without a healthy
// copy the readable rows of the broken file are kept. A single damaged value
// can be read back from the copy with GetBackupString.
class Prefs {
public:
    // Opens the store at `path` (default: <persistent data folder>/prefs.db).
    // A file that is not a healthy database is moved aside and the second
    // generation restored (or the readable rows kept, or a fresh store); a
    // folder that cannot be written gives an in-memory store. The store also
    // opens itself on first use.
    static bool Open(const std::string& path = "");
    static void Close();  // commits first
    static bool IsOpen();
    // True when nothing reaches the disk this run: the folder could not be
    // written at open, or a write failed later (said once in the log).
    static bool InMemory();
    static const std::string& Path();

    static bool HasKey(std::string_view key);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Commits now instead of at the end of the frame.
    static void Save();

    // Called by the engine once per frame: one transaction for all of the frame's writes.
    static void CommitFrame();
    // Transactions committed since the store opened (tests, benchmarks).
    static int64_t CommitCount();

    // Commits, then copies the whole store to BackupPath() in one step; the old
    // copy is replaced only once the new one is complete. False (with a log
    // line) when there is no file to copy or the copy failed.
    static bool Backup();
    // Takes the copy right after the next commit (the end of this frame, or
    // Close), so everything written until then is in it.
    static void RequestBackup();
    static std::string BackupPath();
    // The value stored under `key` in the second generation, if it is a string.
    static std::optional<std::string> GetBackupString(std::string_view key);
};

}  // namespace orrin

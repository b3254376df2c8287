#include "Storage/Prefs.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <filesystem>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "Core/Application.h"
#include "Core/Log.h"

namespace orrin {

namespace fs = std::filesystem;

namespace {

enum ValueType : int { kInt = 0, kFloat = 1, kString = 2 };
using Value = std::variant<int32_t, float, std::string>;

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

const char* TypeWord(int type) {
    switch (type) {
    case kInt: return "an integer";
    case kFloat: return "a float";
    case kString: return "a string";
    default: return "a value of unknown type";
    }
}

class Store {
    struct Entry {
        Value value;
        bool present = true;  // false: deleted, removed from the file at the next commit
        bool dirty = false;
        bool typeReported = false;  // a read with another type's getter was logged
    };
    using Map = std::unordered_map<std::string, Entry, StringHash, std::equal_to<>>;

public:
    ~Store() { CloseDb(); }

    bool Open(const std::string& requested) {
        path_ = requested.empty() ? (fs::path(Application::PersistentDataPath()) / "prefs.db").string() : requested;
        writeFailed_ = false;
        // SQLite's name for a store with no file: there is nothing to copy
        // beside it, and a copy named after it would land in the working folder.
        inMemory_ = path_ == ":memory:";
        if (inMemory_) return OpenDb(path_) && Loaded();
        std::error_code ec;
        fs::path parent = fs::path(path_).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        std::string broken;  // where the damaged file is now, for the rows that still read
        // An empty file beside a copy is what a crash leaves on file systems
        // that write a file's size before its data. SQLite would take it as a
        // new database and the player would start over; the copy knows better.
        if (fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) == 0 && !ec &&
            fs::is_regular_file(BackupPath(), ec)) {
            healthError_ = "the file is empty";
            broken = MoveAside();
            if (broken != path_ && RestoreBackup()) return Loaded();
        }
        if (OpenDb(path_)) return Loaded();
        if (healthCheckFailed_) {
            broken = MoveAside();
            // A damaged file that could not be moved stays as it is: nothing
            // is copied over it, its rows are read into memory below.
            if (broken != path_) {
                if (RestoreBackup()) return Loaded();
                if (OpenDb(path_)) {
                    const bool ok = Loaded();
                    Salvage(broken);
                    return ok;
                }
            }
        }
        Log::Error("Prefs: cannot write the store at " + path_ + "; progress is kept in memory only this run");
        inMemory_ = true;
        if (!OpenDb(":memory:")) return false;
        const bool ok = Loaded();
        if (!broken.empty()) {
            Salvage(broken);
        } else if (fs::is_regular_file(path_, ec)) {
            // A file we may read but not write: the run starts from its progress.
            const int rows = CopyRows(path_);
            if (rows < 0)
                Log::Error("Prefs: " + path_ + " cannot be read either; starting from a fresh store");
            else
                Log::Info("Prefs: read " + std::to_string(rows) + " values from " + path_);
        }
        return ok;
    }

    bool IsOpen() const { return db_ != nullptr; }
    bool InMemory() const { return inMemory_ || writeFailed_; }
    const std::string& Path() const { return path_; }
    std::string BackupPath() const { return path_ + ".bak"; }
    int64_t Commits() const { return commits_; }

    const Value* Find(std::string_view key) const {
        auto it = values_.find(key);
        return it == values_.end() || !it->second.present ? nullptr : &it->second.value;
    }
    // A getter of another type finds nothing; the first such read of a key
    // says what the key holds, so a damaged or mistyped value is not silent.
    template <class T>
    const T* FindTyped(std::string_view key, int wanted) {
        auto it = values_.find(key);
        if (it == values_.end() || !it->second.present) return nullptr;
        if (const T* v = std::get_if<T>(&it->second.value)) return v;
        if (!it->second.typeReported) {
            it->second.typeReported = true;
            Log::Warning("Prefs: \"" + it->first + "\" holds " + TypeWord(static_cast<int>(it->second.value.index())) +
                         ", not " + TypeWord(wanted) + "; reading the default");
        }
        return nullptr;
    }
    // Writing a key that exists allocates nothing: the frame's dirty list
    // points at the map's own keys.
    void Set(std::string_view key, Value v) {
        auto it = values_.find(key);
        if (it == values_.end()) it = values_.emplace(std::string(key), Entry{}).first;
        it->second.value = std::move(v);
        it->second.present = true;
        it->second.typeReported = false;
        MarkDirty(*it);
    }
    // A key that already holds a string takes the new text into its own
    // storage: a record saved again allocates nothing once its text has
    // been that long.
    void SetText(std::string_view key, std::string_view text) {
        auto it = values_.find(key);
        if (auto* s = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second.value)) {
            s->assign(text);
        } else {
            // Room to grow: a count gaining a digit does not move the text.
            std::string room;
            room.reserve(text.size() + text.size() / 4 + 16);
            room.assign(text);
            if (it == values_.end()) return Set(key, std::move(room));
            it->second.value = std::move(room);
        }
        it->second.present = true;
        it->second.typeReported = false;
        MarkDirty(*it);
    }
    void Delete(std::string_view key) {
        auto it = values_.find(key);
        if (it == values_.end() || !it->second.present) return;
        it->second.present = false;
        MarkDirty(*it);
    }
    // The copy goes too: a store the player cleared must not come back from it.
    void DeleteAll() {
        values_.clear();
        dirty_.clear();
        wipe_ = true;
        backupRequested_ = false;
        if (!inMemory_) RemoveWithSides(BackupPath());
    }

    void Commit() {
        CommitWrites();
        if (backupRequested_) Backup();
    }

    void CommitWrites() {
        // After a failed write the run goes on from memory: retrying every
        // frame would only repeat the same error once per frame.
        if (!db_ || writeFailed_ || (dirty_.empty() && !wipe_)) return;
        std::string error;
        if (!Exec("BEGIN IMMEDIATE", &error)) return FailWrites(error);
        bool ok = true;
        if (wipe_) ok = Exec("DELETE FROM prefs", &error);
        for (auto* item : dirty_) {
            if (!ok) break;
            const std::string& key = item->first;
            if (!item->second.present) {
                sqlite3_reset(del_);
                sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
                ok = sqlite3_step(del_) == SQLITE_DONE;
                continue;
            }
            const Value& v = item->second.value;
            sqlite3_reset(put_);
            sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(put_, 2, static_cast<int>(v.index()));
            if (auto* i = std::get_if<int32_t>(&v))
                sqlite3_bind_int(put_, 3, *i);
            else if (auto* f = std::get_if<float>(&v))
                sqlite3_bind_double(put_, 3, *f);
            else {
                const auto& s = std::get<std::string>(v);
                sqlite3_bind_text(put_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
            ok = sqlite3_step(put_) == SQLITE_DONE;
        }
        if (ok) ok = Exec("COMMIT", &error);
        if (!ok) {
            if (error.empty()) error = sqlite3_errmsg(db_);
            Exec("ROLLBACK", &error);
            return FailWrites(error);  // the values stay in memory, dirty
        }
        ++commits_;
        for (auto* item : dirty_) item->second.dirty = false;
        for (auto* item : dirty_)
            if (!item->second.present) values_.erase(item->first);  // erase last: item dies here
        dirty_.clear();
        wipe_ = false;
    }

    void RequestBackup() { backupRequested_ = true; }

    // Into a sibling file first and renamed over the old copy when complete,
    // so a crash during the copy leaves the previous generation intact.
    bool Backup() {
        backupRequested_ = false;
        if (!db_ || inMemory_) return false;
        CommitWrites();
        if (writeFailed_) return false;
        // A level's end asks for a copy: the names are made once, and the
        // files are removed and renamed by them, so that frame allocates
        // nothing for them (sqlite's own memory is not the game's heap).
        const BackupNames& names = Names();
        const std::string& target = names.target;
        const std::string& partial = names.partial[0];
        for (const std::string& file : names.partial) ::unlink(file.c_str());
        sqlite3* copy = nullptr;
        int rc = sqlite3_open_v2(partial.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The partial file is thrown away if anything goes wrong, so it needs
        // no journal of its own: one write and one sync.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(copy, "PRAGMA journal_mode=OFF; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_backup* b = sqlite3_backup_init(copy, "main", db_, "main");
            if (!b) {
                rc = sqlite3_errcode(copy);
            } else {
                rc = sqlite3_backup_step(b, -1);
                const int finished = sqlite3_backup_finish(b);
                rc = rc == SQLITE_DONE ? finished : (rc == SQLITE_OK ? SQLITE_ERROR : rc);
            }
            // A plain rollback-journal file: the copy then reads on its own,
            // with no -wal or -shm beside it.
            if (rc == SQLITE_OK) rc = sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        }
        bool failed = rc != SQLITE_OK;
        std::string why;
        if (failed) why = copy ? sqlite3_errmsg(copy) : sqlite3_errstr(rc);
        sqlite3_close(copy);
        if (!failed && ::rename(partial.c_str(), target.c_str()) != 0) {
            failed = true;
            why = std::strerror(errno);
        }
        if (failed) {
            RemoveWithSides(partial);
            Log::Error("Prefs: could not copy the store to " + target + ": " + why);
            return false;
        }
        return true;
    }

    struct BackupNames {
        std::string of;  // the store's path they were made for
        std::string target;
        std::string partial[4];  // the copy being made, and its journals
    };
    const BackupNames& Names() {
        if (backupNames_.of != path_ || backupNames_.target.empty()) {
            backupNames_.of = path_;
            backupNames_.target = BackupPath();
            const char* sides[] = {"", "-journal", "-wal", "-shm"};
            for (size_t i = 0; i < std::size(sides); ++i)
                backupNames_.partial[i] = backupNames_.target + ".partial" + sides[i];
        }
        return backupNames_;
    }

    std::optional<std::string> BackupString(std::string_view key) const {
        std::optional<std::string> out;
        const std::string target = BackupPath();
        std::error_code ec;
        if (inMemory_ || !fs::is_regular_file(target, ec)) return out;
        sqlite3* copy = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(copy, "SELECT type, value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int64(st, 0) == kString &&
                sqlite3_column_type(st, 1) == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                if (text) out.emplace(text, static_cast<size_t>(sqlite3_column_bytes(st, 1)));
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(copy);
        return out;
    }

private:
    // With `error`, a failure is handed back instead of logged.
    bool Exec(const char* sql, std::string* error = nullptr) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string why = err ? err : sqlite3_errmsg(db_);
            if (error) {
                if (error->empty()) *error = why;
            } else {
                Log::Error(std::string("Prefs: ") + sql + ": " + why);
            }
            sqlite3_free(err);
            return false;
        }
        return true;
    }

    void FailWrites(const std::string& why) {
        if (writeFailed_) return;
        writeFailed_ = true;
        Log::Error("Prefs: writing failed: " + why + "; progress is kept in memory only this run");
    }

    bool OpenDb(const std::string& path) {
        CloseDb();
        healthCheckFailed_ = false;
        healthError_.clear();
        int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            CloseDb();
            return false;
        }
        sqlite3_busy_timeout(db_, 2000);
        // Anything that is not a healthy database shows up in one of these.
        char* err = nullptr;
        rc = sqlite3_exec(db_,
                          "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);",
                          nullptr, nullptr, &err);
        if (rc != SQLITE_OK) healthError_ = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        if (rc == SQLITE_OK) rc = QuickCheck(db_, &healthError_);
        if (rc == SQLITE_OK) {
            sqlite3_prepare_v3(db_, "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                               -1, SQLITE_PREPARE_PERSISTENT, &put_, nullptr);
            sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &del_, nullptr);
            // A database whose prefs table is not ours cannot be written either.
            if (!put_ || !del_) {
                rc = SQLITE_CORRUPT;
                healthError_ = sqlite3_errmsg(db_);
            }
        }
        if (rc != SQLITE_OK) {
            // SQLITE_ERROR: the file opened and answered, but its schema is
            // not one we can use (a clash with "prefs", for one).
            healthCheckFailed_ =
                (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_ERROR;
            CloseDb();
            return false;
        }
        return true;
    }

    static int QuickCheck(sqlite3* db, std::string* why) {
        sqlite3_stmt* st = nullptr;
        // The full check, not quick_check: a bad sector in a table page can
        // leave a row whose key no longer matches its index entry, which
        // quick_check passes; writes then land on the wrong row and are gone
        // at the next start. On a store this small the full check is cheap.
        int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            *why = sqlite3_errmsg(db);
            return rc;
        }
        rc = sqlite3_step(st);
        const auto* first = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : nullptr;
        const bool ok = first && std::string_view(first) == "ok";
        if (rc == SQLITE_ROW && !ok) {
            // Its report spans lines; the log wants one.
            *why = first ? first : "integrity_check failed";
            for (char& c : *why)
                if (c == '\n') c = ' ';
        }
        int final = sqlite3_finalize(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            *why = sqlite3_errstr(rc);
            return rc;
        }
        if (final != SQLITE_OK) {
            *why = sqlite3_errstr(final);
            return final;
        }
        return ok ? SQLITE_OK : SQLITE_CORRUPT;
    }

    // True when `file` opens read-only, passes its check and has our table.
    static bool Healthy(const std::string& file) {
        sqlite3* db = nullptr;
        std::string why;
        bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                  QuickCheck(db, &why) == SQLITE_OK;
        sqlite3_stmt* st = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) == SQLITE_OK;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return ok;
    }

    void CloseDb() {
        if (put_) sqlite3_finalize(put_);
        if (del_) sqlite3_finalize(del_);
        put_ = del_ = nullptr;
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    static void RemoveWithSides(const std::string& file) {
        std::error_code ignored;
        for (const char* side : {"", "-journal", "-wal", "-shm"}) fs::remove(file + side, ignored);
    }

    // Keeps the broken file for whoever wants to look at it, under a name that
    // says when. Returns where it is now (still path_ when it could not move).
    std::string MoveAside() {
        char stamp[32];
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        std::string aside = path_ + ".corrupt-" + stamp;
        std::error_code ec;
        fs::rename(path_, aside, ec);
        if (ec) {
            Log::Error("Prefs: " + path_ + " is not a readable database (" + healthError_ + ") and cannot be moved: " +
                       ec.message());
            return path_;
        }
        for (const char* side : {"-wal", "-shm"}) {
            std::error_code ignored;
            if (fs::exists(path_ + side, ignored)) fs::rename(path_ + side, aside + side, ignored);
        }
        Log::Error("Prefs: " + path_ + " is not a readable database; moved it to " + aside + " (" + healthError_ + ")");
        return aside;
    }

    // The second generation in place of a damaged file. False, and nothing
    // changed, when there is no healthy copy.
    bool RestoreBackup() {
        const std::string copy = BackupPath();
        std::error_code ec;
        if (!fs::is_regular_file(copy, ec)) return false;
        if (!Healthy(copy)) {
            Log::Error("Prefs: the copy " + copy + " is damaged too; it cannot replace the store");
            return false;
        }
        const auto taken = fs::last_write_time(copy, ec);
        fs::copy_file(copy, path_, fs::copy_options::overwrite_existing, ec);
        if (ec || !OpenDb(path_)) {
            CloseDb();
            RemoveWithSides(path_);
            Log::Error("Prefs: could not restore " + copy + (ec ? ": " + ec.message() : std::string()));
            return false;
        }
        std::string when = "at the last level's end or quit";
        if (!ec) {
            const auto age = std::chrono::duration_cast<std::chrono::seconds>(fs::file_time_type::clock::now() - taken);
            if (age.count() >= 0) when = std::to_string(age.count()) + " s ago, " + when;
        }
        Log::Error("Prefs: restored the store from its copy " + copy + " (taken " + when +
                   "); anything saved after that is lost");
        return true;
    }

    // Every row of `file` that still reads into the map, marked to be written
    // at the next commit. -1 when the file does not open at all.
    int CopyRows(const std::string& file) {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        int kept = -1;
        bool opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                      sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) == SQLITE_OK;
        if (!opened) {
            // A WAL file in a folder we cannot write has no -shm to share;
            // nobody can change it there either, so it reads as immutable.
            sqlite3_close(db);
            db = nullptr;
            opened = sqlite3_open_v2(ImmutableUri(file).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                     nullptr) == SQLITE_OK &&
                     sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) == SQLITE_OK;
        }
        if (opened) {
            kept = 0;
            while (sqlite3_step(st) == SQLITE_ROW)
                if (Map::value_type* row = TakeRow(st)) {
                    MarkDirty(*row);
                    ++kept;
                }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return kept;
    }

    static std::string ImmutableUri(const std::string& file) {
        std::string uri = "file:";
        const std::string absolute = fs::absolute(file).string();
        for (unsigned char c : absolute) {
            if (c == '%' || c == '?' || c == '#' || c < 0x20) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                uri += hex;
            } else {
                uri += static_cast<char>(c);
            }
        }
        return uri + "?immutable=1";
    }

    // Without a healthy copy: what still reads of the damaged file goes into
    // the fresh store.
    void Salvage(const std::string& file) {
        const int kept = CopyRows(file);
        if (kept > 0)
            Log::Error("Prefs: no healthy copy of the store; kept the " + std::to_string(kept) +
                       " values that still read from the damaged file");
        else
            Log::Error("Prefs: no healthy copy of the store and nothing in the damaged file reads; started a fresh store");
    }

    // One row of SELECT key, type, value into the map, checked against what
    // the getters can hold: a value that would not come back as written is
    // left out (the key reads as its default), with a line naming it.
    Map::value_type* TakeRow(sqlite3_stmt* st) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!k) return nullptr;
        lastKey_.assign(k, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        const int64_t type = sqlite3_column_int64(st, 1);
        const int kind = sqlite3_column_type(st, 2);
        auto reject = [&](const std::string& what) -> Map::value_type* {
            Log::Warning("Prefs: \"" + lastKey_ + "\" " + what + "; left out, it reads as its default");
            return nullptr;
        };
        Value v;
        switch (type) {
        case kInt: {
            if (kind != SQLITE_INTEGER) return reject("is stored as an integer but holds something else");
            const int64_t i = sqlite3_column_int64(st, 2);
            if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
                return reject("holds " + std::to_string(i) + ", out of range for an integer");
            v = static_cast<int32_t>(i);
            break;
        }
        case kFloat: {
            if (kind != SQLITE_FLOAT && kind != SQLITE_INTEGER)
                return reject("is stored as a float but holds something else");
            const double d = sqlite3_column_double(st, 2);
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                return reject("holds " + std::to_string(d) + ", not a finite float");
            v = static_cast<float>(d);
            break;
        }
        case kString: {
            if (kind != SQLITE_TEXT) return reject("is stored as a string but holds something else");
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            v = std::string(text ? text : "", text ? static_cast<size_t>(sqlite3_column_bytes(st, 2)) : 0);
            break;
        }
        default: return reject("has an unknown type " + std::to_string(type));
        }
        return &*values_.insert_or_assign(lastKey_, Entry{std::move(v)}).first;
    }

    bool Loaded() {
        values_.clear();
        dirty_.clear();
        wipe_ = false;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) return false;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) TakeRow(st);
        if (rc != SQLITE_DONE) Log::Error(std::string("Prefs: reading the store stopped early: ") + sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return true;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    std::string path_;
    std::string lastKey_;
    std::string healthError_;
    bool inMemory_ = false;
    bool writeFailed_ = false;
    bool healthCheckFailed_ = false;
    bool backupRequested_ = false;
    BackupNames backupNames_;
    bool wipe_ = false;
    int64_t commits_ = 0;
    void MarkDirty(Map::value_type& item) {
        if (item.second.dirty) return;
        item.second.dirty = true;
        dirty_.push_back(&item);
    }
    Map values_;
    std::vector<Map::value_type*> dirty_;  // written or deleted since the last commit
};

std::unique_ptr<Store> g_store;
const std::string kNoPath;

Store& S() {
    if (!g_store) Prefs::Open();
    return *g_store;
}

template <class T>
const T* Typed(std::string_view key) {
    constexpr int wanted = std::is_same_v<T, int32_t> ? kInt : std::is_same_v<T, float> ? kFloat : kString;
    return S().template FindTyped<T>(key, wanted);
}

}  // namespace

bool Prefs::Open(const std::string& path) {
    if (g_store) Close();
    g_store = std::make_unique<Store>();
    return g_store->Open(path);
}

void Prefs::Close() {
    if (!g_store) return;
    g_store->Commit();  // takes a requested copy too
    g_store.reset();
}

bool Prefs::IsOpen() { return g_store && g_store->IsOpen(); }
bool Prefs::InMemory() { return g_store && g_store->InMemory(); }
const std::string& Prefs::Path() { return g_store ? g_store->Path() : kNoPath; }

bool Prefs::HasKey(std::string_view key) { return S().Find(key) != nullptr; }
int32_t Prefs::GetInt(std::string_view key, int32_t d) {
    auto* v = Typed<int32_t>(key);
    return v ? *v : d;
}
float Prefs::GetFloat(std::string_view key, float d) {
    auto* v = Typed<float>(key);
    return v ? *v : d;
}
std::string Prefs::GetString(std::string_view key, std::string_view d) {
    auto* v = Typed<std::string>(key);
    return v ? *v : std::string(d);
}
void Prefs::SetInt(std::string_view key, int32_t value) { S().Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { S().Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { S().SetText(key, value); }
void Prefs::DeleteKey(std::string_view key) { S().Delete(key); }
void Prefs::DeleteAll() { S().DeleteAll(); }
void Prefs::Save() { S().Commit(); }
void Prefs::CommitFrame() {
    if (g_store) g_store->Commit();
}
int64_t Prefs::CommitCount() { return g_store ? g_store->Commits() : 0; }

bool Prefs::Backup() { return S().Backup(); }
void Prefs::RequestBackup() { S().RequestBackup(); }
std::string Prefs::BackupPath() { return S().BackupPath(); }
std::optional<std::string> Prefs::GetBackupString(std::string_view key) { return S().BackupString(key); }

}  // namespace orrin

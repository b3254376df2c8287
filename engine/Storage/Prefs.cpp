#include "Storage/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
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

class Store {
public:
    ~Store() { CloseDb(); }

    bool Open(const std::string& requested) {
        path_ = requested.empty() ? (fs::path(Application::PersistentDataPath()) / "prefs.db").string() : requested;
        inMemory_ = false;
        std::error_code ec;
        fs::path parent = fs::path(path_).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (!OpenDb(path_)) {
            if (healthCheckFailed_) {
                MoveAside();
                if (OpenDb(path_)) return Loaded();
            }
            Log::Error("Prefs: cannot write the store at " + path_ + "; progress is kept in memory only this run");
            inMemory_ = true;
            if (!OpenDb(":memory:")) return false;
        }
        return Loaded();
    }

    bool IsOpen() const { return db_ != nullptr; }
    bool InMemory() const { return inMemory_; }
    const std::string& Path() const { return path_; }
    int64_t Commits() const { return commits_; }

    const Value* Find(std::string_view key) const {
        auto it = values_.find(key);
        return it == values_.end() || !it->second.present ? nullptr : &it->second.value;
    }
    // Writing a key that exists allocates nothing: the frame's dirty list
    // points at the map's own keys.
    void Set(std::string_view key, Value v) {
        auto it = values_.find(key);
        if (it == values_.end()) it = values_.emplace(std::string(key), Entry{}).first;
        it->second.value = std::move(v);
        it->second.present = true;
        MarkDirty(*it);
    }
    void Delete(std::string_view key) {
        auto it = values_.find(key);
        if (it == values_.end() || !it->second.present) return;
        it->second.present = false;
        MarkDirty(*it);
    }
    void DeleteAll() {
        values_.clear();
        dirty_.clear();
        wipe_ = true;
    }

    void Commit() {
        if (!db_ || (dirty_.empty() && !wipe_)) return;
        if (!Exec("BEGIN IMMEDIATE")) return;
        bool ok = true;
        if (wipe_) ok = Exec("DELETE FROM prefs");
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
        if (!ok) {
            Log::Error(std::string("Prefs: writing failed: ") + sqlite3_errmsg(db_));
            Exec("ROLLBACK");
            return;  // keep the dirty set: the next frame tries again
        }
        if (!Exec("COMMIT")) {
            Exec("ROLLBACK");
            return;
        }
        ++commits_;
        for (auto* item : dirty_) item->second.dirty = false;
        for (auto* item : dirty_)
            if (!item->second.present) values_.erase(item->first);  // erase last: item dies here
        dirty_.clear();
        wipe_ = false;
    }

private:
    bool Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            Log::Error(std::string("Prefs: ") + sql + ": " + (err ? err : "error"));
            sqlite3_free(err);
            return false;
        }
        return true;
    }

    bool OpenDb(const std::string& path) {
        CloseDb();
        healthCheckFailed_ = false;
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
        sqlite3_free(err);
        if (rc == SQLITE_OK) rc = QuickCheck();
        if (rc != SQLITE_OK) {
            healthCheckFailed_ = (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT);
            CloseDb();
            return false;
        }
        sqlite3_prepare_v3(db_, "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &put_, nullptr);
        sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &del_, nullptr);
        return put_ && del_;
    }

    int QuickCheck() {
        sqlite3_stmt* st = nullptr;
        // The full check, not quick_check: a bad sector in a table page can
        // leave a row whose key no longer matches its index entry, which
        // quick_check passes; writes then land on the wrong row and are gone
        // at the next start. On a store this small the full check is cheap.
        int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st, nullptr);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(st);
        bool ok = rc == SQLITE_ROW && std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        int final = sqlite3_finalize(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
        if (final != SQLITE_OK) return final;
        return ok ? SQLITE_OK : SQLITE_CORRUPT;
    }

    void CloseDb() {
        if (put_) sqlite3_finalize(put_);
        if (del_) sqlite3_finalize(del_);
        put_ = del_ = nullptr;
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    // Keeps the broken file for whoever wants to look at it, under a name that says when.
    void MoveAside() {
        char stamp[32];
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        std::string aside = path_ + ".corrupt-" + stamp;
        std::error_code ec;
        fs::rename(path_, aside, ec);
        for (const char* side : {"-wal", "-shm"}) {
            std::error_code ignored;
            if (fs::exists(path_ + side, ignored)) fs::rename(path_ + side, aside + side, ignored);
        }
        Log::Error("Prefs: " + path_ + " is not a readable database; moved it to " + aside + " and started a fresh store");
    }

    bool Loaded() {
        values_.clear();
        dirty_.clear();
        wipe_ = false;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) return false;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            switch (sqlite3_column_int(st, 1)) {
            case kInt: values_.emplace(std::move(key), Entry{static_cast<int32_t>(sqlite3_column_int(st, 2))}); break;
            case kFloat: values_.emplace(std::move(key), Entry{static_cast<float>(sqlite3_column_double(st, 2))}); break;
            case kString: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                values_.emplace(std::move(key), Entry{std::string(text ? text : "",
                                                                  static_cast<size_t>(sqlite3_column_bytes(st, 2)))});
                break;
            }
            default: break;  // a row written by something else: ignored
            }
        }
        sqlite3_finalize(st);
        return true;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    std::string path_;
    bool inMemory_ = false;
    bool healthCheckFailed_ = false;
    bool wipe_ = false;
    int64_t commits_ = 0;
    struct Entry {
        Value value;
        bool present = true;  // false: deleted, removed from the file at the next commit
        bool dirty = false;
    };
    using Map = std::unordered_map<std::string, Entry, StringHash, std::equal_to<>>;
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
    const Value* v = S().Find(key);
    return v ? std::get_if<T>(v) : nullptr;
}

}  // namespace

bool Prefs::Open(const std::string& path) {
    if (g_store) Close();
    g_store = std::make_unique<Store>();
    return g_store->Open(path);
}

void Prefs::Close() {
    if (!g_store) return;
    g_store->Commit();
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
void Prefs::SetString(std::string_view key, std::string_view value) { S().Set(key, std::string(value)); }
void Prefs::DeleteKey(std::string_view key) { S().Delete(key); }
void Prefs::DeleteAll() { S().DeleteAll(); }
void Prefs::Save() { S().Commit(); }
void Prefs::CommitFrame() {
    if (g_store) g_store->Commit();
}
int64_t Prefs::CommitCount() { return g_store ? g_store->Commits() : 0; }

}  // namespace orrin

#pragma once
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Core/Log.h"

namespace orrin {

// Loads assets by resource path ("Sounds/win", "UI/MainUI", "GameConst"),
// resolved under the folder of what the build makes (rasterised icons,
// synthesised sounds: Application::GeneratedDataPath()), then under the data
// folder (assets/). A type T is loadable when it has
//   static std::shared_ptr<T> LoadResource(const std::string& path);
// which tries the extensions it knows (Resources::Find helps) and returns null
// when nothing decodes. Loaded assets are cached per type and path.
class Resources {
public:
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        std::shared_ptr<T> loaded = TryLoad<T>(path);
        if (!loaded) Log::Warning("Resource not found: " + path);
        return loaded;
    }

    // Load without the warning when there is nothing: for callers that
    // report a miss in words of their own, or have something else to show.
    template <class T>
    static std::shared_ptr<T> TryLoad(const std::string& path) {
        const Key key{std::type_index(typeid(T)), path};
        std::shared_future<std::shared_ptr<void>> pending;
        {
            std::lock_guard lock(mutex_);
            if (recorder_ == std::this_thread::get_id()) NoteLocked(key);
            auto it = cache_.find(key);
            if (it != cache_.end()) return std::static_pointer_cast<T>(it->second);
            auto p = pending_.find(key);
            if (p != pending_.end()) pending = p->second;
            // Found nothing ahead: the first ask gets nothing too, without a second try.
            else if (missedAhead_.erase(key))
                return nullptr;
            // Still in the thread's queue: loaded here, and the thread passes it over.
            else
                queuedAhead_.erase(key);
        }
        // The loading-ahead thread has it in hand: its result, not a second load.
        if (pending.valid()) return std::static_pointer_cast<T>(pending.get());
        std::shared_ptr<T> loaded = T::LoadResource(path);
        if (!loaded) return nullptr;
        std::lock_guard lock(mutex_);
        cache_[key] = loaded;
        return loaded;
    }

    // Loading ahead. While the main thread opens the window, a thread of
    // our own loads the assets a start asked for the last time into the
    // cache; a Load of one it has in hand waits for it rather than loading
    // it twice. What a load logs (a file that does not decode) it logs from
    // that thread, once, as it would have on the main thread.
    struct Ahead {
        std::string type;  // the name given to AllowAhead
        std::string path;
        bool operator==(const Ahead&) const = default;
    };
    // Lets T be loaded ahead under `typeName` (its loader must not touch
    // anything but the files it reads and the cache).
    template <class T>
    static void AllowAhead(const std::string& typeName) {
        std::lock_guard lock(mutex_);
        aheadTypes_[std::type_index(typeid(T))] = typeName;
        aheadLoaders_.insert_or_assign(
            typeName,
            AheadLoader{std::type_index(typeid(T)), [](const std::string& path) { LoadAhead<T>(path); }});
    }
    // Starts loading `items` in their order on a thread; names of types not
    // allowed ahead are passed over. Waits for an earlier list first.
    static void StartAhead(std::vector<Ahead> items);
    // Waits until the list started last is loaded.
    static void FinishAhead();
    // Notes, in order, every asset of a type allowed ahead that the calling
    // thread asks for from now on (the cache answering included), until
    // StopRecording, which returns them.
    static void StartRecording();
    static std::vector<Ahead> StopRecording();
    // A list kept in a file, one "type<TAB>path" a line; nothing when the
    // file is missing or unreadable, and lines that are not of that form
    // are left out.
    static std::vector<Ahead> ReadAheadList(const std::string& file);
    // Writes it (through a file beside it, renamed over, so a reader never
    // sees half a list); false when it cannot be written.
    static bool WriteAheadList(const std::string& file, const std::vector<Ahead>& items);
    // Puts an asset made in code under a resource path, as if it had been
    // loaded from there (tests, content generated at run time).
    template <class T>
    static void Add(const std::string& path, std::shared_ptr<T> asset) {
        std::lock_guard lock(mutex_);
        cache_[Key{std::type_index(typeid(T)), path}] = std::move(asset);
    }

    // The full file path of `path` + one of `extensions` (".json", ".wav", …)
    // that exists under the generated folder or the data folder (in that
    // order), or nothing. Paths that climb out of the folder ("..") are refused.
    static std::optional<std::string> Find(std::string_view path, std::initializer_list<std::string_view> extensions);
    // Whole file as text; nothing if it cannot be read.
    static std::optional<std::string> ReadText(const std::string& fullPath);
    // Drops every cached asset (tests, reloading content).
    static void ClearCache();

private:
    struct Key {
        std::type_index type;
        std::string path;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return k.type.hash_code() ^ std::hash<std::string>()(k.path); }
    };
    template <class T>
    static void LoadAhead(const std::string& path) {
        const Key key{std::type_index(typeid(T)), path};
        std::promise<std::shared_ptr<void>> promise;
        {
            std::lock_guard lock(mutex_);
            if (!queuedAhead_.erase(key)) return;  // asked for and loaded meanwhile, or listed twice
            pending_[key] = promise.get_future().share();
        }
        std::shared_ptr<T> loaded;
        try {
            loaded = T::LoadResource(path);
        } catch (...) {
            std::lock_guard lock(mutex_);
            pending_.erase(key);
            promise.set_exception(std::current_exception());
            return;
        }
        {
            std::lock_guard lock(mutex_);
            if (loaded)
                cache_[key] = loaded;
            else
                missedAhead_.insert(key);
            pending_.erase(key);
        }
        promise.set_value(loaded);
    }
    static void NoteLocked(const Key& key);

    static inline std::mutex mutex_;
    static inline std::unordered_map<Key, std::shared_ptr<void>, KeyHash> cache_;
    static inline std::unordered_map<Key, std::shared_future<std::shared_ptr<void>>, KeyHash> pending_;
    static inline std::unordered_map<std::type_index, std::string> aheadTypes_;
    struct AheadLoader {
        std::type_index type;
        std::function<void(const std::string&)> load;
    };
    static inline std::unordered_map<std::string, AheadLoader> aheadLoaders_;
    static inline std::unordered_set<Key, KeyHash> queuedAhead_;
    static inline std::thread::id recorder_;
    static inline std::vector<Ahead> recorded_;
    static inline std::unordered_set<Key, KeyHash> recordedKeys_;
    static inline std::unordered_set<Key, KeyHash> missedAhead_;
    struct JoiningThread {
        std::thread thread;
        ~JoiningThread() {
            if (thread.joinable()) thread.join();
        }
    };
    static inline JoiningThread aheadThread_;
    static inline std::mutex aheadThreadMutex_;
};

}  // namespace orrin

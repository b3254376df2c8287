#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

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
        {
            std::lock_guard lock(mutex_);
            auto it = cache_.find(key);
            if (it != cache_.end()) return std::static_pointer_cast<T>(it->second);
        }
        std::shared_ptr<T> loaded = T::LoadResource(path);
        if (!loaded) return nullptr;
        std::lock_guard lock(mutex_);
        cache_[key] = loaded;
        return loaded;
    }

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
    static inline std::mutex mutex_;
    static inline std::unordered_map<Key, std::shared_ptr<void>, KeyHash> cache_;
};

}  // namespace orrin

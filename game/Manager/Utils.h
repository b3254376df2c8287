#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Android/JavaClass.h"
#include "Android/JavaObject.h"
#include "Core/Math.h"

namespace orrin {
class Node;
}

namespace kestrel {

// Small shared operations of the game's framework: layers over a tree, a few
// random and vector helpers, Android toasts through the utility plugin, and
// the store's push registration.
class Utils {
public:
    // The Java side is reached through statics cached on first use; they
    // belong to one run (engine) and are forgotten when a new one starts.
    static inline bool PluginReady = false;
    static inline orrin::JavaObject plugin;
    static inline std::optional<orrin::JavaClass> orrinPlayer;
    static inline orrin::JavaObject activity;

    // Store-issued, read from the store settings; empty without them.
    std::string appId;
    std::string appKey;

    Utils();

    // This build is the phone build.
    static constexpr bool MobilePlatform = true;

    static void SetLayerRecursively(orrin::Node* object, int newLayer);
    static int RandomSign();
    // A point spread evenly over the triangle t[0], t[1], t[2]; the origin
    // when `t` holds fewer than three points.
    static orrin::Vec2 RandomWithinTriangle(const std::vector<orrin::Vec2>& t);
    static orrin::Vec2 Vector3XZ(orrin::Vec3 v);
    // Main thread only.
    static void InitPlugin();
    // Main thread; the toast itself is made and shown on the Android UI thread.
    static void Toast(const std::string& message);

    // Push registration.
    void Start();

private:
    static void ForgetEarlierRun();
    static inline uint64_t run_ = 0;
};

}  // namespace kestrel

#pragma once

namespace orrin {

// The engine's player class on the Android side. Its static field holds the
// host activity, which every store SDK call takes as its first argument.
struct OrrinPlayer {
    static constexpr const char* ClassName = "com.orrin.player.OrrinPlayer";
    static constexpr const char* ActivityField = "currentActivity";
};

}  // namespace orrin

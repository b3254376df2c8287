#pragma once
#include <cstdint>

#include "Runtime/Engine.h"

// Game-wide statics (the singletons' caches, the "initialised" flag, cached
// assets) belong to one run of the game. A run is one engine: the executable
// has one, a test program makes a fresh one per test, and state left behind by
// an earlier engine must read as if the process had just started.
//
// Each engine gets this system on first use and with it a number that no
// earlier engine had; statics remember the number they were set under.
class EngineGeneration final : public orrin::EngineSystem {
public:
    // The current engine's number, 0 when there is no engine. Safe from any
    // thread while the main thread is not creating engine systems.
    static uint64_t Current();

    uint64_t Value() const { return value_; }

private:
    uint64_t value_ = 0;
};

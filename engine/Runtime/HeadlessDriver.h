#pragma once
#include <cstdint>
#include <string>

#include "Core/Time.h"

namespace orrin {

class Engine;

// Runs the engine with no window: a manual clock advanced by a fixed frame
// time, as fast as the CPU allows. Tests, the demo and benchmarks use it.
class HeadlessDriver {
public:
    explicit HeadlessDriver(Engine& engine, double frameTime = 1.0 / 60.0) : engine_(engine), frameTime_(frameTime) {}

    // Runs up to `frames` frames; stops early when the game quits. Returns the frames run.
    int64_t Run(int64_t frames);
    const ManualClock& GetClock() const { return clock_; }

private:
    Engine& engine_;
    double frameTime_;
    ManualClock clock_;
};

}  // namespace orrin

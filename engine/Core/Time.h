#pragma once
#include <chrono>
#include <cstdint>

namespace orrin {

// Where the frame's real time comes from: the window driver reads the wall
// clock, tests and the headless driver advance a manual one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;  // seconds
};

class ManualClock : public Clock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0;
};

class RealClock : public Clock {
public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// The frame's times, written by the engine at the start of every frame.
struct Time {
    static inline float deltaTime = 0;          // scaled; the fixed step inside physics steps
    static inline float unscaledDeltaTime = 0;  // capped at 1/3 s
    static inline float time = 0;               // scaled time since start
    static inline float unscaledTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0;
    static inline float timeScale = 1;
    static inline double realtimeSinceStartup = 0;
    static inline int64_t frameCount = 0;
    static inline bool inFixedStep = false;
    static inline float maximumDeltaTime = 1.0f / 3.0f;

    static void Reset() {
        deltaTime = unscaledDeltaTime = time = unscaledTime = fixedTime = 0;
        fixedDeltaTime = 0.02f;
        timeScale = 1;
        realtimeSinceStartup = 0;
        frameCount = 0;
        inFixedStep = false;
    }
};

}  // namespace orrin

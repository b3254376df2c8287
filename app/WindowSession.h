#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "InputScript.h"
#include "Render/RenderBackend.h"

namespace orrin {
class RenderSystem;
}

// What a run in a window does besides the game itself: plays an input
// script, takes screenshots at given times, quits at a given time, and
// measures frames for the benchmark. Times are seconds of real time since
// the first frame was shown, so a slow start does not eat into a script.
class WindowSession {
public:
    using Clock = std::chrono::steady_clock;

    struct Screenshot {
        double time = 0;
        std::string path;
    };
    struct Options {
        InputScript script;
        std::vector<Screenshot> screenshots;
        double quitAfter = -1;  // negative: play on
        long benchFrames = 0;   // frames measured once the script has played out; 0: no benchmark
        double benchAfter = 0;  // and no earlier than this
        // Every frame drawn where it can be read back after it is shown
        // (something besides the session captures the screen).
        bool readableFrames = false;
    };

    WindowSession(Options options, Clock::time_point processStart);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // Frames run as fast as they can while benchmarking (no vsync, no cap),
    // so the numbers show what a frame costs.
    bool Benchmarking() const { return options_.benchFrames > 0; }

    // Before each frame: the script's due events go into SDL's queue for the
    // frame to pick up, as if the player had made them in the window. The
    // frame is drawn straight into the window unless a screenshot may fall
    // due when it ends (it is then drawn off-screen, to be read back).
    void BeforeFrame(unsigned windowId, orrin::RenderSystem& render);
    // After each frame was drawn and shown: screenshots, the benchmark's
    // sample, and the quit once the time (or the frame count) is up.
    void AfterFrame(orrin::RenderSystem& render, int width, int height);

    // After the last frame: names what the run ended without.
    void Finish();
    // 0 when every screenshot was written and the benchmark finished.
    int ExitCode() const;

    // Median and 95th percentile (nearest rank) of frame times in
    // milliseconds; `times` is reordered.
    static void Percentiles(std::vector<double>& times, double& median, double& p95);
    // Of this process, from /proc (0 where it cannot be read).
    static void ResidentMemory(long& currentKb, long& peakKb);
    // Blocks this program has taken with operator new so far.
    static long Allocations();

private:
    double Now() const;
    bool ShotDueBy(double t) const;
    void Report(orrin::RenderSystem& render, int width, int height);

    Options options_;
    Clock::time_point processStart_;
    Clock::time_point firstFrame_{};
    bool shown_ = false;
    double firstFrameMs_ = 0;
    double lastFrameEnd_ = 0;
    size_t nextShot_ = 0;
    bool failed_ = false;
    bool quitAsked_ = false;
    bool measuring_ = false;
    bool filtering_ = false;
    bool frameToWindow_ = false;  // the frame being drawn cannot be read back once shown
    double longestFrame_ = 0;     // seconds, of the frames so far
    float pointerX_ = 0, pointerY_ = 0;
    bool pointerHeld_ = false;
    std::vector<double> frameMs_;
    // Per pass, the GPU times of the measured frames whose results came back.
    std::vector<double> passMs_[orrin::kRenderPassCount];
    std::vector<double> passTotalMs_;
    bool timingAsked_ = false;
    long allocationsAtFirstFrame_ = 0;
    long allocationsAtMeasureStart_ = 0;
};

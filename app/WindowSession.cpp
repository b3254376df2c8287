#include "WindowSession.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "AllocationCount.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Render/RenderSystem.h"

using namespace orrin;

// Every block the game takes with operator new is counted (ff_allocation_count),
// so the benchmark can tell how many a frame costs.
long WindowSession::Allocations() {
    return AllocationCount();
}

WindowSession::WindowSession(Options options, Clock::time_point processStart)
    : options_(std::move(options)), processStart_(processStart) {
    std::stable_sort(options_.screenshots.begin(), options_.screenshots.end(),
                     [](const Screenshot& a, const Screenshot& b) { return a.time < b.time; });
    const size_t frames = static_cast<size_t>(std::max(0L, options_.benchFrames));
    frameMs_.reserve(frames);
    if (Benchmarking()) {
        for (auto& pass : passMs_) pass.reserve(frames);
        passTotalMs_.reserve(frames);
    }
}

double WindowSession::Now() const {
    if (!shown_) return 0;
    return std::chrono::duration<double>(Clock::now() - firstFrame_).count();
}

namespace {

// While a script plays, the real mouse keeps out: a desktop pointer resting
// on the window (or the warps below, which X reports as motion) would
// otherwise release a scripted drag.
int DropRealMouse(void*, SDL_Event* e) {
    switch (e->type) {
        case SDL_MOUSEMOTION:
            return e->motion.which == InputScript::kMouseId;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return e->button.which == InputScript::kMouseId;
        default:
            return 1;
    }
}

}  // namespace

WindowSession::~WindowSession() {
    if (filtering_) SDL_SetEventFilter(nullptr, nullptr);
}

bool WindowSession::ShotDueBy(double t) const {
    return nextShot_ < options_.screenshots.size() && options_.screenshots[nextShot_].time <= t;
}

void WindowSession::BeforeFrame(unsigned windowId, RenderSystem& render) {
    if (Benchmarking()) Application::SetTargetFrameRate(0);  // the game sets its cap when it starts
    // Off-screen when a shot may fall due by the end of this frame: reckoned
    // with the longest frame so far, and a shot that falls due after a frame
    // in the window anyway waits for the next one (AfterFrame).
    const double slack = std::max(0.1, 2.0 * longestFrame_);
    frameToWindow_ = !options_.readableFrames && !ShotDueBy(Now() + slack);
    render.Backend().SetDrawToWindow(frameToWindow_);
    if (!filtering_ && !options_.script.Events().empty()) {
        SDL_SetEventFilter(DropRealMouse, nullptr);
        filtering_ = true;
    }
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    for (const InputScript::Event& e : options_.script.Take(Now())) {
        SDL_Event sdl;
        InputScript::ToSdl(e, windowId, pointerX_, pointerY_, pointerHeld_, sdl);
        // Whatever asks the system where the pointer is (the developer
        // panel does) finds it where the script put it.
        if (window && e.hasPosition)
            SDL_WarpMouseInWindow(window, static_cast<int>(e.x), static_cast<int>(e.y));
        if (e.hasPosition) {
            pointerX_ = e.x;
            pointerY_ = e.y;
        }
        if (e.kind == InputScript::Event::Kind::Down) pointerHeld_ = true;
        if (e.kind == InputScript::Event::Kind::Up) pointerHeld_ = false;
        if (SDL_PushEvent(&sdl) < 0)
            Log::Warning("Input script, line " + std::to_string(e.line) + ": the event was dropped (" +
                         SDL_GetError() + ")");
    }
}

void WindowSession::AfterFrame(RenderSystem& render, int width, int height) {
    const Clock::time_point now = Clock::now();
    if (!shown_) {
        shown_ = true;
        firstFrame_ = now;
        firstFrameMs_ = std::chrono::duration<double, std::milli>(now - processStart_).count();
        allocationsAtFirstFrame_ = Allocations();
    }
    if (Benchmarking() && !timingAsked_) {
        render.Backend().SetPassTiming(true);
        timingAsked_ = true;
    }
    const double t = Now();
    // A frame lasts from the end of the one before to its own end. The
    // measured frames start once the script has played out: it sets the
    // scene up (the level started, the stream out) for what is measured.
    if (measuring_ && static_cast<long>(frameMs_.size()) < options_.benchFrames) {
        frameMs_.push_back((t - lastFrameEnd_) * 1000.0);
        PassTimes passes;
        if (render.Backend().TakePassTimes(passes)) {
            double total = 0;
            for (int i = 0; i < kRenderPassCount; ++i) {
                passMs_[i].push_back(passes.ms[i]);
                total += passes.ms[i];
            }
            passTotalMs_.push_back(total);
        }
    } else if (Benchmarking()) {
        PassTimes stale;
        render.Backend().TakePassTimes(stale);  // frames before the measured ones
    }
    if (Benchmarking() && !measuring_ && options_.script.Finished() && t >= options_.benchAfter) {
        measuring_ = true;
        allocationsAtMeasureStart_ = Allocations();
    }
    if (shown_) longestFrame_ = std::max(longestFrame_, t - lastFrameEnd_);
    lastFrameEnd_ = t;

    while (!frameToWindow_ && ShotDueBy(t)) {
        const Screenshot& s = options_.screenshots[nextShot_++];
        if (render.CaptureToPng(s.path)) {
            std::printf("firefighter: screenshot at %.2f s (%dx%d) written to %s\n", t, width, height,
                        s.path.c_str());
        } else {
            std::fprintf(stderr, "firefighter: the screenshot for %.2f s could not be written to %s\n",
                         s.time, s.path.c_str());
            failed_ = true;
        }
        std::fflush(stdout);
    }

    if (quitAsked_) return;
    const bool benchDone = Benchmarking() && static_cast<long>(frameMs_.size()) >= options_.benchFrames;
    if (benchDone) Report(render, width, height);
    if (benchDone || (options_.quitAfter >= 0 && t >= options_.quitAfter)) {
        quitAsked_ = true;
        Application::Quit();
    }
}

void WindowSession::Finish() {
    for (size_t i = nextShot_; i < options_.screenshots.size(); ++i)
        std::fprintf(stderr, "firefighter: the game ended before the screenshot for %.2f s\n",
                     options_.screenshots[i].time);
    if (Benchmarking() && static_cast<long>(frameMs_.size()) < options_.benchFrames)
        std::fprintf(stderr, "firefighter: the game ended after %zu of %ld measured frames\n",
                     frameMs_.size(), options_.benchFrames);
}

int WindowSession::ExitCode() const {
    if (failed_ || nextShot_ < options_.screenshots.size()) return 1;
    if (Benchmarking() && static_cast<long>(frameMs_.size()) < options_.benchFrames) return 1;
    return 0;
}

void WindowSession::Percentiles(std::vector<double>& times, double& median, double& p95) {
    median = p95 = 0;
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    median = n % 2 ? times[n / 2] : 0.5 * (times[n / 2 - 1] + times[n / 2]);
    const size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(n)));
    p95 = times[std::clamp<size_t>(rank, 1, n) - 1];
}

void WindowSession::ResidentMemory(long& currentKb, long& peakKb) {
    currentKb = peakKb = 0;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmRSS:" && status >> value)
            currentKb = value;
        else if (key == "VmHWM:" && status >> value)
            peakKb = value;
        status.ignore(256, '\n');
    }
}

void WindowSession::Report(RenderSystem& render, int width, int height) {
    const long allocations = Allocations() - allocationsAtMeasureStart_;
    std::vector<double> times = frameMs_;
    double median = 0, p95 = 0;
    Percentiles(times, median, p95);
    long rss = 0, peak = 0;
    ResidentMemory(rss, peak);
    std::printf(
        "bench: %zu frames at %dx%d: median %.2f ms (%.0f fps), 95th percentile %.2f ms; "
        "first frame %.0f ms after start; resident memory %.1f MB (peak %.1f MB)\n",
        frameMs_.size(), width, height, median, median > 0 ? 1000.0 / median : 0.0, p95, firstFrameMs_,
        static_cast<double>(rss) / 1024.0, static_cast<double>(peak) / 1024.0);
    const RenderSystem::FrameStats& f = render.Stats();
    std::printf(
        "bench: last frame: %d cameras, %d draws, %d culled, %d shadow casters, %d triangles, %d particles\n",
        f.cameras, f.drawn, f.culled, f.casters, f.triangles, f.billboards);
    if (!passTotalMs_.empty()) {
        // Medians of each pass on its own; they need not add up to the median total.
        std::string line =
            "bench: GPU time per pass (median of " + std::to_string(passTotalMs_.size()) + " frames):";
        for (int i = 0; i < kRenderPassCount; ++i) {
            double m = 0, p = 0;
            Percentiles(passMs_[i], m, p);
            if (p <= 0) continue;  // a pass this run never drew
            char part[64];
            std::snprintf(part, sizeof part, " %s %.2f", RenderPassName(static_cast<RenderPass>(i)), m);
            line += part;
        }
        double m = 0, p = 0;
        Percentiles(passTotalMs_, m, p);
        char part[96];
        std::snprintf(part, sizeof part, "; all %.2f ms (95th percentile %.2f)", m, p);
        line += part;
        std::printf("%s\n", line.c_str());
    } else {
        std::printf("bench: GPU time per pass: not available from this back end\n");
    }
    std::printf(
        "bench: allocations: %ld before the first frame, %.2f per measured frame\n", allocationsAtFirstFrame_,
        frameMs_.empty() ? 0.0 : static_cast<double>(allocations) / static_cast<double>(frameMs_.size()));
    std::fflush(stdout);
}

#pragma once
#include <atomic>
#include <string>
#include <thread>

namespace orrin {

// Process-wide state the game reads: the data folders, the frame-rate target,
// pause and quit.
class Application {
public:
    // Folder for saved data: $XDG_DATA_HOME/firefighter (or ~/.local/share/firefighter),
    // unless overridden (--data-dir, tests).
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The resources root (assets/): $FF_ASSETS, else found from the executable
    // (see LocateDataRoots).
    static const std::string& DataPath();
    static void SetDataPath(std::string path);
    // The root of the resources the build makes (rasterised icons, synthesised
    // sounds), searched together with DataPath() (Resources::Find):
    // $FF_GENERATED_ASSETS, else found from the executable; empty when they sit
    // in DataPath() itself (an installed game).
    static const std::string& GeneratedDataPath();
    static void SetGeneratedDataPath(std::string path);

    // Where the resources are for an executable at `executable`:
    //  - installed: <prefix>/bin/NAME with <prefix>/share/firefighter holding
    //    scenes/; everything, generated or not, is in that one folder;
    //  - a build folder: the nearest folder above the executable holding
    //    assets/scenes/ (the source tree) and the nearest holding
    //    generated-assets/ (the build folder).
    // Either root is empty when nothing is found.
    struct DataRoots {
        std::string assets;
        std::string generated;
    };
    static DataRoots LocateDataRoots(const std::string& executable);

    // The application's package identifier, as the store issued it (set from
    // the store settings at start-up; empty until then).
    static const std::string& Identifier() { return identifier_; }
    static void SetIdentifier(std::string id) { identifier_ = std::move(id); }

    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Any thread: the store's exit dialog confirms on its own thread.
    static void Quit() { quitRequested_.store(true); }
    static bool QuitRequested() { return quitRequested_.load(); }
    static bool IsQuitting() { return quitting_; }
    static bool IsPaused() { return paused_; }
    static bool IsHeadless() { return headless_; }
    static void SetHeadless(bool headless) { headless_ = headless; }
    // Whether what only shows on screen is stepped: particles, the points a
    // rope is drawn along. No game code reads them, so a run that never draws
    // (the headless game and its benchmarks) turns this off and plays the same.
    // On by default, and in tests, which look at them.
    static bool LooksStepped() { return looksStepped_; }
    static void SetLooksStepped(bool on) { looksStepped_ = on; }

    static bool IsMainThread() { return std::this_thread::get_id() == mainThread_; }
    static void SetMainThread() { mainThread_ = std::this_thread::get_id(); }

    // Screen, as the window driver reports it (headless: the default portrait size).
    static int ScreenWidth() { return screenWidth_; }
    static int ScreenHeight() { return screenHeight_; }
    static float ScreenDpi() { return screenDpi_; }
    static void SetScreen(int w, int h, float dpi) {
        screenWidth_ = w;
        screenHeight_ = h;
        screenDpi_ = dpi;
    }

    // Used by the engine.
    static void SetPaused(bool p) { paused_ = p; }
    static void SetQuitting(bool q) { quitting_ = q; }
    static void ResetForTests();

private:
    static inline std::string identifier_;
    static inline int targetFrameRate_ = -1;
    static inline std::atomic<bool> quitRequested_ = false;
    static inline bool quitting_ = false;
    static inline bool paused_ = false;
    static inline bool headless_ = true;
    static inline bool looksStepped_ = true;
    static inline int screenWidth_ = 540;
    static inline int screenHeight_ = 960;
    static inline float screenDpi_ = 160;
    static inline std::thread::id mainThread_ = std::this_thread::get_id();
};

}  // namespace orrin

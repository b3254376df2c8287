/*
 * Finds the data folders and holds them for the whole process. Each folder is worked out when
 * first asked for, unless a setter gave it earlier. Environment variables come first, then, for
 * the two resource roots, a search starting from the running executable, which is done once and
 * shared by both.
 */
#include "Core/Application.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace orrin {
namespace {
// A static inside a function is built on first use, so it is ready even for callers that run
// during static initialisation.
std::string& PersistentPath() {
    static std::string path;
    return path;
}
std::string& AssetsPath() {
    static std::string path;
    return path;
}

std::string DefaultDataHome() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/firefighter";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/firefighter";
    return "./firefighter-data";
}

// Unset until first asked for: empty is a valid answer (nothing generated apart).
std::optional<std::string>& GeneratedPath() {
    static std::optional<std::string> path;
    return path;
}

// If the link to the executable cannot be read, both roots stay empty and the callers fall back.
const Application::DataRoots& ExecutableRoots() {
    static Application::DataRoots roots = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? Application::DataRoots{} : Application::LocateDataRoots(exe.string());
    }();
    return roots;
}

std::string FindAssets() {
    if (const char* env = std::getenv("FF_ASSETS"); env && *env) return env;
    const std::string& found = ExecutableRoots().assets;
    // The last resort is relative to the working directory.
    return found.empty() ? std::string("assets") : found;
}

std::string FindGeneratedAssets() {
    if (const char* env = std::getenv("FF_GENERATED_ASSETS"); env && *env) return env;
    return ExecutableRoots().generated;
}
}  // namespace

const std::string& Application::PersistentDataPath() {
    // Empty means not yet decided, so setting an empty path brings the default back at the next
    // read.
    if (PersistentPath().empty()) PersistentPath() = DefaultDataHome();
    return PersistentPath();
}

void Application::SetPersistentDataPath(std::string path) { PersistentPath() = std::move(path); }

const std::string& Application::DataPath() {
    if (AssetsPath().empty()) AssetsPath() = FindAssets();
    return AssetsPath();
}

void Application::SetDataPath(std::string path) { AssetsPath() = std::move(path); }

const std::string& Application::GeneratedDataPath() {
    // Unlike the other two folders, an empty path set here stays in force, since only an unset
    // optional starts the search.
    if (!GeneratedPath()) GeneratedPath() = FindGeneratedAssets();
    return *GeneratedPath();
}

void Application::SetGeneratedDataPath(std::string path) { GeneratedPath() = std::move(path); }

Application::DataRoots Application::LocateDataRoots(const std::string& executable) {
    namespace fs = std::filesystem;
    std::error_code ec;
    DataRoots roots;
    const fs::path bin = fs::path(executable).parent_path();
    if (bin.empty()) return roots;
    // For /usr/bin/game this is /usr/share/firefighter.
    const fs::path installed = bin.parent_path() / "share" / "firefighter";
    if (fs::is_directory(installed / "scenes", ec)) {
        // The package carries what the build made next to the rest; a build
        // folder further up (an install tree inside one) is not this game's.
        roots.assets = installed.lexically_normal().string();
        return roots;
    }
    // Climbs from the executable's folder, keeping the first generated-assets it meets and
    // stopping at the first assets/scenes. For /src/build/game that can give
    // /src/build/generated-assets and /src/assets.
    for (fs::path dir = bin; !dir.empty(); dir = dir.parent_path()) {
        if (roots.generated.empty() && fs::is_directory(dir / "generated-assets", ec))
            roots.generated = (dir / "generated-assets").string();
        if (fs::is_directory(dir / "assets" / "scenes", ec)) {
            roots.assets = (dir / "assets").string();
            break;
        }
        // The root's parent is the root itself, so without this the climb would not end.
        if (dir == dir.root_path()) break;
    }
    return roots;
}

// Makes the calling thread the main one and leaves the folders and the identifier as they are.
void Application::ResetForTests() {
    targetFrameRate_ = -1;
    quitRequested_ = false;
    quitting_ = false;
    paused_ = false;
    headless_ = true;
    looksStepped_ = true;
    screenWidth_ = 540;
    screenHeight_ = 960;
    screenDpi_ = 160;
    mainThread_ = std::this_thread::get_id();
}

}  // namespace orrin

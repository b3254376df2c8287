#include "Core/Application.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace orrin {
namespace {
std::string& PersistentPath() {
    static std::string path;
    return path;
}
std::string& AssetsPath() {
    static std::string path;
    return path;
}

std::string DefaultDataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/firefighter";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/firefighter";
    return "./firefighter-data";
}

std::string FindAssets() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("FF_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            if (fs::exists(dir / "assets" / "scenes", ec)) return (dir / "assets").string();
        }
    }
    return "assets";
}
}  // namespace

const std::string& Application::PersistentDataPath() {
    if (PersistentPath().empty()) PersistentPath() = DefaultDataHome();
    return PersistentPath();
}

void Application::SetPersistentDataPath(std::string path) { PersistentPath() = std::move(path); }

const std::string& Application::DataPath() {
    if (AssetsPath().empty()) AssetsPath() = FindAssets();
    return AssetsPath();
}

void Application::SetDataPath(std::string path) { AssetsPath() = std::move(path); }

void Application::ResetForTests() {
    targetFrameRate_ = -1;
    quitRequested_ = false;
    quitting_ = false;
    paused_ = false;
    headless_ = true;
    screenWidth_ = 540;
    screenHeight_ = 960;
    screenDpi_ = 160;
    mainThread_ = std::this_thread::get_id();
}

}  // namespace orrin

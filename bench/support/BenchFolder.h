#pragma once
#include <filesystem>

#include "Core/Application.h"
#include "Core/Log.h"

// Quiet logs, and saved data in a temporary folder of the benchmark's own
// (emptied first when `fresh`), so a run neither prints per frame nor
// touches a player's progress.
inline void UseBenchFolder(const char* name, bool fresh = false) {
    orrin::Log::SetQuiet(true);
    const auto dir = std::filesystem::temp_directory_path() / name;
    if (fresh) std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    orrin::Application::SetPersistentDataPath(dir.string());
}

#include "Scene/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Application.h"

namespace orrin {

namespace fs = std::filesystem;

std::optional<std::string> Resources::Find(std::string_view path, std::initializer_list<std::string_view> extensions) {
    fs::path rel(path);
    if (rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    const fs::path root(Application::DataPath());
    for (std::string_view ext : extensions) {
        fs::path full = root / rel;
        full += std::string(ext);
        std::error_code ec;
        if (fs::is_regular_file(full, ec)) return full.string();
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadText(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Resources::ClearCache() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

}  // namespace orrin

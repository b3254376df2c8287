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
    // What the build made first: older builds rasterised the icons into the
    // source tree, and a picture left there from then must not hide the one
    // made from today's drawing. The two roots hold different files otherwise.
    for (const std::string* root : {&Application::GeneratedDataPath(), &Application::DataPath()}) {
        if (root->empty()) continue;
        for (std::string_view ext : extensions) {
            fs::path full = fs::path(*root) / rel;
            full += std::string(ext);
            std::error_code ec;
            if (fs::is_regular_file(full, ec)) return full.string();
        }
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

/*
 * Finds asset files under the two data roots, and runs the thread that loads assets ahead of their
 * first use. A recording notes what one thread asks for, WriteAheadList keeps it in a file, and a
 * later start can read that list and hand it to StartAhead. mutex_ guards the cache, the queue and
 * the recording; aheadThreadMutex_ guards the thread and is taken first where both are held. The
 * thread itself needs mutex_, so it is joined only before mutex_ is taken.
 */
#include "Scene/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "Core/Application.h"

namespace orrin {

namespace fs = std::filesystem;

std::optional<std::string> Resources::Find(std::string_view path, std::initializer_list<std::string_view> extensions) {
    fs::path rel(path);
    // Joining an absolute path to a root would drop the root, so it is refused.
    if (rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    // What the build made first: older builds rasterised the icons into the
    // source tree, and a picture left there from then must not hide the one
    // made from today's drawing. The two roots hold different files otherwise.
    for (const std::string* root : {&Application::GeneratedDataPath(), &Application::DataPath()}) {
        // An empty root would make the search relative to the working directory.
        if (root->empty()) continue;
        for (std::string_view ext : extensions) {
            fs::path full = fs::path(*root) / rel;
            // += adds the extension without a separator and leaves dots in the name alone:
            // UI/Main.v2 becomes UI/Main.v2.json.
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

void Resources::StartAhead(std::vector<Ahead> items) {
    std::lock_guard threadLock(aheadThreadMutex_);
    if (aheadThread_.thread.joinable()) aheadThread_.thread.join();
    std::vector<std::pair<std::function<void(const std::string&)>, std::string>> work;
    {
        std::lock_guard lock(mutex_);
        // Queued here, before the thread starts, so an ask that comes first
        // takes the asset over instead of loading it beside the thread.
        for (Ahead& item : items) {
            auto it = aheadLoaders_.find(item.type);
            if (it == aheadLoaders_.end()) continue;
            Key key{it->second.type, item.path};
            // Skips what is cached, in hand or already queued, so a path listed twice is loaded
            // once.
            if (cache_.count(key) || pending_.count(key) || !queuedAhead_.insert(std::move(key)).second)
                continue;
            work.emplace_back(it->second.load, std::move(item.path));
        }
    }
    if (work.empty()) return;
    aheadThread_.thread = std::thread([work = std::move(work)] {
        for (const auto& [load, path] : work) load(path);
    });
}

void Resources::FinishAhead() {
    std::lock_guard threadLock(aheadThreadMutex_);
    if (aheadThread_.thread.joinable()) aheadThread_.thread.join();
}

void Resources::StartRecording() {
    std::lock_guard lock(mutex_);
    recorder_ = std::this_thread::get_id();
    recorded_.clear();
    recordedKeys_.clear();
}

std::vector<Resources::Ahead> Resources::StopRecording() {
    std::lock_guard lock(mutex_);
    // The empty id equals no running thread, so TryLoad stops noting.
    recorder_ = std::thread::id();
    recordedKeys_.clear();
    return std::move(recorded_);
}

// The caller holds mutex_, which is not recursive. A repeated ask keeps the place of the first.
void Resources::NoteLocked(const Key& key) {
    auto type = aheadTypes_.find(key.type);
    if (type == aheadTypes_.end() || !recordedKeys_.insert(key).second) return;
    recorded_.push_back(Ahead{type->second, key.path});
}

std::vector<Resources::Ahead> Resources::ReadAheadList(const std::string& file) {
    std::vector<Ahead> items;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        // Both halves must be non-empty; a second tab stays in the path.
        if (tab == 0 || tab == std::string::npos || tab + 1 == line.size()) continue;
        items.push_back(Ahead{line.substr(0, tab), line.substr(tab + 1)});
    }
    return items;
}

bool Resources::WriteAheadList(const std::string& file, const std::vector<Ahead>& items) {
    std::error_code ec;
    const fs::path path(file);
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const std::string temporary = file + ".new" + std::to_string(static_cast<long>(::getpid()));
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const Ahead& item : items)
            if (item.type.find_first_of("\t\n") == std::string::npos &&
                item.path.find_first_of("\t\n") == std::string::npos)
                out << item.type << '\t' << item.path << '\n';
        // Also catches a failed open, as the stream is then already in a failed state.
        if (!out.flush()) {
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (!ec) return true;
    fs::remove(temporary, ec);
    return false;
}

void Resources::ClearCache() {
    FinishAhead();
    std::lock_guard lock(mutex_);
    cache_.clear();
    missedAhead_.clear();
    queuedAhead_.clear();
}

}  // namespace orrin

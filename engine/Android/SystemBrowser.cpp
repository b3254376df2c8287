#include "Android/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>

#include "Core/Application.h"
#include "Core/Log.h"

extern char** environ;

namespace orrin {

namespace {
struct Record {
    std::mutex mutex;
    std::vector<std::string> opened;
    std::vector<std::string> keptFromChildren;
};
Record& TheRecord() {
    static Record r;
    return r;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool SystemBrowser::IsWebAddress(std::string_view url) {
    size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    // A host must follow the scheme.
    const std::string_view tail = url.substr(rest);
    const size_t hostEnd = tail.find_first_of("/?#");
    const std::string_view host = tail.substr(0, hostEnd);
    return !host.empty() && host[0] != '@' && host[0] != ':';
}

bool SystemBrowser::OpenURL(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Warning("SystemBrowser: refused to open \"" + std::string(url) + "\": only http and https addresses open");
        return false;
    }
    {
        Record& r = TheRecord();
        std::lock_guard lock(r.mutex);
        r.opened.emplace_back(url);
    }
    if (Application::IsHeadless()) return true;

    std::string arg(url);
    char program[] = "xdg-open";
    char* argv[] = {program, arg.data(), nullptr};
    std::vector<std::string> kept;
    {
        Record& r = TheRecord();
        std::lock_guard lock(r.mutex);
        kept = r.keptFromChildren;
    }
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    env = ChildEnvironment(env, kept);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, envp.data());
    if (err != 0) {
        Log::Warning("SystemBrowser: could not start xdg-open for " + arg);
        return true;
    }
    // xdg-open hands the page to the browser and exits; reap it off the main
    // thread so no zombie is left and the frame never waits for it.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

void SystemBrowser::KeepFromChildren(std::string name) {
    Record& r = TheRecord();
    std::lock_guard lock(r.mutex);
    if (std::find(r.keptFromChildren.begin(), r.keptFromChildren.end(), name) == r.keptFromChildren.end())
        r.keptFromChildren.push_back(std::move(name));
}

std::vector<std::string> SystemBrowser::ChildEnvironment(const std::vector<std::string>& env,
                                                         const std::vector<std::string>& names) {
    std::vector<std::string> out;
    out.reserve(env.size());
    for (const std::string& entry : env) {
        const size_t eq = entry.find('=');
        const std::string_view name = std::string_view(entry).substr(0, eq);
        if (std::find(names.begin(), names.end(), name) == names.end()) out.push_back(entry);
    }
    return out;
}

std::vector<std::string> SystemBrowser::Opened() {
    Record& r = TheRecord();
    std::lock_guard lock(r.mutex);
    return r.opened;
}

void SystemBrowser::ClearRecord() {
    Record& r = TheRecord();
    std::lock_guard lock(r.mutex);
    r.opened.clear();
}

}  // namespace orrin

#include "Android/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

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
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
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

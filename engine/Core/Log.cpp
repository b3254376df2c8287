/*
 * Passes each line, under one mutex, to the registered captures, then to stderr and then to the
 * log file if one is open. Loggers, capture list and quiet flag sit in one shared state that is
 * built on first use. A capture adds itself to the list when constructed and takes itself off when
 * destroyed, under that same mutex, so no line can reach it afterwards. Its entries have a second
 * mutex, taken after the shared one while a line is being delivered.
 */
#include "Core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>

#include "Core/Object.h"

namespace orrin {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    std::vector<LogCapture*> captures;
    bool quiet = false;
};

// The state is allocated once and not deleted, so a static object's destructor can still log
// during exit.
LogState& State() {
    static LogState* state = [] {
        auto* s = new LogState();
        s->console = spdlog::stderr_color_mt("orrin");
        s->console->set_pattern("%^[%L]%$ %v");
        s->console->set_level(spdlog::level::info);
        return s;
    }();
    return *state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view text, const Object* context) { Write(LogLevel::Info, text, context); }
void Log::Warning(std::string_view text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Log::Error(std::string_view text, const Object* context) { Write(LogLevel::Error, text, context); }

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
    LogState& s = State();
    // The name is fetched before locking: the mutex is not recursive, so a GetName that logged
    // would otherwise deadlock.
    std::string ctx = context ? context->GetName() : std::string();
    std::lock_guard lock(s.mutex);
    for (LogCapture* c : s.captures) c->Add(LogEntry{level, std::string(text), ctx});
    if (!s.quiet || level != LogLevel::Info) {
        if (ctx.empty())
            s.console->log(ToSpd(level), "{}", text);
        else
            s.console->log(ToSpd(level), "{} [{}]", text, ctx);
    }
    // Quiet is not consulted here, so the file gets Info lines even when stderr does not.
    if (s.file) {
        if (ctx.empty())
            s.file->log(ToSpd(level), "{}", text);
        else
            s.file->log(ToSpd(level), "{} [{}]", text, ctx);
    }
}

bool Log::OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The last session's log is what explains a crash: it moves to <path>.1
    // (replacing the one before). When it cannot be moved it is appended to
    // rather than emptied.
    std::error_code ec;
    bool truncate = true;
    if (std::filesystem::exists(path, ec)) {
        std::filesystem::rename(path, PreviousLogPath(path), ec);
        truncate = !ec;
    }
    // spdlog throws when the file cannot be opened. That becomes false, and a file logger from an
    // earlier call is dropped as well.
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, truncate);
        s.file = std::make_shared<spdlog::logger>("orrin-file", sink);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%L] %v");
        // Warnings and errors are flushed at once; Info lines may stay buffered until one of those
        // follows or CloseFile runs.
        s.file->flush_on(spdlog::level::warn);
        return true;
    } catch (const spdlog::spdlog_ex&) {
        s.file.reset();
        return false;
    }
}

std::string Log::PreviousLogPath(const std::string& path) { return path + ".1"; }

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) s.file->flush();
    s.file.reset();
}

void Log::SetQuiet(bool quiet) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

LogCapture::LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

// Runs with the shared log mutex held by Write. Code that holds mutex_ must therefore not log, or
// the two locks would be taken in opposite orders.
void LogCapture::Add(LogEntry entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on logging.
std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// Takes no lock itself because Count does; locking mutex_ twice on one thread would deadlock.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::ContainsSubstring(std::string_view part) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(part) != std::string::npos; });
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; }));
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace orrin

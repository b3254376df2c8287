#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orrin {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
    std::string context;  // name of the object the line is about, may be empty
};

// The engine's log. Lines go to stderr and to a log file in the data folder
// (once OpenFile is called), and to every active LogCapture.
class Log {
public:
    static void Info(std::string_view text, const Object* context = nullptr);
    static void Warning(std::string_view text, const Object* context = nullptr);
    static void Error(std::string_view text, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

    // Adds a file sink; the folder must exist. Returns false when it cannot be
    // opened. A log already at `path` (the previous session's) is kept as
    // PreviousLogPath(path).
    static bool OpenFile(const std::string& path);
    static std::string PreviousLogPath(const std::string& path);
    static void CloseFile();
    // Info lines are not printed to stderr when quiet (tests, benchmarks); captures still see them.
    static void SetQuiet(bool quiet);
};

// Records every log line written while it lives, on any thread. Tests use it to
// assert the exact texts the game emits.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    bool Contains(std::string_view text) const;  // some line equals text
    bool ContainsSubstring(std::string_view part) const;
    int Count(std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear();

    void Add(LogEntry entry);

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace orrin

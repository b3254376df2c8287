#pragma once
#include <string>
#include <vector>

namespace orrin::test {

// Runs the real `firefighter` executable as a player would start it, with
// its output in a log file, and waits for it within a time limit (then it
// is killed, and the run counts as timed out).
class GameProcess {
public:
    struct Result {
        bool started = false;
        bool timedOut = false;
        int exitCode = -1;   // -1 when it did not exit by itself
        int signal = 0;      // what ended it, when it crashed
        std::string output;  // stdout and stderr together
    };

    // `extraEnv` entries are "NAME=value", added to (or replacing in) this
    // process's environment.
    static Result Run(const std::vector<std::string>& args, const std::string& logPath, double timeoutSeconds,
                      const std::vector<std::string>& extraEnv = {});
    // The same for another program (an installed copy of the game, a tool).
    static Result RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& logPath, double timeoutSeconds,
                             const std::vector<std::string>& extraEnv = {});
    static const char* Executable();
    // What a window run adds to the environment: no sound device, the
    // project's resources, no leak report (Mesa and SDL keep blocks for the
    // process's life; the game's own leaks are the headless tests' business),
    // and an English locale.
    static std::vector<std::string> WindowEnv();
};

}  // namespace orrin::test

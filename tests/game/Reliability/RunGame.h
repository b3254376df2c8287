#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace orrin::test {

// The real executable as a child process, its output going to files.
class RunGame {
public:
    // Starts FF_EXE with `args`; stdout and stderr go to the given files.
    RunGame(const std::vector<std::string>& args, const std::string& stdoutFile, const std::string& stderrFile);
    ~RunGame();
    RunGame(const RunGame&) = delete;
    RunGame& operator=(const RunGame&) = delete;

    pid_t Pid() const { return pid_; }
    bool Started() const { return pid_ > 0; }
    // Waits for the end; the raw wait status.
    int Wait();
    void Kill(int signal);

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

std::string ReadFile(const std::string& path);

}  // namespace orrin::test

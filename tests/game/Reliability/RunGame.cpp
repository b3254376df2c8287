/*
 * Forks and executes the FF_EXE binary with its output sent to files, then lets a test signal the
 * child and collect its raw wait status. One flag, set once the child is reaped, keeps later calls
 * from signalling a pid the system may have given to another process.
 */
#include "game/Reliability/RunGame.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace orrin::test {

RunGame::RunGame(const std::vector<std::string>& args, const std::string& stdoutFile, const std::string& stderrFile) {
    std::vector<std::string> all = {FF_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers stay valid because `all` is not changed after this.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        const int out = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) dup2(out, 1);
        if (err >= 0) dup2(err, 2);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers copied from the parent, and
        // Wait then reports exit code 127.
        _exit(127);
    }
}

RunGame::~RunGame() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        Wait();
    }
}

int RunGame::Wait() {
    if (pid_ <= 0) return -1;
    if (!reaped_) {
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
    return status_;
}

void RunGame::Kill(int signal) {
    if (pid_ > 0 && !reaped_) kill(pid_, signal);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace orrin::test

/*
 * Starts a program as a child process, waits for it up to a time limit and gathers how it ended
 * together with what it printed. The environment and argument arrays are built first, then the log
 * is opened, the child is forked and its output is pointed at that log. The parent polls until the
 * child ends or the deadline passes, and reads the log only after that. A result with `started`
 * false means that the log could not be opened or the fork failed.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace orrin::test {

const char* GameProcess::Executable() {
    return FF_EXE;
}

std::vector<std::string> GameProcess::WindowEnv() {
    // FF_ASSETS_DIR must be a string literal, as it is joined to its neighbour at compile time. An
    // empty LC_ALL counts as unset, which lets LANG decide.
    return {"SDL_AUDIODRIVER=dummy", "FF_ASSETS=" FF_ASSETS_DIR, "ASAN_OPTIONS=detect_leaks=0",
            // English whatever the machine's locale: the game starts in the system's language.
            "LANG=C.UTF-8", "LC_ALL=", "LC_MESSAGES="};
}

GameProcess::Result GameProcess::Run(const std::vector<std::string>& args, const std::string& logPath,
                                     double timeoutSeconds, const std::vector<std::string>& extraEnv) {
    return RunProgram(Executable(), args, logPath, timeoutSeconds, extraEnv);
}

GameProcess::Result GameProcess::RunProgram(const std::string& program, const std::vector<std::string>& args,
                                            const std::string& logPath, double timeoutSeconds,
                                            const std::vector<std::string>& extraEnv) {
    Result result;
    std::vector<std::string> env;
    // An inherited entry is dropped when extraEnv names the same variable, so the child never gets
    // two values for it: with "DISPLAY=" passed in, an inherited "DISPLAY=:0" is left out.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& x : extraEnv)
            if (x.substr(0, x.find('=')) == name) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // These pointers reach into the strings of `env` and `all`, so neither vector may change after
    // this. Building them before the fork also keeps memory allocation out of the child.
    std::vector<char*> envp, argv;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log < 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        // Both descriptors share one file offset, so stdout and stderr follow each other in the
        // log instead of overwriting.
        dup2(log, 1);
        dup2(log, 2);
        close(log);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied
        // from the test process; the caller sees `started` true with exit code 127.
        _exit(127);
    }
    close(log);
    if (pid < 0) return result;
    result.started = true;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            // The blocking wait reaps the killed child, which would otherwise stay behind as a
            // zombie.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // An exit with 2 gives exitCode 2 and signal 0; an abort gives exitCode -1 and signal SIGABRT.
    // After a timeout both keep their defaults, so the SIGKILL sent above is not taken for a
    // crash.
    if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (!result.timedOut && WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    std::ifstream in(logPath);
    std::ostringstream text;
    text << in.rdbuf();
    result.output = text.str();
    return result;
}

}  // namespace orrin::test

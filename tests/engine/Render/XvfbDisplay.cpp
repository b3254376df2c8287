/*
 * Starts an Xvfb child process, learns its display number through a pipe and puts it in $DISPLAY
 * for the windows opened later. A step that fails leaves ready_ false and a reason in why_. The
 * destructor stops and reaps the child if one was started.
 */
#include "XvfbDisplay.h"

#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace orrin::test {

XvfbDisplay& XvfbDisplay::Shared() {
    // Started at the first call and destroyed at normal process exit.
    static XvfbDisplay display;
    return display;
}

XvfbDisplay::XvfbDisplay() {
    std::string xvfb;
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::error_code ec;
        if (std::filesystem::exists(std::string(dir) + "/Xvfb", ec)) {
            xvfb = std::string(dir) + "/Xvfb";
            break;
        }
    }
    if (xvfb.empty()) {
        const char* existing = std::getenv("DISPLAY");
        ready_ = existing && *existing;
        why_ = ready_ ? "" : "no Xvfb binary and no $DISPLAY: install xvfb to run the window tests";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        why_ = "cannot make a pipe for Xvfb";
        return;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // A test that crashes must not leave its X server behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The write end stays open across execl(), since pipe() does not set close-on-exec.
        const std::string fd = std::to_string(fds[1]);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
              "-noreset", static_cast<char*>(nullptr));
        // Reached only when execl() fails; _exit() skips the exit handlers inherited from the
        // parent.
        _exit(127);
    }
    // While the parent held this end open, read() would never see end of file if Xvfb died.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        why_ = "cannot start Xvfb";
        return;
    }
    pid_ = pid;
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        why_ = "Xvfb did not start";
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    ready_ = true;
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

}  // namespace orrin::test

#pragma once
#include <string>

namespace orrin::test {

// A virtual X display for tests that open windows. Starts its own Xvfb (on a
// display number Xvfb picks, so parallel test processes never share or kill
// each other's) and points $DISPLAY at it; stops it when the process ends.
// Without an Xvfb binary it falls back to an existing $DISPLAY, else it is
// not ready and Why() says so (tests skip with that message).
class XvfbDisplay {
public:
    static XvfbDisplay& Shared();
    bool Ready() const { return ready_; }
    const std::string& Why() const { return why_; }
    ~XvfbDisplay();

private:
    XvfbDisplay();
    bool ready_ = false;
    std::string why_;
    int pid_ = -1;
};

}  // namespace orrin::test

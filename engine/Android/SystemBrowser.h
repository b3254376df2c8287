#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace orrin {

// Opens web pages in the desktop's browser, the way a phone hands an address
// to its system browser. Only http and https addresses are opened; anything
// else (file:, javascript:, intent:, a path) is refused with a log line, so a
// scene value can never make the game run a local program or open a file.
class SystemBrowser {
public:
    // True when the address was accepted. In a window it is handed to
    // xdg-open as one argument (no shell); headless it is only recorded.
    static bool OpenURL(std::string_view url);
    // http:// or https:// followed by a host, and no spaces or control characters.
    static bool IsWebAddress(std::string_view url);

    // Every accepted address, in order (tests read it).
    static std::vector<std::string> Opened();
    static void ClearRecord();
};

}  // namespace orrin

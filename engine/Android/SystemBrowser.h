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

    // A variable the game set for itself alone (for a library it loads) is
    // left out of the browser's environment, so the desktop's programs see
    // the player's own.
    static void KeepFromChildren(std::string name);
    // `env` (NAME=value entries) without the entries of `names`.
    static std::vector<std::string> ChildEnvironment(const std::vector<std::string>& env,
                                                     const std::vector<std::string>& names);

    // Every accepted address, in order (tests read it).
    static std::vector<std::string> Opened();
    static void ClearRecord();
};

}  // namespace orrin

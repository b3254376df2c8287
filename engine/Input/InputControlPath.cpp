/*
 * Gives each control path a small number, so that input code can index arrays rather than compare
 * text. Intern validates the path with Parse, lowers its case and looks it up in one table shared
 * by the whole process. Ids count up from 0 and are never removed, so an id stays good once handed
 * out.
 */
#include "Input/InputControlPath.h"

#include <cctype>
#include <unordered_map>

namespace orrin {

namespace {

struct Table {
    std::unordered_map<std::string, int> ids;
    int count = 0;
};

Table& Paths() {
    static Table table;
    return table;
}

// The cast matters: tolower is undefined for negative char values.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

// In "<Gamepad>/leftStick" close is 8, so device is the 7 characters from 1 and control starts at
// 10. The shortest valid path is 5 characters, like "<K>/w". The outputs view the caller's text
// and mean something only when this returns true.
bool InputControlPath::Parse(std::string_view path, std::string_view& device, std::string_view& control) {
    if (path.size() < 5 || path.front() != '<') return false;
    const size_t close = path.find('>');
    if (close == std::string_view::npos || close < 2) return false;
    if (close + 1 >= path.size() || path[close + 1] != '/') return false;
    device = path.substr(1, close - 1);
    control = path.substr(close + 2);
    if (control.empty()) return false;
    for (char c : device)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    for (char c : control)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '/') return false;
    return control.back() != '/';
}

int InputControlPath::Intern(std::string_view path) {
    std::string_view device, control;
    if (!Parse(path, device, control)) return -1;
    std::string key(path);
    for (char& c : key) c = Lower(c);
    Table& t = Paths();
    // The current count becomes the id only if the key is new; otherwise the stored id is
    // returned.
    auto [it, added] = t.ids.try_emplace(std::move(key), t.count);
    if (added) ++t.count;
    return it->second;
}

int InputControlPath::ControlCount() { return Paths().count; }

bool InputControlPath::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace orrin

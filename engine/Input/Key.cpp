/*
 * Converts between keys and control names through one table indexed by the key's numeric value, so
 * a new key needs its name at the same position in the table as in the enum.
 */
#include "Input/Key.h"

#include <array>

#include "Input/InputControlPath.h"

namespace orrin {

namespace {

constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "",        "a",         "b",         "c",          "d",      "e",     "f",     "g",         "h",
    "i",       "j",         "k",         "l",          "m",      "n",     "o",     "p",         "q",
    "r",       "s",         "t",         "u",          "v",      "w",     "x",     "y",         "z",
    "upArrow", "downArrow", "leftArrow", "rightArrow", "escape", "space", "enter", "backspace", "tab",
};

}  // namespace

std::string_view KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

Key KeyFromName(std::string_view name) {
    if (name.empty()) return Key::None;
    // Starts at 1 because entry 0 is the empty name of Key::None; "UPARROW" matches "upArrow" and
    // gives Key::UpArrow.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (InputControlPath::EqualsIgnoreCase(kNames[i], name)) return static_cast<Key>(i);
    return Key::None;
}

}  // namespace orrin

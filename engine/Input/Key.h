#pragma once
#include <string_view>

namespace orrin {

// The keys the game and its tools read. The window driver maps platform key
// codes onto these (the phone's back button arrives as Escape).
enum class Key {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Escape, Space, Enter, Backspace, Tab,
    Count
};

// The control name of a key in a keyboard path ("w", "upArrow", "escape").
std::string_view KeyName(Key key);
// The key whose control name is `name`, ignoring case; Key::None if none is.
Key KeyFromName(std::string_view name);

}  // namespace orrin

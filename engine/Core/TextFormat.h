#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace orrin {

// Composite formats from scene data: "{0}$", "LVL <b>{0}</b>", "LEVEL {0}".
// "{n}" is replaced by the n-th argument, "{{" and "}}" are literal braces.
// A malformed format (an unclosed brace, an index with no argument) is
// logged once per call and the format text is returned as it stands.
std::string FormatComposite(std::string_view format, std::initializer_list<std::string_view> args);

inline std::string FormatComposite(std::string_view format, int value) {
    const std::string text = std::to_string(value);
    return FormatComposite(format, {std::string_view(text)});
}

}  // namespace orrin

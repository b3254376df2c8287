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
std::string FormatComposite(std::string_view format, int value);

// The same text written into `out` (replacing what it held), reusing its
// storage: a label refilled from a kept string allocates nothing once the
// string has grown to the label's size.
void FormatCompositeInto(std::string& out, std::string_view format,
                         std::initializer_list<std::string_view> args);
void FormatCompositeInto(std::string& out, std::string_view format, int value);

}  // namespace orrin

/*
 * Cuts the type out of the compiler's function signature text and writes "::" as a dot, so "[T =
 * kestrel::Fire]" gives "kestrel.Fire"; text without "T = " comes back whole.
 */
#include "Manager/Singleton.h"

namespace singleton_detail {

std::string FullTypeName(std::string_view pretty) {
    // GCC: "... [with T = kestrel::Fire; std::string = ...]"; Clang: "... [T = kestrel::Fire]".
    size_t start = pretty.find("T = ");
    if (start == std::string_view::npos) return std::string(pretty);
    start += 4;
    size_t end = start;
    // Counts open brackets so that a "]" inside template arguments does not end the name: in "T =
    // Box<int[2]>]" the first one is at depth 1 and is passed over.
    int depth = 0;
    for (; end < pretty.size(); ++end) {
        const char c = pretty[end];
        if (c == '<' || c == '(')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if (depth == 0 && (c == ';' || c == ']'))
            break;
    }
    std::string name;
    std::string_view raw = pretty.substr(start, end - start);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == ':' && i + 1 < raw.size() && raw[i + 1] == ':') {
            name += '.';
            ++i;
        } else {
            name += raw[i];
        }
    }
    return name;
}

}  // namespace singleton_detail

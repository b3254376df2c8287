/*
 * Expands numbered placeholders in one pass over the format. The other overloads all end up in the
 * first function, which either completes the text or logs an error and returns the format
 * unchanged.
 */
#include "Core/TextFormat.h"

#include <algorithm>
#include <charconv>

#include "Core/Log.h"

namespace orrin {

void FormatCompositeInto(std::string& out, std::string_view format,
                         std::initializer_list<std::string_view> args) {
    // Cleared before anything is read, so format and args must not view out's own storage.
    out.clear();
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" becomes the literal text
        // "{0}".
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            size_t close = format.find('}', i);
            size_t index = 0;
            // Rejects an unclosed brace and an empty "{}".
            bool ok = close != std::string_view::npos && close > i + 1;
            for (size_t k = i + 1; ok && k < close; ++k) {
                ok = format[k] >= '0' && format[k] <= '9';
                // Held just past any argument, so a long index cannot wrap round to a small one.
                if (ok) index = std::min(index * 10 + static_cast<size_t>(format[k] - '0'), args.size());
            }
            // With one argument, "{12}" is held at index 1 and fails here.
            if (!ok || index >= args.size()) {
                Log::Error("Malformed format: \"" + std::string(format) + "\"");
                // Replaces the part already expanded.
                out.assign(format);
                return;
            }
            out += *(args.begin() + index);
            // The loop's increment then steps past the closing brace.
            i = close;
        } else if (c == '}') {
            Log::Error("Malformed format: \"" + std::string(format) + "\"");
            out.assign(format);
            return;
        } else {
            out += c;
        }
    }
}

void FormatCompositeInto(std::string& out, std::string_view format, int value) {
    // The longest int, "-2147483648", takes 11 characters, so to_chars cannot run out of room.
    char digits[16];
    const auto res = std::to_chars(digits, digits + sizeof digits, value);
    FormatCompositeInto(out, format, {std::string_view(digits, static_cast<size_t>(res.ptr - digits))});
}

std::string FormatComposite(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size() + 16);
    FormatCompositeInto(out, format, args);
    return out;
}

std::string FormatComposite(std::string_view format, int value) {
    std::string out;
    out.reserve(format.size() + 16);
    FormatCompositeInto(out, format, value);
    return out;
}

}  // namespace orrin

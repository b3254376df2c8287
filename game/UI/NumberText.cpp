/*
 * Formats the integer in a stack buffer and appends the pieces around the first "{0}" straight
 * into the caller's string, with no temporary string between.
 */
#include "UI/NumberText.h"

#include <charconv>
#include <string_view>

void FormatNumberInto(std::string& out, const std::string& format, int value) {
    // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion always fits
    // and res.ptr marks its end; to_chars writes no terminating zero.
    char digits[16];
    const auto res = std::to_chars(digits, digits + sizeof digits, value);
    const std::string_view number(digits, static_cast<size_t>(res.ptr - digits));
    // out must not be the same string as format: clearing it would empty the format before it is
    // searched.
    out.clear();
    const size_t at = format.find("{0}");
    if (at == std::string::npos) {
        out.append(format);
        return;
    }
    out.append(format, 0, at);
    out.append(number);
    // Skips the three characters of "{0}". Only the first one is replaced; a later "{0}" is copied
    // as text.
    out.append(format, at + 3, std::string::npos);
}

/*
 * Appends strings and doubles as JSON text to a caller's buffer, without building a document on
 * the usual path. Strings are copied byte by byte with escapes, and multi-byte sequences pass
 * through unchanged once Utf8Length accepts them.
 */
#include "Storage/JsonRecord.h"

namespace orrin {

namespace {

// The length of the well-formed UTF-8 sequence that starts at s[i] (no
// overlong forms, no surrogates, nothing past U+10FFFF), or 0.
size_t Utf8Length(std::string_view s, size_t i) {
    // Plain char may be signed, which would make bytes from 0x80 up compare as negative.
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // After 0xE0, a second byte below 0xA0 would be overlong (under U+0800); after 0xED, one
        // above 0x9F would be a surrogate.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        // The same idea for four bytes: 0xF0 0x8F would fall under U+10000, and 0xF4 0x90 would
        // pass U+10FFFF.
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must precede the reads below: a lone 0xE2 at the end of the text returns 0 here.
    if (i + n > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}

}  // namespace

void JsonRecord::AppendString(std::string_view s, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Marks where this string begins, so malformed input can drop its partial output and keep what
    // the caller had before.
    const size_t start = out.size();
    out.push_back('"');
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const size_t n = Utf8Length(s, i);
            if (n == 0) {
                // The document's dump throws, saying what is wrong and where.
                out.resize(start);
                out.append(Json(std::string(s)).dump());
                return;
            }
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
            case '\b':
                out.append("\\b");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            default:
                if (c <= 0x1F) {
                    const char esc[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                    out.append(esc, sizeof esc);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
        ++i;
    }
    out.push_back('"');
}

void JsonRecord::AppendNumber(double d, std::string& out) {
    if (!std::isfinite(d)) {
        out.append("null");
        return;
    }
    char buf[64];
    // The library's own formatter keeps the text equal to a dump: 3.0 gives "3.0", not "3". It
    // needs a finite value and writes no terminator, hence the returned end.
    char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, end);
}

}  // namespace orrin

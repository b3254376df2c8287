#include "Core/TextFormat.h"

#include <algorithm>

#include "Core/Log.h"

namespace orrin {

std::string FormatComposite(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            size_t close = format.find('}', i);
            size_t index = 0;
            bool ok = close != std::string_view::npos && close > i + 1;
            for (size_t k = i + 1; ok && k < close; ++k) {
                ok = format[k] >= '0' && format[k] <= '9';
                // Held just past any argument, so a long index cannot wrap round to a small one.
                if (ok) index = std::min(index * 10 + static_cast<size_t>(format[k] - '0'), args.size());
            }
            if (!ok || index >= args.size()) {
                Log::Error("Malformed format: \"" + std::string(format) + "\"");
                return std::string(format);
            }
            out += *(args.begin() + index);
            i = close;
        } else if (c == '}') {
            Log::Error("Malformed format: \"" + std::string(format) + "\"");
            return std::string(format);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace orrin

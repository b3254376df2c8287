// Composite formats from scene data ("{0}$", "LVL <b>{0}</b>"), with the
// arguments the screens pass.
#include <string>

#include "Core/TextFormat.h"
#include "FuzzSupport.h"

namespace {

// Whether the format names an argument past the last of `count`, read by the
// format's own rules but without converting the index to a number.
bool NamesMissingArgument(std::string_view f, size_t count) {
    for (size_t i = 0; i < f.size(); ++i) {
        if ((f[i] == '{' || f[i] == '}') && i + 1 < f.size() && f[i + 1] == f[i]) {
            ++i;
            continue;
        }
        if (f[i] != '{') continue;
        const size_t close = f.find('}', i);
        if (close == std::string_view::npos || close == i + 1) return false;
        std::string_view digits = f.substr(i + 1, close - i - 1);
        if (digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
        while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
        if (digits.size() > 1 || static_cast<size_t>(digits[0] - '0') >= count) return true;
        i = close;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const std::string_view format = fuzz::Text(data, size);
    orrin::FormatComposite(format, {});
    orrin::FormatComposite(format, 42);
    const std::string out = orrin::FormatComposite(format, {"ten", "{0}", "", "}{"});
    // An index with no argument is reported and the format kept as it stands.
    if (NamesMissingArgument(format, 4)) FUZZ_CHECK(out == format, out);
    // An argument that looks like a format is put in as it stands, never read again.
    FUZZ_CHECK(orrin::FormatComposite("{0}", {out}) == out, out);
    return 0;
}

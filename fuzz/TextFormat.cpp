// Composite formats from scene data ("{0}$", "LVL <b>{0}</b>"), with the
// arguments the screens pass.
#include <string>

#include "Core/TextFormat.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const std::string_view format = fuzz::Text(data, size);
    orrin::FormatComposite(format, {});
    orrin::FormatComposite(format, 42);
    const std::string out = orrin::FormatComposite(format, {"ten", "{0}", "", "}{"});
    // An argument that looks like a format is put in as it stands, never read again.
    FUZZ_CHECK(orrin::FormatComposite("{0}", {out}) == out, out);
    return 0;
}

// Level and template files as the level editor reads and writes them: what
// reads writes a text that reads back as the same document, and writing
// that again gives the same text, so a save never drifts from one to the next.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "editor/JsonForm.h"

namespace {

bool Finite(const editor::Json& j) {
    if (j.is_number_float()) return std::isfinite(j.get<double>());
    if (j.is_structured())
        for (const auto& e : j)
            if (!Finite(e)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    editor::Json doc;
    editor::NumberForms forms;
    std::string error;
    if (!editor::ParseDocument(fuzz::Text(data, size), doc, forms, error)) {
        FUZZ_CHECK(!error.empty(), "a refused file without a reason");
        return 0;
    }
    // With the file's own spelling of its numbers.
    const std::string written = editor::WriteDocument(doc, &forms);
    editor::Json again;
    editor::NumberForms againForms;
    FUZZ_CHECK(editor::ParseDocument(written, again, againForms, error), error + "\n" + written);
    FUZZ_CHECK(again == doc, written);
    FUZZ_CHECK(editor::WriteDocument(again, &againForms) == written, written);
    // In the scripts' own form, as edited values are written.
    if (!Finite(doc)) return 0;  // too large for a double: only the file's spelling holds it
    const std::string plain = editor::WriteDocument(doc);
    editor::Json fromPlain;
    FUZZ_CHECK(editor::ParseDocument(plain, fromPlain, againForms, error), error + "\n" + plain);
    FUZZ_CHECK(fromPlain == doc, plain);
    FUZZ_CHECK(againForms.empty(), plain);
    return 0;
}

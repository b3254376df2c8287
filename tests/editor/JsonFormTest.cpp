/*
 * Checks that JSON is written back in the content scripts' own form. ParseDocument fills the
 * document and a side table of number spellings that the writer would not produce by itself, and
 * WriteDocument consults that table. The early tests cover number text, layout and parse errors on
 * small inputs; the last sends whole levels through EditDocument and compares bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Application.h"
#include "editor/EditDocument.h"
#include "editor/JsonForm.h"
#include "support/HeadlessFixture.h"

namespace editor {
namespace {

// Binary mode keeps line endings untranslated, which the byte comparison depends on. A file that
// cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The content scripts write floats as Python's repr does.
TEST(JsonForm, FloatsAreWrittenAsTheScriptsWriteThem) {
    struct Case {
        double value;
        const char* text;
    };
    // The cases sit on the edges of the format: 0.0001 is still positional but 1e-05 is not, 1e16
    // is where large values turn to an exponent, exponents have at least two digits, and whole
    // values keep ".0".
    const Case cases[] = {
        {0.1, "0.1"},
        {1e-05, "1e-05"},
        {0.0001, "0.0001"},
        {1e16, "1e+16"},
        {1234567890123456.0, "1234567890123456.0"},
        {-0.0, "-0.0"},
        {100.0, "100.0"},
        {2.5e-07, "2.5e-07"},
        {1.82, "1.82"},
        {123456789.125, "123456789.125"},
        {1e22, "1e+22"},
        {-4.97, "-4.97"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {1.0 / 3.0, "0.3333333333333333"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatText(c.value), c.text) << c.text;
}

TEST(JsonForm, LayoutIsOneSpaceIndentWithEmptyContainersInline) {
    Json doc;
    NumberForms forms;
    std::string error;
    ASSERT_TRUE(
        ParseDocument(R"({"a": [1, 2.0, {"b": []}], "c": {}, "d": "é \"q\" \n\u0001", "e": null, "f": true})",
                      doc, forms, error))
        << error;
    // The integer 1 and the float 2.0 stay distinct, é is kept as UTF-8 bytes while the control
    // character is escaped, and the text ends in a newline.
    EXPECT_EQ(WriteDocument(doc, &forms),
              "{\n \"a\": [\n  1,\n  2.0,\n  {\n   \"b\": []\n  }\n ],\n \"c\": {},\n"
              " \"d\": \"\xC3\xA9 \\\"q\\\" \\n\\u0001\",\n \"e\": null,\n \"f\": true\n}\n");
}

// A hand-written number keeps its spelling while its value stays; an edited
// one takes the scripts' form.
TEST(JsonForm, NumbersKeepTheirTextUntilTheirValueChanges) {
    Json doc;
    NumberForms forms;
    std::string error;
    ASSERT_TRUE(ParseDocument("{\"k\": [1.50, 2E1, 0.25]}", doc, forms, error));
    // Only 1.50 and 2E1 are recorded; 0.25 is already spelled as the writer would spell it.
    EXPECT_EQ(forms.size(), 2u);
    EXPECT_EQ(WriteDocument(doc, &forms), "{\n \"k\": [\n  1.50,\n  2E1,\n  0.25\n ]\n}\n");
    // The table is not told of this assignment, so the writer has to notice that 1.75 no longer
    // matches the recorded 1.50.
    doc["k"][0] = 1.75;
    EXPECT_EQ(WriteDocument(doc, &forms), "{\n \"k\": [\n  1.75,\n  2E1,\n  0.25\n ]\n}\n");
}

TEST(JsonForm, ABrokenFileSaysWhere) {
    Json doc;
    NumberForms forms;
    std::string error;
    EXPECT_FALSE(ParseDocument("{\"a\": [1, 2,, 3]}", doc, forms, error));
    // Column 13, counted from 1, is the second of the two commas.
    EXPECT_NE(error.find("column 13"), std::string::npos) << error;
}

// Opening and saving an unchanged level writes the bytes the scripts wrote,
// for every shipped level.
TEST(JsonForm, EveryShippedLevelSavesByteForByte) {
    const std::filesystem::path levels = std::filesystem::path(orrin::Application::DataPath()) / "Levels";
    orrin::test::TempDir dir;
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(levels)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        const std::string text = ReadFile(entry.path());
        Json doc;
        NumberForms forms;
        std::string error;
        ASSERT_TRUE(ParseDocument(text, doc, forms, error)) << error;
        EXPECT_TRUE(forms.empty()) << "a number the scripts would not write so";
        // The shipped text is opened under a path in the temporary directory, so Save writes there
        // and leaves the level itself alone.
        const std::string copy = dir.Path() + "/" + entry.path().filename().string();
        EditDocument d;
        ASSERT_TRUE(d.OpenText(text, copy, error)) << error;
        EXPECT_TRUE(d.InScriptForm());
        ASSERT_TRUE(d.Save(error)) << error;
        EXPECT_EQ(ReadFile(copy), text);
        ++seen;
    }
    // Without a lower bound, a directory with no levels in it would pass with nothing compared.
    EXPECT_GE(seen, 60);
}

}  // namespace
}  // namespace editor

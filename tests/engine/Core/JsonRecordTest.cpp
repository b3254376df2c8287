#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Storage/JsonRecord.h"

namespace orrin {
namespace {

struct Entry {
    std::string name;
    int32_t score = 0;
    static void JsonFields(JsonFieldList<Entry>& f) {
        f.Field("name", &Entry::name);
        f.Field("score", &Entry::score);
    }
};

struct Board {
    int32_t version = 1;
    float best = 0;
    bool sound = true;
    std::vector<Entry> entries;
    std::vector<int32_t> days;
    static void JsonFields(JsonFieldList<Board>& f) {
        f.Field("version", &Board::version);
        f.Field("best", &Board::best);
        f.Field("sound", &Board::sound);
        f.Field("entries", &Board::entries);
        f.Field("days", &Board::days);
    }
};

TEST(JsonRecordText, IsCompactInDeclaredOrder) {
    Board b;
    b.version = 3;
    b.best = 0.1f;
    b.sound = false;
    b.entries = {{"Ann", 12}, {"Бо", -1}};
    b.days = {1, 2};
    EXPECT_EQ(JsonRecord::Write(b),
              R"({"version":3,"best":0.1,"sound":false,"entries":[{"name":"Ann","score":12},{"name":"Бо","score":-1}],"days":[1,2]})");
    Board back;
    ASSERT_TRUE(JsonRecord::Read(JsonRecord::Write(b), back));
    EXPECT_EQ(back.best, 0.1f);
    EXPECT_EQ(back.entries[1].name, "Бо");
}

TEST(JsonRecordText, ReadIsTolerantOfMissingAndExtraButNotOfWrongKinds) {
    struct Case {
        const char* text;
        bool ok;
        int32_t version;
        size_t entries;
    };
    const Case cases[] = {
        {R"({"best":2})", true, 7, 1},                               // missing fields keep their values
        {R"({"version":4,"colour":"red","entries":[]})", true, 4, 0},  // unknown keys ignored
        {R"({"entries":[{"score":5}]})", true, 7, 1},                  // element fields default
        {R"({"version":"4"})", false, 7, 1},                           // wrong kind: whole read fails
        {R"({"version":4,"entries":[{"name":3}]})", false, 7, 1},      // deep mismatch too
        {R"({"version":4,)", false, 7, 1},                             // broken text
        {R"([1,2])", false, 7, 1},
    };
    for (const Case& c : cases) {
        Board b;
        b.version = 7;
        b.entries = {{"Old", 1}};
        EXPECT_EQ(JsonRecord::Read(c.text, b), c.ok) << c.text;
        EXPECT_EQ(b.version, c.version) << c.text;
        EXPECT_EQ(b.entries.size(), c.entries) << c.text;
    }
}

struct FloatCase {
    const char* name;
    const char* stored;  // the "best" field as stored
    float read;          // what the record holds after reading it
};

class JsonRecordFloats : public ::testing::TestWithParam<FloatCase> {};

// A float field beyond a float's range reads as the nearest finite value, and
// what is then written reads back the same: before, 1e39 became infinity,
// was written as null, and the next read refused the whole record.
TEST_P(JsonRecordFloats, ReadAndWriteBackWithoutLosingTheRecord) {
    const FloatCase& c = GetParam();
    Board b;
    ASSERT_TRUE(JsonRecord::Read(std::string(R"({"version":4,"best":)") + c.stored + R"(,"days":[7]})", b));
    EXPECT_EQ(b.best, c.read);
    const std::string written = JsonRecord::Write(b);
    EXPECT_EQ(written.find("null"), std::string::npos) << written;
    Board again;
    ASSERT_TRUE(JsonRecord::Read(written, again)) << written;
    EXPECT_EQ(again.best, c.read);
    EXPECT_EQ(again.version, 4);
    EXPECT_EQ(again.days, (std::vector<int32_t>{7}));
}

INSTANTIATE_TEST_SUITE_P(Table, JsonRecordFloats,
                         ::testing::Values(FloatCase{"BeyondAFloat", "1e39", FLT_MAX},
                                           FloatCase{"BeyondAFloatNegative", "-1e300", -FLT_MAX},
                                           FloatCase{"LargestFloat", "3.4028234663852886e38", FLT_MAX},
                                           FloatCase{"Ordinary", "0.25", 0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A value that went non-finite in memory is written as the nearest finite one.
TEST(JsonRecordText, NonFiniteFloatsAreWrittenAsNumbersThatReadBack) {
    for (float v : {INFINITY, -INFINITY, NAN}) {
        Board b;
        b.best = v;
        Board again;
        ASSERT_TRUE(JsonRecord::Read(JsonRecord::Write(b), again)) << JsonRecord::Write(b);
        EXPECT_EQ(again.best, std::isnan(v) ? 0.0f : std::copysign(FLT_MAX, v));
    }
}

// 1e999 is not a number JSON can carry: the text is refused, nothing is thrown,
// and the record keeps what it had.
TEST(JsonRecordText, ANumberBeyondADoubleIsRefusedWithoutAThrow) {
    Board b;
    b.version = 9;
    EXPECT_FALSE(JsonRecord::Read(R"({"version":1,"best":1e999})", b));
    EXPECT_EQ(b.version, 9);
}

struct Kinds {
    bool flag = true;
    int64_t large = 0;
    uint32_t counter = 0;
    double precise = 0;
    float ratio = 0;
    std::string text;
    std::vector<std::string> names;
    std::vector<Entry> entries;
    Entry best;
    static void JsonFields(JsonFieldList<Kinds>& f) {
        f.Field("flag", &Kinds::flag)
            .Field("large", &Kinds::large)
            .Field("counter", &Kinds::counter)
            .Field("precise", &Kinds::precise)
            .Field("ratio", &Kinds::ratio)
            .Field("text", &Kinds::text)
            .Field("names", &Kinds::names)
            .Field("entries", &Kinds::entries)
            .Field("best", &Kinds::best);
    }
};

// The text is written straight from the record, not through a document: it
// must stay byte for byte what the document's dump writes, which is what
// every save so far holds.
TEST(JsonRecordText, IsWhatTheDocumentWrites) {
    const auto make = [](auto&& fill) {
        Kinds k;
        fill(k);
        return k;
    };
    const Kinds cases[] = {
        Kinds{},
        make([](Kinds& k) {
            k.large = INT64_MIN;
            k.counter = UINT32_MAX;
            k.precise = -0.0;
            k.ratio = 1e-7f;
        }),
        make([](Kinds& k) {
            k.large = INT64_MAX;
            k.precise = 1e300;
            k.ratio = 123456789.0f;
            k.flag = false;
        }),
        make([](Kinds& k) {
            k.precise = 0.1 + 0.2;
            k.ratio = -3.5f;
            k.text = "quote \" back\\slash / tab\t nl\n cr\r bs\b ff\f";
        }),
        make([](Kinds& k) {
            k.precise = NAN;
            k.ratio = INFINITY;
            static constexpr char kControls[] = "nul\0 bell\a esc\x1b us\x1f del\x7f";
            k.text = std::string(kControls, sizeof kControls - 1);
        }),
        make([](Kinds& k) {
            k.precise = -INFINITY;
            k.text = "Бо 简体中文 €  \xf0\x9f\x94\xa5";
            k.names = {"", "a", "\xc3\xa9"};
            k.entries = {{"Ann", 12}, {"x\"y", -1}};
            k.best = {"best", 99};
        }),
    };
    for (const Kinds& k : cases) {
        const std::string expected = JsonRecord::ToJson(k).dump();
        EXPECT_EQ(JsonRecord::Write(k), expected);
        std::string into = "left over from the last save, longer than the next";
        JsonRecord::WriteInto(k, into);
        EXPECT_EQ(into, expected);
    }
}

// A string that is not UTF-8 is refused as the document's dump refuses it,
// whichever way it is broken.
TEST(JsonRecordText, TextThatIsNotUtf8ThrowsAsTheDocumentDoes) {
    const char* broken[] = {
        "\xff",              // never a UTF-8 byte
        "ab\x80",            // a continuation with no lead
        "\xc3",              // cut short at the end
        "\xc0\xaf",          // an overlong '/'
        "\xed\xa0\x80",      // a surrogate
        "\xf4\x90\x80\x80",  // past U+10FFFF
        "\xe2\x82x",         // a lead followed by ASCII
    };
    for (const char* s : broken) {
        Entry e;
        e.name = s;
        EXPECT_THROW(JsonRecord::ToJson(e).dump(), nlohmann::json::type_error) << "the document takes it";
        EXPECT_THROW(JsonRecord::Write(e), nlohmann::json::type_error);
    }
    // The longest and shortest well-formed sequences at the edges pass.
    Entry fine;
    fine.name = "\xf4\x8f\xbf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xc2\x80";
    EXPECT_EQ(JsonRecord::Write(fine), JsonRecord::ToJson(fine).dump());
}

}  // namespace
}  // namespace orrin

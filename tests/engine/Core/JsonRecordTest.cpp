#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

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

}  // namespace
}  // namespace orrin

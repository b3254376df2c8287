#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orrin

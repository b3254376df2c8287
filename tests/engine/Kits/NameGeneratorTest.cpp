/*
 * Checks a list of names from three sides: the shipped file's content, random draws from it, and
 * the parsing of raw text. Content and draws load the default list through Resources in a headless
 * engine, while the parsing cases pass strings straight to Parse. The last test points the global
 * data path at a temporary folder to reach a list without names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "Core/Application.h"
#include "Kits/NameGenerator.h"
#include "Scene/Resources.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// Reads the lead byte of each sequence, then requires that many continuation bytes. For "ë", bytes
// C3 AB, C3 >> 5 is 6, so one more byte must follow, and AB >> 6 is 2 as required.
bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        // A continuation byte where a lead byte belongs ends up here.
        if (extra < 0) return false;
        if (extra > 0 && i + extra >= s.size()) return false;  // cut short
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += 1 + extra;
    }
    return true;
}

using NameGeneratorTest = HeadlessTest;

TEST_F(NameGeneratorTest, TheShippedListHoldsHundredsOfDistinctNames) {
    auto list = Resources::Load<NameGenerator>(NameGenerator::kDefaultList);
    ASSERT_NE(list, nullptr);
    const auto& names = list->Names();
    EXPECT_GE(names.size(), 300u);
    // The set drops repeats, so equal sizes mean that no name occurs twice.
    const std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    bool beyondAscii = false;
    for (const std::string& n : names) {
        EXPECT_TRUE(ValidUtf8(n)) << n;
        EXPECT_FALSE(n.empty());
        // Counts bytes, not letters: "ë" takes two of the 24.
        EXPECT_LE(n.size(), 24u) << n;  // fits a leaderboard row
        // Plain char may be signed, and then no byte would ever compare as 0x80 or more without
        // the cast.
        for (char c : n) beyondAscii |= static_cast<unsigned char>(c) >= 0x80;
    }
    EXPECT_TRUE(beyondAscii);
}

TEST_F(NameGeneratorTest, EachCallDrawsANameFromTheList) {
    auto list = Resources::Load<NameGenerator>(NameGenerator::kDefaultList);
    ASSERT_NE(list, nullptr);
    const std::set<std::string> known(list->Names().begin(), list->Names().end());
    std::set<std::string> seen;
    // With 300 names, 2000 even draws miss less than one on average. A list of more than about 870
    // names would need more draws to reach nine tenths.
    for (int i = 0; i < 2000; ++i) {
        const auto name = NameGenerator::RandomName();
        ASSERT_TRUE(name.has_value());
        ASSERT_TRUE(known.count(*name)) << *name;
        seen.insert(*name);
    }
    // Spread over the list, not stuck on a few.
    EXPECT_GT(seen.size(), known.size() * 9 / 10);
}

struct ParseCase {
    const char* name;
    const char* text;
    std::vector<std::string> expected;
};

class NameListParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(NameListParsing, KeepsOneTrimmedNamePerLine) {
    EXPECT_EQ(NameGenerator::Parse(GetParam().text).Names(), GetParam().expected);
}

// The byte order mark is followed by a Z for a reason: a hex escape takes in every hex digit after
// it, so a name starting with A to F would be swallowed into the last byte.
INSTANTIATE_TEST_SUITE_P(
    Kits, NameListParsing,
    ::testing::Values(ParseCase{"Plain", "Ana\nBo\nCy", {"Ana", "Bo", "Cy"}},
                      ParseCase{"CommentsAndBlankLines", "# rivals\n\nAna\n   \n# more\nBo\n", {"Ana", "Bo"}},
                      ParseCase{"WindowsLineEnds", "Ana\r\nBo\r\n", {"Ana", "Bo"}},
                      ParseCase{"ByteOrderMark", "\xEF\xBB\xBFZoë\nSøren", {"Zoë", "Søren"}},
                      ParseCase{"SpacesInsideKept", "  Li Na \n\tMin-jun\t", {"Li Na", "Min-jun"}},
                      ParseCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NameGeneratorTest, AMissingOrEmptyListGivesNoName) {
    EXPECT_FALSE(NameGenerator::RandomName("NoSuchNames").has_value());
    EXPECT_TRUE(log.ContainsSubstring("NoSuchNames"));

    TempDir data;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(data.Path() + "/Blank.txt") << "# nothing here yet\n\n";
    // The data path is shared by the whole process, so it is kept here and put back before the
    // last check.
    const std::string assets = Application::DataPath();
    Application::SetDataPath(data.Path());
    EXPECT_FALSE(NameGenerator::RandomName("Blank").has_value());
    // Asked twice so that the count of 1 below proves the message is not repeated.
    EXPECT_FALSE(NameGenerator::RandomName("Blank").has_value());
    Application::SetDataPath(assets);
    EXPECT_EQ(log.Count("Names list 'Blank' holds no names"), 1);
}

}  // namespace
}  // namespace orrin::test

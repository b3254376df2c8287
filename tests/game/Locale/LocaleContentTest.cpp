// The shipped string tables against the shipped content: every label that
// asks for a key finds it in both languages, the English tables keep the
// English the game has always shown, and every text draws without a box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "Core/Application.h"
#include "Render/UiFont.h"
#include "Render/UiRenderer.h"
#include "Render/UiTextLayout.h"
#include "UI/GlobalCoin/LevelUI.h"
#include "UI/Localization.h"
#include "UI/Text.h"
#include "UI/Upgrades/UpgradeButton.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Table = std::map<std::string, std::string>;

// Root that ContentUses walks and that the mission data is read from. The FF_ASSETS environment
// variable wins whenever it is set, and the application's data path is only the fallback.
std::string Assets() {
    if (const char* a = std::getenv("FF_ASSETS")) return a;
    return Application::DataPath();
}

// Flattens the language's entries into one lookup by key. A key that occurs twice keeps its last
// text here, so the duplicate check has to go over ReadTables itself.
Table Read(const char* code) {
    Table t;
    for (auto& [k, v] : Localization::ReadTables(code)) t[k] = v;
    return t;
}

// Collects the distinct holes, so neither order nor repetition counts: "{1} of {0}" and "{0}/{1},
// {0}" both give {0} and {1}. A translation may therefore move its holes about, but not drop or
// add one. Only digits directly between braces match.
std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> out;
    static const std::regex kHole(R"(\{\d+\})");
    for (std::sregex_iterator it(text.begin(), text.end(), kHole), end; it != end; ++it)
        out.insert(it->str());
    return out;
}

// A key the content asks for, where, and the label's own text beside it.
struct Use {
    // `where` is the file's path under the assets followed by node names, all joined by slashes.
    // `standIn` is compared with the English table's text.
    std::string key, where, standIn;
    bool format = false;  // a composite format a component fills in
};

// Walks the JSON depth first and appends to `out`. Arrays pass `where` on unchanged, while each
// object adds its name, or "?" when it has none. Plain values end the recursion.
void Collect(const Json& node, const std::string& where, std::vector<Use>& out) {
    if (node.is_array()) {
        for (const Json& n : node) Collect(n, where, out);
        return;
    }
    if (!node.is_object()) return;
    const std::string here = where + "/" + node.value("name", std::string("?"));
    // Two passes, because the Text may stand after the LocalizedText in the component list and its
    // words must be known before the use is recorded.
    if (node.contains("components") && node["components"].is_array()) {
        std::string text;
        bool hasText = false;
        for (const Json& c : node["components"])
            if (c.value("type", "") == "Text" && c.contains("fields")) {
                hasText = true;
                text = c["fields"].value("text", "");
            }
        for (const Json& c : node["components"]) {
            const Json fields = c.value("fields", Json::object());
            const std::string type = c.value("type", "");
            // A missing key is recorded as an empty one, so that the test can report the place
            // instead of passing over it. For the two format components, content that leaves the
            // format out gets the default of a newly built component, which is then held against
            // the English table too.
            if (type == "LocalizedText")
                out.push_back(Use{fields.value("key", ""), here, hasText ? text : "(no Text on the node)"});
            else if (type == "LevelUI" && fields.contains("formatKey"))
                out.push_back(Use{fields["formatKey"], here, fields.value("format", LevelUI().format), true});
            else if (type == "UpgradeButton" && fields.contains("levelFormatKey"))
                out.push_back(Use{fields["levelFormatKey"], here,
                                  fields.value("levelFormat", UpgradeButton().levelFormat), true});
        }
    }
    // Descends through whatever other member holds nodes, without depending on its name. The
    // components were dealt with above.
    for (const auto& [k, v] : node.items())
        if (k != "components") Collect(v, here, out);
}

// Gathers the uses of every JSON file below the assets except the string tables themselves.
// Parsing runs without exceptions, so a file that is not valid JSON comes back discarded and adds
// no uses.
std::vector<Use> ContentUses() {
    std::vector<Use> uses;
    for (const auto& e : fs::recursive_directory_iterator(Assets())) {
        if (e.path().extension() != ".json" || e.path().string().find("/Locale/") != std::string::npos)
            continue;
        std::ifstream in(e.path());
        const Json j = Json::parse(in, nullptr, false);
        if (!j.is_discarded()) Collect(j, fs::relative(e.path(), Assets()).string(), uses);
    }
    return uses;
}

TEST(LocaleTables, BothLanguagesHaveTheSameKeysAndPlaceholders) {
    const Table en = Read(Localization::kEnglish), zh = Read(Localization::kChinese);
    // Without a minimum, empty tables would pass the loops below without checking anything.
    ASSERT_GT(en.size(), 50u) << "no English tables under " << Assets();
    for (const auto& [key, text] : en) {
        // Has to stop the test on failure, since zh.at() below throws for a key that is absent.
        ASSERT_TRUE(zh.count(key)) << "'" << key << "' has no Chinese text";
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_FALSE(zh.at(key).empty()) << key;
        EXPECT_EQ(Placeholders(text), Placeholders(zh.at(key))) << key;
    }
    for (const auto& [key, text] : zh) EXPECT_TRUE(en.count(key)) << "'" << key << "' has no English text";
    // A key in two files of one language would resolve by file order alone.
    for (const char* code : {Localization::kEnglish, Localization::kChinese}) {
        std::set<std::string> seen;
        for (const auto& [key, text] : Localization::ReadTables(code))
            EXPECT_TRUE(seen.insert(key).second) << "'" << key << "' twice in " << code;
    }
}

TEST(LocaleTables, EveryKeyTheContentAsksForIsThereAndItsEnglishIsTheLabelsOwnText) {
    const Table en = Read(Localization::kEnglish), zh = Read(Localization::kChinese);
    const std::vector<Use> uses = ContentUses();
    std::set<std::string> places;
    // Keeps the first part of the path: "UI/Shop.json/Panel" counts as "UI", and a file directly
    // under the assets counts by its own file name.
    for (const Use& u : uses) places.insert(u.where.substr(0, u.where.find('/')));
    // The HUD, the result card, the shop, the rewards, the chest room, the
    // missions, the leaderboard, the rating prompt, the privacy panel, the
    // account chip and the loading panel all ask.
    for (const char* file : {"scenes", "UI", "LoadingPanel.json", "Fever"})
        EXPECT_TRUE(places.count(file)) << "no localised label under " << file;
    EXPECT_GT(uses.size(), 40u);
    for (const Use& u : uses) {
        ASSERT_FALSE(u.key.empty()) << u.where << " has a LocalizedText without a key";
        // Fatal because en.at() follows. The Chinese table is only asked whether it has the key,
        // so that check can let the loop go on.
        ASSERT_TRUE(en.count(u.key)) << u.where << " asks for '" << u.key << "', which has no English text";
        EXPECT_TRUE(zh.count(u.key)) << u.where << " asks for '" << u.key << "', which has no Chinese text";
        // What the scene file says is what an English player reads.
        EXPECT_EQ(u.standIn, en.at(u.key)) << u.where;
    }
}

struct QuotedCase {
    const char* key;
    const char* english;
};

class QuotedEnglish : public ::testing::TestWithParam<QuotedCase> {};

// The texts the game has always shown in these words stay in them.
TEST_P(QuotedEnglish, StaysWordForWord) {
    const Table en = Read(Localization::kEnglish);
    ASSERT_TRUE(en.count(GetParam().key)) << GetParam().key;
    EXPECT_EQ(en.at(GetParam().key), GetParam().english);
}

INSTANTIATE_TEST_SUITE_P(Texts, QuotedEnglish,
                         ::testing::Values(QuotedCase{"hud.level", "LEVEL {0}"},
                                           QuotedCase{"upgrades.level", "LVL <b>{0}</b>"},
                                           QuotedCase{"chest.needKey", "Need more key"},
                                           QuotedCase{"rate.thanks", "Thank for rating!"}));

TEST(LocaleTables, EveryMissionHasItsNameAndDescriptionInBothLanguages) {
    const Table en = Read(Localization::kEnglish), zh = Read(Localization::kChinese);
    std::ifstream in(fs::path(Assets()) / "AchievementData.json");
    const Json data = Json::parse(in, nullptr, false);
    // A file that is absent or malformed leaves a discarded value, which contains nothing, so the
    // test ends here. Indexing a const object by a key it lacks would be undefined.
    ASSERT_TRUE(data.contains("achievements"));
    ASSERT_FALSE(data["achievements"].empty());
    for (const Json& a : data["achievements"]) {
        const std::string id = a.value("id", "");
        for (const char* part : {"name", "description"}) {
            // An id of "x" gives "mission.x.name" and "mission.x.description".
            const std::string key = "mission." + id + "." + part;
            ASSERT_TRUE(en.count(key)) << key;
            EXPECT_TRUE(zh.count(key)) << key;
            EXPECT_EQ(en.at(key), a.value(part, "")) << "the English text is the data's own: " << key;
        }
    }
}

// With the faces the renderer finds by default, no character of any text
// comes out as the main face's box.
TEST(LocaleTables, EveryTextDrawsWithoutABox) {
    const UiRenderer::Settings s = UiRenderer::DefaultSettings();
    // Takes the first path that loads, in the order of the settings, and gives null when none
    // does, which skips the test below.
    auto first = [](const std::vector<std::string>& paths) -> std::unique_ptr<UiFont> {
        for (const auto& p : paths)
            if (auto f = UiFont::Load(p)) return f;
        return nullptr;
    };
    auto regular = first(s.regularFonts), bold = first(s.boldFonts), fallback = first(s.fallbackFonts);
    if (!regular || !bold || !fallback)
        GTEST_SKIP() << "the UI fonts are not installed (scripts/install-deps)";
    UiGlyphAtlas atlas(1024, 512, 8192);
    UiTextLayout layout;
    std::vector<TextRun> runs;
    for (const char* code : {Localization::kEnglish, Localization::kChinese})
        for (const auto& [key, text] : Localization::ReadTables(code)) {
            // Markup is split off into runs first, so that the tags of a text such as "LVL
            // <b>{0}</b>" are not checked as characters to draw.
            Text::ParseRichText(text, runs);
            UiTextLayout::Params p;
            p.size = 40;
            layout.Layout(runs, regular.get(), bold.get(), atlas, p, fallback.get());
            for (const auto& g : layout.Glyphs())
                EXPECT_TRUE(g.glyph && !g.glyph->missing)
                    << code << " '" << key << "': U+" << std::hex << g.codepoint << " has no glyph";
        }
    // Asked only after both languages are laid out, when the fallback face has met every character
    // the tables need from it.
    EXPECT_FALSE(fallback->AtlasFull());
}

}  // namespace
}  // namespace orrin::test

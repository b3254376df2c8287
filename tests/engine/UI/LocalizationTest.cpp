/*
 * Checks text lookup by key, its fallback to English, live labels that follow the language, and
 * the choice of a language from the system's locale. The fixture writes small tables into a
 * temporary folder, points the data path there and reloads, so each test starts in English with an
 * empty log. Language, tables and listeners are global to the process, as are the locale
 * variables, so whatever a test changes has to be put back. Tests may rewrite tables before
 * switching language, because the switch reads them from disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Core/Application.h"
#include "Core/Node.h"
#include "Core/World.h"
#include "UI/Localization.h"
#include "UI/LocalizedText.h"
#include "UI/Text.h"
#include "UITest.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

// Tables of its own in a data folder of its own; the language and the data
// folder are put back afterwards, so other tests see the shipped English.
class LocalizationTest : public UITest {
protected:
    // The old data path is saved in the initialiser, before the body replaces it. The order in the
    // body matters too: files first, then the path, then the reload that reads them, and the log
    // is cleared last so that the tests count their own messages alone.
    LocalizationTest() : previousData_(Application::DataPath()) {
        root_ = fs::path(tempDir.Path()) / "assets";
        Write("en/hud.json",
              R"({"hud.giveUp": "GIVE UP", "hud.level": "LEVEL {0}", "only.en": "ENGLISH ONLY"})");
        Write("en/shop.json", R"({"shop.title": "SKINS"})");
        Write("zh-Hans/hud.json", R"({"hud.giveUp": "放弃", "hud.level": "关卡 {0}"})");
        Write("zh-Hans/shop.json", R"({"shop.title": "皮肤"})");
        Application::SetDataPath(root_.string());
        Localization::Reload();
        Localization::SetLanguage(Localization::kEnglish);
        log.Clear();
    }
    // The path goes back before the reload; the other way round, the temporary tables would be
    // read again and leak into later tests.
    ~LocalizationTest() override {
        Application::SetDataPath(previousData_);
        Localization::Reload();
        Localization::SetLanguage(Localization::kEnglish);
    }
    void Write(const std::string& rel, const std::string& text) {
        const fs::path p = root_ / "Locale" / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    Text* Label(const std::string& key, Node* parent = nullptr) {
        // As a scene file makes it: the key is set before the label is enabled.
        Node* n = MakeNode("Label", parent);
        n->SetActive(false);
        auto* t = n->AddComponent<Text>();
        // This text is in none of the tables, so a label that was not filled in would show up in
        // the checks.
        t->text = "stand-in";
        n->AddComponent<LocalizedText>()->key = key;
        n->SetActive(true);
        return t;
    }

    fs::path root_;
    std::string previousData_;
};

TEST_F(LocalizationTest, LooksUpTheLanguageThenEnglishThenShowsTheKeyWithOneWarning) {
    Localization::SetLanguage(Localization::kChinese);
    EXPECT_EQ(Localization::Language(), "zh-Hans");
    EXPECT_EQ(Localization::Get("shop.title"), "皮肤") << "every file of the folder is read";
    EXPECT_EQ(Localization::Get("hud.level"), "关卡 {0}") << "placeholders stay for the caller";
    // This key exists in the English table alone, which makes it the test for the middle step of
    // the lookup.
    EXPECT_EQ(Localization::Get("only.en"), "ENGLISH ONLY");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "an English stand-in is not a fault";
    EXPECT_EQ(Localization::Get("no.such.key"), "no.such.key");
    EXPECT_EQ(Localization::Get("no.such.key"), "no.such.key");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "a missing key is logged once";
    EXPECT_TRUE(log.ContainsSubstring("no.such.key"));
    EXPECT_FALSE(Localization::Has("no.such.key"));
    // GetOr() returns the given text for a missing key, but a key found in the current language
    // wins over it.
    EXPECT_EQ(Localization::GetOr("no.such.key", "Climber"), "Climber");
    EXPECT_EQ(Localization::GetOr("hud.giveUp", "GIVE UP"), "放弃");
}

TEST_F(LocalizationTest, ChangingTheLanguageReTextsEveryLiveLabelAtOnce) {
    Text* live = Label("hud.giveUp");
    Node* hiddenParent = MakeNode("Hidden");
    Text* hidden = Label("shop.title", hiddenParent);
    // The label was enabled once inside Label(), so it already holds "SKINS" when its parent hides
    // it.
    hiddenParent->SetActive(false);
    Frame();
    EXPECT_EQ(live->text, "GIVE UP") << "set when enabled";
    int told = 0;
    int owner = 0;
    // The address of the local variable serves as the listener's identity, and RemoveListener()
    // needs the same address. Removal comes before the last switch, so the count stays at 1.
    Localization::AddListener(&owner, [&] { ++told; });

    Localization::SetLanguage(Localization::kChinese);
    EXPECT_EQ(live->text, "放弃") << "no frame needed";
    EXPECT_EQ(told, 1);
    EXPECT_EQ(hidden->text, "SKINS") << "a label that is not live is left alone";
    hiddenParent->SetActive(true);
    EXPECT_EQ(hidden->text, "皮肤") << "and catches up when enabled";

    Localization::RemoveListener(&owner);
    Destroy(live->GetNode());
    // The frame lets the destruction finish before the language changes again.
    Frame();
    Localization::SetLanguage(Localization::kEnglish);  // must not touch the destroyed label
    EXPECT_EQ(hidden->text, "SKINS");
    EXPECT_EQ(told, 1);
}

TEST_F(LocalizationTest, AnUnknownLanguageOrOneWithoutTablesGivesEnglishWithALogLine) {
    for (const char* code : {"fr", "zh-Hant", ""}) {
        // Each round starts from Chinese, so ending in English is a real change and not a
        // leftover. Clearing the log then ties the message to the code under test.
        Localization::SetLanguage(Localization::kChinese);
        log.Clear();
        Localization::SetLanguage(code);
        EXPECT_EQ(Localization::Language(), "en") << code;
        EXPECT_EQ(Localization::Get("hud.giveUp"), "GIVE UP") << code;
        EXPECT_TRUE(log.ContainsSubstring("using English")) << code;
    }
    // Chinese was loaded in the loop above, so this passes only if the switch looks at the folder
    // again instead of reusing the old tables.
    fs::remove_all(root_ / "Locale" / "zh-Hans");
    Localization::SetLanguage(Localization::kChinese);
    EXPECT_EQ(Localization::Language(), "en") << "Chinese without its tables";
}

TEST_F(LocalizationTest, ABrokenTableIsReportedAndTheOtherFilesStillLoad) {
    // The two faults differ in reach. A file that does not parse loses its keys as a whole, while
    // a value of the wrong type loses just its own key, so "shop.new" from the same file still
    // loads.
    Write("zh-Hans/hud.json", R"({"hud.giveUp": "放弃", )");               // cut short
    Write("zh-Hans/shop.json", R"({"shop.title": 7, "shop.new": "新"})");  // one value not a text
    Localization::SetLanguage(Localization::kChinese);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("hud.json"));
    EXPECT_TRUE(log.ContainsSubstring("'shop.title' is not a text"));
    EXPECT_EQ(Localization::Get("shop.new"), "新");
    EXPECT_EQ(Localization::Get("hud.giveUp"), "GIVE UP") << "the broken file's keys fall back to English";
    EXPECT_EQ(Localization::Get("shop.title"), "SKINS");
}

// A null pointer means the variable is not set at all, which is a different case from an empty
// string.
struct LocaleCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
};

// Saves the locale variables that are set and restores them after each case. TearDown() removes
// the three first, so one that was unset before ends up unset again. The values are copied into
// strings because the pointers from getenv() may not outlive a later setenv().
class SystemLanguageTest : public ::testing::TestWithParam<LocaleCase> {
protected:
    void SetUp() override {
        for (const char* n : kNames)
            if (const char* v = std::getenv(n)) saved_.emplace_back(n, v);
    }
    void TearDown() override {
        for (const char* n : kNames) unsetenv(n);
        for (auto& [n, v] : saved_) setenv(n.c_str(), v.c_str(), 1);
    }
    static void Put(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_P(SystemLanguageTest, ReadsTheFirstLocaleVariableThatIsSet) {
    const LocaleCase& c = GetParam();
    Put("LC_ALL", c.lcAll);
    Put("LC_MESSAGES", c.lcMessages);
    Put("LANG", c.lang);
    EXPECT_EQ(Localization::SystemLanguage(), c.expected);
}

// LC_ALL comes before LC_MESSAGES, and that before LANG. The first one that is set and not empty
// decides alone: "C.UTF-8" in LC_ALL gives English although LANG asks for Chinese. A language
// without tables, such as German, gives English too.
INSTANTIATE_TEST_SUITE_P(
    Environments, SystemLanguageTest,
    ::testing::Values(LocaleCase{nullptr, nullptr, "zh_CN.UTF-8", "zh-Hans"},
                      LocaleCase{nullptr, nullptr, "zh_SG", "zh-Hans"},
                      LocaleCase{nullptr, nullptr, "en_GB.UTF-8", "en"},
                      LocaleCase{nullptr, nullptr, "de_DE.UTF-8", "en"},
                      LocaleCase{nullptr, nullptr, nullptr, "en"},
                      LocaleCase{"C.UTF-8", nullptr, "zh_CN.UTF-8", "en"},  // LC_ALL wins
                      LocaleCase{nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "zh-Hans"},
                      LocaleCase{"", "", "zh_CN.UTF-8", "zh-Hans"}));  // empty ones do not count

}  // namespace
}  // namespace orrin::test

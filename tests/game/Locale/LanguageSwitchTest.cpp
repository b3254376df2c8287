// The shipped game in either language: the labels change the moment the
// language does, and every localised label fits its box in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/World.h"
#include "Manager/Profile.h"
#include "Render/UiRenderer.h"
#include "Render/UiTextLayout.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "Scene/SceneManager.h"
#include "UI/Localization.h"
#include "UI/LocalizedText.h"
#include "UI/RectTransform.h"
#include "UI/Text.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

class LanguageSwitch : public GameTest {
protected:
    ~LanguageSwitch() override { Localization::SetLanguage(Localization::kEnglish); }
    void Launch() {
        Profile::Instance()->SetLevelNumber(1);
        engine->Scenes().Load("Gameplay");
        Frames(3);
    }
    static Node* Piece(const std::string& path) {
        const size_t slash = path.find('/');
        Node* root = World::Get().FindNode(path.substr(0, slash));
        return root && slash != std::string::npos ? root->Find(path.substr(slash + 1)) : root;
    }
    static std::string TextOf(const std::string& path) {
        const Node* n = Piece(path);
        const Text* t = n ? n->GetComponent<Text>() : nullptr;
        return t ? t->text : "(no label at " + path + ")";
    }
};

TEST_F(LanguageSwitch, TheShippedHudSpeaksChineseAtOnceAndEnglishAgain) {
    Launch();
    struct Label {
        const char* path;
        const char* english;
        const char* chinese;
    };
    const Label labels[] = {
        {"HUD/LevelCaption", "LEVEL 1", "关卡 1"},  // a format the component fills in
        {"ProgressionHUD/UpgradePanel/Pipe/Level", "LVL <b>1</b>", "等级 <b>1</b>"},
        {"ProgressionHUD/UpgradePanel/Pipe/Title", "HOSE", "水管"},
        {"ProgressionHUD/ShopButton/Label", "SHOP", "商店"},
        {"SideFeatures/MissionButton/Label", "MISSIONS", "任务"},
        {"PrivacyPanel/Dialog/AgreeButton/Label", "AGREE", "同意"},
    };
    for (const Label& l : labels) EXPECT_EQ(TextOf(l.path), l.english) << l.path;
    Localization::SetLanguage(Localization::kChinese);
    for (const Label& l : labels) EXPECT_EQ(TextOf(l.path), l.chinese) << l.path << " (no frame in between)";
    Frame();
    // A label hidden during the change reads the new language when it shows.
    Node* giveUp = Piece("HUD/GiveUp");
    ASSERT_NE(giveUp, nullptr);
    giveUp->SetActive(true);
    EXPECT_EQ(TextOf("HUD/GiveUp/Label"), "放弃");
    Localization::SetLanguage(Localization::kEnglish);
    for (const Label& l : labels) EXPECT_EQ(TextOf(l.path), l.english) << l.path;
    EXPECT_EQ(TextOf("HUD/GiveUp/Label"), "GIVE UP");
}

class LabelsFit : public LanguageSwitch, public ::testing::WithParamInterface<const char*> {};

// Every localised label of the level, the shop, the chest room and the
// reward screens, laid out as the renderer does (wrapped to its box), stays
// inside its box: no Chinese caption spills off its button.
TEST_P(LabelsFit, EveryLocalisedLabelStaysInsideItsBox) {
    const UiRenderer::Settings fonts = UiRenderer::DefaultSettings();
    auto first = [](const std::vector<std::string>& paths) {
        for (const std::string& p : paths)
            if (auto f = UiFont::Load(p)) return f;
        return std::unique_ptr<UiFont>();
    };
    const auto regular = first(fonts.regularFonts), bold = first(fonts.boldFonts),
               fallback = first(fonts.fallbackFonts);
    if (!regular || !bold || !fallback)
        GTEST_SKIP() << "the UI fonts are not installed (scripts/install-deps)";
    Localization::SetLanguage(GetParam());
    Launch();
    for (const char* screen : {"Shop", "ChestRoom", "RewardSkin", "RewardArena"}) {
        engine->Scenes().Load(screen, LoadSceneMode::Additive);
        Frames(2);
    }
    // The store's account chip, and the panels the HUD brings in only later.
    for (const char* panel : {"UI/MainUI", "UI/Leaderboard"}) {
        auto t = Resources::Load<NodeTemplate>(panel);
        ASSERT_TRUE(t) << panel;
        Instantiate(*t, World::Get().FindNode("UIRoot"));
    }
    Frame();
    UiGlyphAtlas atlas(1024, 512, 8192);
    UiTextLayout layout;
    std::vector<TextRun> runs;
    int checked = 0;
    std::set<std::string> keys;
    for (const LocalizedText* loc : World::Get().FindObjectsOf<LocalizedText>(true)) {
        const Text* text = loc->GetNode()->GetComponent<Text>();
        ASSERT_NE(text, nullptr) << loc->GetNode()->GetName();
        const std::string& value = Localization::Get(loc->key);  // hidden labels have not been set yet
        const RectTransform* rt = RectTransform::Of(text->GetNode());
        const Rect box = rt->WorldRect();
        const float scale = rt->GetNode()->LossyScale().x;
        Text::ParseRichText(value, runs);
        UiTextLayout::Params p;
        p.size = static_cast<float>(text->fontSize) * scale;
        p.width = box.width;
        p.height = box.height;
        layout.Layout(runs, regular.get(), bold.get(), atlas, p, fallback.get());
        float widest = 0;
        for (const auto& line : layout.Lines()) widest = std::max(widest, line.width);
        const std::string name =
            text->GetNode()->GetParent()->GetName() + "/" + text->GetNode()->GetName() + " \"" + value + "\"";
        EXPECT_LE(widest, box.width + 0.5f) << name << " is wider than its box";
        // The last line's descent may reach past the box by a little, as it does in English.
        const float height = layout.LineHeight() * static_cast<float>(layout.Lines().size());
        EXPECT_LE(height, box.height * 1.15f + 0.5f)
            << name << " needs " << layout.Lines().size() << " lines";
        ++checked;
        keys.insert(loc->key);
    }
    EXPECT_GT(checked, 30);
    // A label of every screen was among them.
    for (const char* key : {"hud.giveUp", "hud.shop", "result.win", "upgrades.free", "shop.unlockRandom",
                            "rewards.noThanks", "chest.guide", "missions.title", "leaderboard.continue",
                            "rate.title", "privacy.body", "account.login", "hud.loading"})
        EXPECT_TRUE(keys.count(key)) << "no label of '" << key << "' was checked";
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelsFit, ::testing::Values("en", "zh-Hans"), [](const auto& info) {
    return std::string(info.param == std::string("en") ? "English" : "Chinese");
});

}  // namespace
}  // namespace orrin::test

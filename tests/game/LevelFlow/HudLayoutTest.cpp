// The shipped gameplay scene at warm-up with the store's account chip up:
// what the player reads or presses sits apart, the chip's labels fit their
// buttons, and the chip draws over the level's HUD but under every screen
// that covers the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/World.h"
#include "Manager/Profile.h"
#include "Render/UiRenderer.h"
#include "Render/UiTextLayout.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "Scene/SceneManager.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/RectTransform.h"
#include "UI/Text.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

class HudLayout : public GameTest {
protected:
    void Launch() {
        Profile::Instance()->SetLevelNumber(1);
        engine->Scenes().Load("Gameplay");
        Frames(3);
    }
    // The account chip as the store layer shows it, under `parent`.
    Node* ShowChip(const char* parent) {
        auto templ = Resources::Load<NodeTemplate>("UI/MainUI");
        Node* under = World::Get().FindNode(parent);
        if (!templ || !under) return nullptr;
        Node* chip = Instantiate(*templ, under);
        Frame();
        return chip;
    }
    // The sorting order the node draws at: its topmost canvas's.
    static int DrawOrder(const Node* node) {
        const Canvas* root = nullptr;
        for (const Node* n = node; n; n = n->GetParent())
            if (const Canvas* c = n->GetComponent<Canvas>(); c && c->Enabled()) root = c;
        return root ? root->sortingOrder : -1;
    }
    // "Root/Child/...": a scene root by name, then the path below it, hidden nodes too.
    static Node* Piece(const std::string& path) {
        const size_t slash = path.find('/');
        Node* root = World::Get().FindNode(path.substr(0, slash));
        return root && slash != std::string::npos ? root->Find(path.substr(slash + 1)) : root;
    }
    static int RootCanvasOrder(const char* node) {
        const Node* n = World::Get().FindNode(node);
        return n ? DrawOrder(n) : -1;
    }
};

// What shows together, at warm-up and in play (the caption and the warm-up
// panels and controls, the settings gear among them, hide when play starts;
// the give-up control and the fever meter come with it).
TEST_F(HudLayout, TheAccountChipAndThePiecesShownWithItDoNotOverlap) {
    Launch();
    ASSERT_NE(ShowChip("UIRoot"), nullptr);
    const std::vector<std::string> warmUp = {"HUD/TopBar/Coins",
                                             "HUD/TopBar/Gems",
                                             "HUD/LevelCaption",
                                             "HUD/TankGauge",
                                             "HUD/Tutorial",
                                             "ProgressionHUD/LevelBar",
                                             "ProgressionHUD/UpgradePanel",
                                             "ProgressionHUD/ShopButton",
                                             "SideFeatures/MissionButton",
                                             "HUD/Settings",
                                             "MainUI(Clone)/Bar"};
    const std::vector<std::string> play = {
        "HUD/TopBar/Coins", "HUD/TopBar/Gems", "HUD/TankGauge",           "HUD/Tutorial",
        "HUD/GiveUp",       "HUD/FeverMeter",  "ProgressionHUD/LevelBar", "MainUI(Clone)/Bar"};
    for (const auto* pieces : {&warmUp, &play}) {
        std::vector<Rect> rects;
        for (const std::string& path : *pieces) {
            const Node* n = Piece(path);
            ASSERT_NE(n, nullptr) << path;
            rects.push_back(RectTransform::Of(n)->WorldRect());
            EXPECT_GT(rects.back().width, 10.0f) << path;
        }
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const Rect both = rects[i].Intersect(rects[j]);
                EXPECT_FALSE(both.width > 0 && both.height > 0)
                    << (*pieces)[i] << " and " << (*pieces)[j] << " overlap by " << both.width << " x "
                    << both.height;
            }
    }
}

TEST_F(HudLayout, EveryLabelOfTheAccountChipFitsOnOneLineInsideItsBox) {
    const UiRenderer::Settings fonts = UiRenderer::DefaultSettings();
    auto first = [](const std::vector<std::string>& paths) {
        for (const std::string& p : paths)
            if (auto f = UiFont::Load(p)) return f;
        return std::unique_ptr<UiFont>();
    };
    const std::unique_ptr<UiFont> regular = first(fonts.regularFonts), bold = first(fonts.boldFonts);
    if (!regular || !bold) GTEST_SKIP() << "no Roboto or Lato installed (fonts-roboto, fonts-lato)";
    Launch();
    Node* chip = ShowChip("UIRoot");
    ASSERT_NE(chip, nullptr);
    const Rect bar = RectTransform::Of(chip->Find("Bar"))->WorldRect();

    UiGlyphAtlas atlas;
    UiTextLayout layout;
    std::vector<TextRun> runs;
    const auto texts = chip->GetComponentsInChildren<Text>();
    ASSERT_EQ(texts.size(), 3u) << "the title and the two button labels";
    for (const Text* text : texts) {
        const std::string name = text->GetNode()->GetName() + " \"" + text->text + "\"";
        const RectTransform* rt = RectTransform::Of(text->GetNode());
        const Rect box = rt->WorldRect();
        const float scale = rt->GetNode()->LossyScale().x;  // screen pixels per UI unit
        Text::ParseRichText(text->text, runs);
        UiTextLayout::Params p;
        p.size = static_cast<float>(text->fontSize) * scale;
        p.wrap = false;
        layout.Layout(runs, regular.get(), bold.get(), atlas, p);
        float widest = 0;
        for (const auto& line : layout.Lines()) widest = std::max(widest, line.width);
        const size_t lines = layout.Lines().size();
        // A label on a button keeps a little of the button's colour either
        // side, and stays on it.
        const Node* parent = text->GetNode()->GetParent();
        const bool onButton = parent->GetComponent<Button>() != nullptr;
        EXPECT_LE(widest, box.width - (onButton ? 8.0f * scale : 0.0f)) << name << " is wider than its box";
        EXPECT_LE(static_cast<float>(lines) * layout.LineHeight(), box.height)
            << name << " is taller than its box";
        const Rect holder = onButton ? RectTransform::Of(parent)->WorldRect() : bar;
        EXPECT_EQ(box.Intersect(holder), box) << name << " leaves " << parent->GetName();
        EXPECT_EQ(holder.Intersect(bar), holder) << parent->GetName() << " leaves the chip";
    }
}

// First launch: the chip comes up under the privacy panel's root; later
// launches: under the scene's store layer. Either way the same place in the
// drawing order.
TEST_F(HudLayout, TheAccountChipDrawsOverTheLevelsHudAndUnderTheScreensThatCoverIt) {
    Launch();
    for (const char* parent : {"Privacy", "UIRoot"}) {
        Node* chip = ShowChip(parent);
        ASSERT_NE(chip, nullptr) << parent;
        const int chipOrder = DrawOrder(chip);
        for (const char* below : {"HUD", "ProgressionHUD"})
            EXPECT_GT(chipOrder, RootCanvasOrder(below)) << "under " << parent << ": not over " << below;
        // The side features' canvas holds the leaderboard and the rating
        // prompt, which cover the screen; the result card covers the reload.
        for (const char* above : {"SideFeatures", "ResultCard", "PrivacyPanel"})
            EXPECT_LT(chipOrder, RootCanvasOrder(above)) << "under " << parent << ": over " << above;
        Destroy(chip);
        Frame();
    }
    {
        // The missions board, before the chest room opens: the room puts the
        // screens under it to rest while it is open.
        Node* chip = ShowChip("UIRoot");
        ASSERT_NE(chip, nullptr);
        const int order = RootCanvasOrder("Missions(Clone)");
        EXPECT_GT(order, 0) << "the missions board has no canvas";
        EXPECT_LT(DrawOrder(chip), order) << "the chip draws over the missions board";
        Destroy(chip);
        Frame();
    }
    const Node* chip = ShowChip("UIRoot");
    ASSERT_NE(chip, nullptr);
    // Each screen as it opens over the level; the chest room comes last, as it
    // puts the screens under it to rest.
    for (const char* screen : {"Shop", "RewardSkin", "RewardArena", "ChestRoom"}) {
        engine->Scenes().Load(screen, LoadSceneMode::Additive);
        Frames(2);
        const int order = RootCanvasOrder(screen);
        EXPECT_GT(order, 0) << screen << " has no canvas";
        EXPECT_LT(DrawOrder(chip), order) << "the chip draws over " << screen;
    }
}

}  // namespace
}  // namespace orrin::test

/*
 * Checks how the game comes up and what the small helpers around it do: one-time setup by the
 * manager node, layer constants read from an asset, nodes kept across scene loads, and the debug
 * panel. Scene tests request a load and then step frames before they look at the result. Panel
 * tests install a recording GUI that stores the draw calls and can answer one button press, so the
 * real panel code runs without a screen. A press then travels from the panel to the profile's
 * level and on to the scene queue.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Manager/Analytics.h"
#include "Manager/DebugGui.h"
#include "Manager/DontDestroy.h"
#include "Manager/GameConfig.h"
#include "Manager/GameConst.h"
#include "Manager/GameDebug.h"
#include "Manager/GameManager.h"
#include "Manager/Profile.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "ManagerTest.h"
#include "Scene/Resources.h"

namespace orrin::test {
namespace {

class BootstrapTest : public ManagerTest {};

TEST_F(BootstrapTest, TheMainScenesGameManagerSetsTheGameUpOnce) {
    // Takes the place of the plain root node that ManagerTest registers for Main, so that loading
    // this scene brings a GameManager with it.
    engine->Scenes().Register("Main",
                              [](Scene*) { Node::Create("GameManager")->AddComponent<GameManager>(); });
    engine->Scenes().Load("Gameplay");
    Frame();
    EXPECT_FALSE(GameManager::Initialized());
    engine->Scenes().Load("Main", LoadSceneMode::Additive);
    Frame();
    EXPECT_TRUE(GameManager::Initialized());
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    Node* manager = world().FindNode("GameManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->GetScene()->IsPersistent());
    EXPECT_NE(world().FindFirstObjectOf<Analytics>(), nullptr);  // its conversion request was started

    // This load replaces the open scenes. Finding the same pointer afterwards shows that the node
    // was carried over and not built again.
    engine->Scenes().Load("Gameplay");
    Frames(2);
    EXPECT_EQ(world().FindNode("GameManager"), manager);
    EXPECT_TRUE(GameManager::Initialized());

    Restart();  // a new run has not been set up
    EXPECT_FALSE(GameManager::Initialized());
}

TEST_F(BootstrapTest, GameConstComesFromTheAssetAndIsCached) {
    GameConst& data = GameConst::Data();
    EXPECT_EQ(data.characterLayer, 8);
    EXPECT_EQ(data.UILayer, 5);
    EXPECT_EQ(&GameConst::Data(), &data);
}

class GameConstWithoutAssetTest : public BootstrapTest {
protected:
    GameConstWithoutAssetTest() {
        // The temporary folder holds no GameConst.json unless a test writes one. The cache has to
        // go as well, or an asset loaded earlier could still be served from it.
        Application::SetDataPath(tempDir.Path());
        Resources::ClearCache();
    }
    ~GameConstWithoutAssetTest() override { Application::SetDataPath(assets_); }
    // Member initialisers run before the constructor body, so this holds the path from before the
    // body replaces it, and the destructor can put it back.
    std::string assets_ = Application::DataPath();
};

TEST_F(GameConstWithoutAssetTest, NoAssetGivesLayersZeroAndTheSameObjectEachTime) {
    GameConst& data = GameConst::Data();
    EXPECT_EQ(data.characterLayer, 0);
    EXPECT_EQ(data.UILayer, 0);
    EXPECT_EQ(&GameConst::Data(), &data);
}

TEST_F(GameConstWithoutAssetTest, ABrokenAssetIsReportedAndGivesLayersZero) {
    { std::ofstream(tempDir.Path() + "/GameConst.json") << R"({"characterLayer": "eight"})"; }
    // The block above has already closed its stream, so the file is complete when Data() reads it.
    // Its layer is a string where a number is expected, which counts as a broken record and not as
    // a missing one.
    GameConst& data = GameConst::Data();
    EXPECT_EQ(data.characterLayer, 0);
    EXPECT_TRUE(log.ContainsSubstring("not a GameConst record"));
}

TEST_F(BootstrapTest, SmallManagers) {
    EXPECT_FALSE(GameConfig::Instance()->IngameAd);
    EXPECT_TRUE(GameConfig::Instance()->FreeReviveInFirst);

    engine->Scenes().Load("Gameplay");
    Frame();
    Node* keeper = MakeNode("Keeper");
    keeper->AddComponent<DontDestroy>();
    Frame();  // marked when it starts
    engine->Scenes().Load("Gameplay");
    Frames(2);
    EXPECT_EQ(world().FindNode("Keeper"), keeper);
}

// Records what the panel draws; presses the button named in `press`.
class RecordingGui : public DebugGui {
public:
    struct LabelCall {
        Box box;
        int fontSize;
        Color color;
        std::string text;
    };
    std::vector<LabelCall> labels;
    std::vector<std::pair<Box, std::string>> buttons;
    int buttonFontSize = 0;
    std::string press;

    void Label(const Box& box, int fontSize, const Color& color, std::string_view text) override {
        labels.push_back({box, fontSize, color, std::string(text)});
    }
    void SetButtonFontSize(int size) override { buttonFontSize = size; }
    bool Button(const Box& box, std::string_view text) override {
        buttons.emplace_back(box, std::string(text));
        if (press != text) return false;
        // Cleared on the first match, so one setting of press gives one click however many frames
        // are drawn afterwards.
        press.clear();
        return true;
    }
    // Drops only the recorded calls; the button font size and a pending press stay.
    void Clear() {
        labels.clear();
        buttons.clear();
    }
};

class GameDebugTest : public BootstrapTest {
protected:
    GameDebugTest() {
        // Installed before the panel exists, so the panel's first drawing already goes to the
        // recorder.
        DebugGui::SetCurrent(&gui);
        engine->SetRendering(true);
        panel = MakeNode("Debug")->AddComponent<GameDebug>();
        panel->debug = true;
    }
    // gui is destroyed right after this body, while the engine in the base fixture lives on a
    // little longer, so the global pointer has to be reset here.
    ~GameDebugTest() override { DebugGui::SetCurrent(nullptr); }

    RecordingGui gui;
    GameDebug* panel = nullptr;
};

TEST_F(GameDebugTest, ALabelOneFiftiethOfTheScreenTallAndTwoButtonsAtTheBottomCorners) {
    Application::SetScreen(1080, 2400, 420);
    // The displayed time is a running average that starts at 0 and closes a tenth of the gap per
    // frame. After 300 frames the remaining gap is 0.9^300, far below the one decimal shown, so
    // 1/60 s reads as 16.7 ms.
    Frames(300);
    gui.Clear();
    Frame();
    ASSERT_EQ(gui.labels.size(), 1u);
    // For a 1080 by 2400 screen the label is 2400 / 50 = 48 high. The buttons are 150 by 70, so
    // Next starts at x = 1080 - 150 = 930 and both start at y = 2400 - 70 = 2330.
    EXPECT_EQ(gui.labels[0].box, (DebugGui::Box{0, 0, 1080, 48}));
    EXPECT_EQ(gui.labels[0].fontSize, 48);
    EXPECT_EQ(gui.labels[0].color, Color(0, 0, 0.5f, 1));
    EXPECT_EQ(gui.labels[0].text, "16.7 ms (60 fps)");
    EXPECT_EQ(gui.buttonFontSize, 50);
    ASSERT_EQ(gui.buttons.size(), 2u);
    EXPECT_EQ(gui.buttons[0], (std::pair{DebugGui::Box{930, 2330, 150, 70}, std::string("Next")}));
    EXPECT_EQ(gui.buttons[1], (std::pair{DebugGui::Box{0, 2330, 150, 70}, std::string("Prev")}));
}

TEST_F(GameDebugTest, SwitchedOffItDrawsNothingButStillAveragesTheFrameTime) {
    panel->debug = false;
    Frames(10, 0.1f);
    EXPECT_TRUE(gui.labels.empty());
    EXPECT_TRUE(gui.buttons.empty());
    // Ten frames of 0.1 s leave 0.9^10, about 0.349, of the gap open, so the average stands near
    // 0.0651. Averaging that stopped with the drawing would leave it at 0.
    EXPECT_NEAR(panel->deltaTime, 0.1f * (1 - std::pow(0.9f, 10)), 1e-4f);
}

struct LevelStep {
    int from;
    const char* button;
    int to;
};

class GameDebugLevelTest : public GameDebugTest, public ::testing::WithParamInterface<LevelStep> {};

TEST_P(GameDebugLevelTest, TheButtonsMoveTheLevelAndReloadTheGameplayScene) {
    const LevelStep& step = GetParam();
    Profile::Instance()->SetLevelNumber(step.from);
    gui.press = step.button;
    Frame();
    EXPECT_EQ(Profile::Instance()->LevelNumber(), step.to);
    // Setting the start level marked a save too, but the frame writes that one. The flag being up
    // again shows that the press called the setter after that write, even for Prev at level 1,
    // where the value stays 1.
    EXPECT_TRUE(Profile::Instance()->needSave);
    // The press only queues the reload; it is still waiting when the frame ends.
    ASSERT_EQ(SceneMaster::Instance()->sceneActions.size(), 1u);
    EXPECT_EQ(SceneMaster::Instance()->sceneActions.front(),
              (SceneAction{SceneActionType::Reload, SceneID::Gameplay}));
}

INSTANTIATE_TEST_SUITE_P(Levels, GameDebugLevelTest,
                         ::testing::Values(LevelStep{4, "Next", 5}, LevelStep{4, "Prev", 3},
                                           LevelStep{1, "Prev", 1}));  // levels count from 1

}  // namespace
}  // namespace orrin::test

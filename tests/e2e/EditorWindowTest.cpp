// The level editor in the real executable on a private Xvfb, driven by an
// input script: a fire dragged and saved, a road given a segment and saved,
// a play-test of the edited level and back, both edits undone and saved,
// then redone and saved. The file is watched while the editor runs, so every save is seen.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "HudRegions.h"
#include "ShotCheck.h"
#include "engine/Render/XvfbDisplay.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);) out.push_back(line);
    return out;
}

// The first line at or after `from` that is `text`.
int LineOf(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<size_t>(i)] == text) return i;
    return -1;
}

nlohmann::json RoadPoints(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text);
    for (const auto& c : doc["children"])
        if (c["name"] == "Road") return c["overrides"][0]["fields"]["bezier"]["points"];
    return nlohmann::json::array();
}

TEST(EditorWindow, DragSaveAddSegmentPlayTestUndoAndRedo) {
    XvfbDisplay& display = XvfbDisplay::Shared();
    if (!display.Ready()) GTEST_SKIP() << display.Why();
    const fs::path out = fs::path(FF_E2E_OUT) / "EditorWindow";
    fs::remove_all(out);
    fs::create_directories(out / "Levels");
    const fs::path level = out / "Levels" / "Level 3.json";
    fs::copy_file(fs::path(FF_ASSETS_DIR) / "Levels" / "Level 3.json", level);
    const std::string original = ReadFile(level);

    // Tab walks the level's pieces in the file's order.
    const nlohmann::json doc = nlohmann::json::parse(original);
    int fire = -1, road = -1;
    for (int i = 0; i < static_cast<int>(doc["children"].size()); ++i) {
        if (doc["children"][static_cast<size_t>(i)]["name"] == "Fire (1)") fire = i;
        if (doc["children"][static_cast<size_t>(i)]["name"] == "Road") road = i;
    }
    ASSERT_GE(fire, 0);
    ASSERT_GT(road, fire);
    std::ostringstream script;
    double t = 1.5;
    auto at = [&](double dt, const std::string& what) {
        t += dt;
        script << t << " " << what << "\n";
    };
    for (int i = 0; i <= fire; ++i) at(0.25, "key tab");
    at(0.3, "key f");  // the fire in the middle of the view
    // The pointer comes to the fire before it presses, as a mouse does: the
    // panels tell a press in the view from one on them by where it was.
    at(0.5, "move 270 480");
    at(0.1, "down 270 480");
    for (int x = 290; x <= 350; x += 20) at(0.1, "move " + std::to_string(x) + " 480");
    at(0.2, "up 350 480");
    const double inspectorShot = t + 0.5;
    auto save = [&] {
        at(0.6, "keydown lctrl");
        at(0.2, "key s");
        at(0.2, "keyup lctrl");
    };
    save();  // 1: the fire moved
    for (int i = fire; i < road; ++i) at(0.25, "key tab");
    at(0.3, "key f");
    at(0.3, "key equals");  // a segment on the road
    const double pathShot = t + 0.6;
    save();  // 2: and the segment
    // The play-test plays the level as edited.
    at(0.6, "key f5");
    // A fresh profile: the privacy panel first, then the store's sign-in
    // dialog, which answers itself in about 3.5 s; then the level's warm-up.
    at(2.4, "move 370 705");
    at(0.1, "down 370 705");
    at(0.1, "up");
    const double playShot = t + 4.5;
    at(5.5, "key escape");
    // Back in the editor with its history: both edits undone, then redone.
    at(1.0, "keydown lctrl");
    at(0.3, "key z");
    at(0.3, "key z");
    at(0.3, "key s");  // 3: the original bytes
    at(0.3, "key y");
    at(0.3, "key y");
    at(0.3, "key s");  // 4: as 2
    at(0.2, "keyup lctrl");
    // An edit left unsaved, and the window closed: the editor asks first.
    at(0.5, "key tab");
    at(0.3, "key delete");
    at(0.5, "close");
    const double questionShot = t + 0.8;
    const double quit = t + 1.5;
    const fs::path scriptPath = out / "editor.txt";
    std::ofstream(scriptPath) << script.str();

    std::vector<std::string> args{"--java",         "sim",
                                  "--data-dir",     (out / "data").string(),
                                  "--seed",         "7",
                                  "--edit",         level.string(),
                                  "--input-script", scriptPath.string(),
                                  "--quit-after",   std::to_string(quit)};
    for (auto [time, name] : {std::pair{inspectorShot, "inspector-on-fire.png"},
                              {pathShot, "path-selected.png"},
                              {playShot, "play-test.png"},
                              {questionShot, "unsaved-question.png"}}) {
        args.push_back("--screenshot-at");
        args.push_back(std::to_string(time) + "=" + (out / name).string());
    }
    // Every text the file has had while the editor ran.
    std::vector<std::string> saves;
    std::atomic<bool> done = false;
    GameProcess::Result run;
    std::thread game([&] {
        run = GameProcess::Run(args, (out / "game.log").string(), 240, GameProcess::WindowEnv());
        done = true;
    });
    std::string last = original;
    auto look = [&] {
        const std::string now = ReadFile(level);
        if (!now.empty() && now != last) {
            saves.push_back(now);
            last = now;
        }
    };
    while (!done) {
        look();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    game.join();
    look();
    ASSERT_TRUE(run.started);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.signal, 0) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string log = ReadFile(out / "game.log");

    // Saves 1 to 4 change the file each time (3 back to the original bytes);
    // the last edit is not saved: closing asked about it, and the window
    // stayed open for the screenshot after it (a missing one fails the run).
    ASSERT_EQ(saves.size(), 4u) << log;
    EXPECT_NE(log.find("Editor: Deleted "), std::string::npos) << log;
    EXPECT_NE(log.find("Editor: asked about unsaved changes before closing"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(out / "unsaved-question.png"));

    // 1: the fire's position lines, nothing else.
    const auto before = Lines(original), moved = Lines(saves[0]);
    ASSERT_EQ(before.size(), moved.size());
    const int name = LineOf(before, "   \"name\": \"Fire (1)\",");
    const int open = LineOf(before, "   \"position\": [", name);
    const int close = LineOf(before, "   ],", open);
    ASSERT_TRUE(name >= 0 && open == name + 2 && close == open + 4);
    std::vector<int> changed;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != moved[i]) changed.push_back(static_cast<int>(i));
    ASSERT_FALSE(changed.empty());
    for (int line : changed)
        EXPECT_TRUE(line > open && line < close) << "line " << line + 1 << ": " << moved[line];

    // 2: the road has three more points; 3: the original bytes; 4: as 2.
    // The new segment goes on straight from the road's end, with the file's
    // points relative to the road as they were.
    const nlohmann::json was = RoadPoints(original), grown = RoadPoints(saves[1]);
    ASSERT_EQ(grown.size(), was.size() + 3);
    for (size_t i = 0; i < was.size(); ++i) EXPECT_EQ(grown[i], was[i]) << "point " << i;
    for (size_t i = was.size(); i < grown.size(); ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(grown[i][a].get<double>(),
                        2 * grown[i - 1][a].get<double>() - grown[i - 2][a].get<double>(), 1e-3)
                << "point " << i;
    EXPECT_EQ(saves[2], original);
    EXPECT_EQ(saves[3], saves[1]) << "undo and redo after the play-test do not give the edits back";

    // The road's mesh grew with the segment.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex("Selected Road: a path of 1 segments, (\\d+) vertices")))
        << log;
    const int verticesBefore = std::stoi(m[1]);
    ASSERT_TRUE(std::regex_search(log, m, std::regex("path Piece has 2 segments, (\\d+) vertices"))) << log;
    EXPECT_GT(std::stoi(m[1]), verticesBefore);

    // The play-test started the level and Escape came back to the editor.
    EXPECT_NE(log.find("Editor: play-testing Levels/Level 3"), std::string::npos) << log;
    EXPECT_NE(log.find("Editor: back to editing Levels/Level 3"), std::string::npos) << log;
    // What the play-test showed: the level's HUD, no editor panel over it.
    ShotCheck play;
    ASSERT_TRUE(play.Load((out / "play-test.png").string())) << play.Why();
    EXPECT_GT(play.Share(hud::kCoinIcon, shades::CoinGold), 0.2f) << "the coin icon of the level's top bar";
    EXPECT_GT(play.Share(hud::kLevelCaption, shades::NearWhite), 0.08f) << "the LEVEL 3 caption";
}

}  // namespace
}  // namespace orrin::test

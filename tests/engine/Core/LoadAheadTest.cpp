// Loading ahead: a thread fills the resource cache from a list while the
// main thread goes on, and what the main thread then loads is what it would
// have loaded by itself, faults and their log lines included.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

// A loadable asset of the test's own: the text of a .slate file. A file
// whose text starts with "broken" logs an error and stands in as the blank
// slate, as a picture that does not decode stands in as the placeholder.
struct Slate {
    std::string text;
    bool blank = false;

    static std::shared_ptr<Slate> Blank() {
        static std::shared_ptr<Slate> blank = std::make_shared<Slate>(Slate{"", true});
        return blank;
    }

    static std::shared_ptr<Slate> LoadResource(const std::string& path) {
        auto file = Resources::Find(path, {".slate"});
        if (!file) return nullptr;
        {
            std::lock_guard lock(countMutex);
            ++loads[path];
        }
        auto text = Resources::ReadText(*file);
        // Long enough that the main thread often asks while the load is in hand.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!text || text->rfind("broken", 0) == 0) {
            Log::Error(path + ".slate: does not read; the blank slate stands in");
            return Blank();
        }
        return std::make_shared<Slate>(Slate{*text, false});
    }

    static int Loads(const std::string& path) {
        std::lock_guard lock(countMutex);
        auto it = loads.find(path);
        return it == loads.end() ? 0 : it->second;
    }
    static void ResetLoads() {
        std::lock_guard lock(countMutex);
        loads.clear();
    }

    static inline std::mutex countMutex;
    static inline std::map<std::string, int> loads;
};

class LoadAhead : public ::testing::Test {
protected:
    LoadAhead() : savedData_(Application::DataPath()), savedGenerated_(Application::GeneratedDataPath()) {
        Application::SetDataPath(dir_.Path());
        Application::SetGeneratedDataPath("");
        Resources::ClearCache();
        Resources::AllowAhead<Slate>("slate");
        Write("Walls/brick", "red brick");
        Write("Walls/stone", "grey stone");
        Write("Walls/cracked", "broken: half a header");
        Write("Roofs/tile", "clay tile");
        Slate::ResetLoads();
    }
    ~LoadAhead() override {
        Resources::FinishAhead();
        Resources::ClearCache();
        Application::SetDataPath(savedData_);
        Application::SetGeneratedDataPath(savedGenerated_);
    }

    void Write(const std::string& path, const std::string& text) {
        const fs::path full = fs::path(dir_.Path()) / (path + ".slate");
        fs::create_directories(full.parent_path());
        std::ofstream(full) << text;
    }

    // What each path loads as, in the order asked: its text, "<blank>" or "<none>".
    static std::vector<std::string> LoadAll(const std::vector<std::string>& paths) {
        std::vector<std::string> got;
        for (const std::string& p : paths) {
            auto slate = Resources::Load<Slate>(p);
            got.push_back(!slate ? "<none>" : slate->blank ? "<blank>" : slate->text);
        }
        return got;
    }

    TempDir dir_;
    std::string savedData_, savedGenerated_;
};

const std::vector<std::string> kAsked = {"Walls/brick", "Walls/missing", "Walls/cracked",
                                         "Walls/stone", "Walls/brick",   "Roofs/tile"};

TEST_F(LoadAhead, GivesWhatLoadingInTurnGivesWithTheSameLogLines) {
    std::vector<std::string> inTurn;
    int errorsInTurn = 0, warningsInTurn = 0;
    {
        LogCapture log;
        inTurn = LoadAll(kAsked);
        errorsInTurn = log.Count(LogLevel::Error);
        warningsInTurn = log.Count(LogLevel::Warning);
    }
    ASSERT_EQ(inTurn, (std::vector<std::string>{"red brick", "<none>", "<blank>", "grey stone", "red brick",
                                                "clay tile"}));
    ASSERT_EQ(errorsInTurn, 1);    // the cracked wall, once
    ASSERT_EQ(warningsInTurn, 1);  // the missing one: "Resource not found"

    // The list as a start would keep it (the missing one included), loaded
    // ahead while the main thread asks at once, or only once the thread is done.
    const std::vector<Resources::Ahead> list = {
        {"slate", "Walls/brick"}, {"slate", "Walls/missing"},         {"slate", "Walls/cracked"},
        {"slate", "Walls/stone"}, {"nothing-of-ours", "Walls/stone"}, {"slate", "Roofs/tile"}};
    for (bool waitFirst : {false, true}) {
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(std::string(waitFirst ? "asked after the thread" : "asked at once") + ", round " +
                         std::to_string(round));
            Resources::ClearCache();
            Slate::ResetLoads();
            LogCapture log;
            Resources::StartAhead(list);
            if (waitFirst) Resources::FinishAhead();
            EXPECT_EQ(LoadAll(kAsked), inTurn);
            Resources::FinishAhead();
            EXPECT_EQ(log.Count(LogLevel::Error), errorsInTurn);
            EXPECT_EQ(log.Count("Walls/cracked.slate: does not read; the blank slate stands in"), 1);
            EXPECT_EQ(log.Count("Resource not found: Walls/missing"), 1);
            // Each file read once: an ask for one the thread has in hand waits for it.
            for (const char* p : {"Walls/brick", "Walls/cracked", "Walls/stone", "Roofs/tile"})
                EXPECT_EQ(Slate::Loads(p), 1) << p;
        }
    }
}

TEST_F(LoadAhead, AMissingAssetIsLookedForAgainAfterTheFirstAsk) {
    // In turn, every ask for a missing asset looks again (and warns): a file
    // that turns up later is found. Loading ahead keeps to that.
    Resources::StartAhead({{"slate", "Walls/new"}});
    Resources::FinishAhead();
    EXPECT_EQ(Resources::TryLoad<Slate>("Walls/new"), nullptr);
    Write("Walls/new", "fresh plaster");
    auto now = Resources::TryLoad<Slate>("Walls/new");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->text, "fresh plaster");
}

TEST_F(LoadAhead, RecordsWhatTheStartingThreadAsksOnceEachInOrder) {
    Resources::StartRecording();
    Resources::Load<Slate>("Walls/stone");
    Resources::Load<Slate>("Walls/brick");
    Resources::Load<Slate>("Walls/stone");  // from the cache: noted already
    Resources::TryLoad<Slate>("Walls/missing");
    Resources::TryLoad<JsonAsset>("Walls/brick");  // a type not allowed ahead
    std::thread other([] { Resources::Load<Slate>("Roofs/tile"); });
    other.join();
    const std::vector<Resources::Ahead> noted = Resources::StopRecording();
    EXPECT_EQ(noted, (std::vector<Resources::Ahead>{
                         {"slate", "Walls/stone"}, {"slate", "Walls/brick"}, {"slate", "Walls/missing"}}));
    Resources::Load<Slate>("Walls/cracked");
    EXPECT_TRUE(Resources::StopRecording().empty()) << "noted after the recording stopped";
}

TEST_F(LoadAhead, ListsSurviveTheirFileAndLinesNotOfTheirFormAreLeftOut) {
    const std::string file = dir_.Path() + "/cache/startup/Gameplay.txt";
    EXPECT_TRUE(Resources::ReadAheadList(file).empty());
    const std::vector<Resources::Ahead> list = {
        {"template", "Levels/Level 20"}, {"model", "Models/Tree"}, {"material", "Materials/Bark"}};
    ASSERT_TRUE(Resources::WriteAheadList(file, list));
    EXPECT_EQ(Resources::ReadAheadList(file), list);
    EXPECT_FALSE(fs::exists(file + ".new" + std::to_string(static_cast<long>(::getpid()))));

    std::ofstream(file, std::ios::trunc) << "template\tUI/Shop\n"
                                         << "no tab here\n"
                                         << "\tno type\n"
                                         << "model\t\n"
                                         << "\n"
                                         << "texture\tIcons/coin\n";
    EXPECT_EQ(Resources::ReadAheadList(file),
              (std::vector<Resources::Ahead>{{"template", "UI/Shop"}, {"texture", "Icons/coin"}}));
    EXPECT_FALSE(Resources::WriteAheadList(dir_.Path() + "/Walls/brick.slate/list.txt", list))
        << "a file under a file cannot be written";
}

}  // namespace
}  // namespace orrin::test

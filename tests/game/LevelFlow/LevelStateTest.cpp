// A level's record of which fires still burn: the key of each fire, what
// LoadLevelState applies, and what SaveLevelState writes.
#include <optional>
#include <string>
#include <vector>

#include "LevelFlowFixture.h"
#include "Storage/Prefs.h"

namespace orrin::test {
namespace {

// "Level 3" with three fires and one more on an inactive node, which is no
// target of the level.
class LevelState : public GameTest {
public:
    LevelState() {
        if (!TypeRegistry::Global().Find("FakeFire")) TypeRegistry::Global().Register<FakeFire>("FakeFire");
        Node* root = MakeNode("Level 3");
        level = root->AddComponent<Level>();
        for (const char* name : {"Fire (1)", "Fire (2)", "Fire (3)"})
            fires.push_back(MakeNode(name, root)->AddComponent<FakeFire>());
        Node* hidden = MakeNode("Fire (4)", root);
        hidden->SetActive(false);
        hiddenFire = hidden->AddComponent<FakeFire>();
    }
    static std::string Key(const std::string& fire) { return "FIRE_STATE_KEY_Level 3_" + fire; }
    std::vector<bool> Out() const {
        std::vector<bool> out;
        for (const FakeFire* f : fires) out.push_back(f->out);
        return out;
    }

    Level* level = nullptr;
    std::vector<FakeFire*> fires;
    FakeFire* hiddenFire = nullptr;
};

TEST_F(LevelState, TheKeyIsALevelPatternFilledWithTheFiresName) {
    EXPECT_EQ(level->FIRE_STATE_KEY(), "FIRE_STATE_KEY_Level 3_{0}");
    Prefs::SetInt(Key("Fire (2)"), 0);
    level->LoadLevelState();
    EXPECT_EQ(Out(), (std::vector<bool>{false, true, false})) << "read under the fire's own name";
    fires[0]->out = true;
    level->SaveLevelState();
    EXPECT_EQ(Prefs::GetInt(Key("Fire (1)"), -9), 0);
    EXPECT_EQ(Prefs::GetInt(Key("Fire (2)"), -9), 0);
    EXPECT_EQ(Prefs::GetInt(Key("Fire (3)"), -9), 1);
}

struct LoadCase {
    const char* name;
    std::vector<std::optional<int32_t>> stored;  // per fire; none: no key
    std::vector<bool> outBefore;
    std::vector<bool> recorded;  // fireStates: burning
    std::vector<bool> outAfter;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

const LoadCase kLoadCases[] = {
    // An absent key reads as burning, and every fire is set to full strength.
    {"NothingStored", {std::nullopt, std::nullopt, std::nullopt}, {true, true, true}, {true, true, true},
     {false, false, false}},
    // A level recorded as put out starts fresh: nothing is applied.
    {"AllStoredOut", {0, 0, 0}, {false, true, false}, {false, false, false}, {false, true, false}},
    {"OneOfThreeOut", {1, 0, std::nullopt}, {true, false, true}, {true, false, true}, {false, true, false}},
    {"FiveBurnsMinusOneIsOut", {5, -1, 0}, {true, false, false}, {true, false, false}, {false, true, true}},
};

class LevelStateLoad : public LevelState, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LevelStateLoad, RecordsEachFireAndAppliesUnlessAllAreOut) {
    const LoadCase& c = GetParam();
    for (size_t i = 0; i < fires.size(); ++i) {
        fires[i]->out = c.outBefore[i];
        if (c.stored[i]) Prefs::SetInt(Key(fires[i]->GetNode()->GetName()), *c.stored[i]);
    }
    hiddenFire->out = true;
    level->LoadLevelState();

    ASSERT_EQ(level->targets.size(), 3u) << "the inactive fire is no target";
    ASSERT_EQ(level->fireStates.size(), 3u);
    for (size_t i = 0; i < fires.size(); ++i) {
        EXPECT_EQ(level->targets[i], fires[i]) << "hierarchy order";
        EXPECT_EQ(level->fireStates.at(fires[i]), c.recorded[i]) << fires[i]->GetNode()->GetName();
    }
    EXPECT_EQ(Out(), c.outAfter);
    EXPECT_TRUE(hiddenFire->out);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelStateLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelState, SavingBeforeAnyLoadWritesNothing) {
    fires[1]->out = true;
    level->SaveLevelState();
    for (const char* name : {"Fire (1)", "Fire (2)", "Fire (3)", "Fire (4)"})
        EXPECT_FALSE(Prefs::HasKey(Key(name))) << name;
}

TEST_F(LevelState, SavingWritesEachLoadedFiresStateNowWhateverWasRecorded) {
    Prefs::SetInt(Key("Fire (1)"), 0);
    Prefs::SetInt(Key("Fire (3)"), 7);
    level->LoadLevelState();  // fire 1 out, fires 2 and 3 burning
    fires[0]->out = false;    // lit again
    fires[2]->out = true;     // put out since
    level->SaveLevelState();
    EXPECT_EQ(Prefs::GetInt(Key("Fire (1)"), -9), 1);
    EXPECT_EQ(Prefs::GetInt(Key("Fire (2)"), -9), 1);
    EXPECT_EQ(Prefs::GetInt(Key("Fire (3)"), -9), 0);
    EXPECT_FALSE(Prefs::HasKey(Key("Fire (4)")));

    // Loading again puts the fires back as they were saved.
    for (FakeFire* f : fires) f->out = false;
    level->LoadLevelState();
    EXPECT_EQ(Out(), (std::vector<bool>{false, false, true}));
}

TEST_F(LevelState, ALevelWithoutTargetsRecordsNothing) {
    Node* empty = MakeNode("Level 9");
    Level* bare = empty->AddComponent<Level>();
    bare->LoadLevelState();
    EXPECT_TRUE(bare->targets.empty());
    EXPECT_TRUE(bare->fireStates.empty());
}

}  // namespace
}  // namespace orrin::test

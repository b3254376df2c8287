// The level bar: dots, numbers, the special dot and the fill at the start of a
// level, the bar's visibility, and the current dot's animation at level end.
#include "ProgressionTest.h"
#include "UI/CanvasGroup.h"
#include "UI/Image.h"
#include "UI/LevelBar/LevelBar.h"
#include "UI/Text.h"

namespace orrin::test {
namespace {

// Runs a LevelBar on a node tree made in code, so the number of dots and the first level it
// appears at can vary from test to test. Build keeps the tree's root in the fixture, and Dot,
// Label, Status and Special read the result back from the nodes below it. The level end is played
// by posting the bus event and stepping time with RunFor.
class LevelBarTest : public ProgressionTest {
protected:
    // A bar of `count` dots, each with its five markers, started at `level`.
    LevelBar* Build(int level, int count = 5, int startAppearLevel = 1) {
        profile().SetLevelNumber(level);
        root = MakeNode("LevelBar");
        // Kept inactive until the references are set; otherwise the bar could start without its
        // dots and fill.
        root->SetActive(false);
        auto* bar = root->AddComponent<LevelBar>();
        Node* group = MakeNode("Group", root);
        bar->canvasGroup.Reset(group->AddComponent<CanvasGroup>());
        // Hidden at first, so that the level end test can see the bar show it.
        group->SetActive(false);
        bar->fill.Reset(MakeNode("Fill", root)->AddComponent<Image>());
        bar->fill->type = Image::Type::Filled;
        Node* dots = MakeNode("Dots", root);
        bar->dotGroup.Reset(dots);
        bar->startAppearLevel = startAppearLevel;
        for (int i = 0; i < count; ++i) {
            Node* dot = MakeNode("Dot" + std::to_string(i + 1), dots);
            // The order matters, because the readers below go by child index: 0 to 2 are the
            // statuses, 3 the plain number, 4 the special look.
            for (const char* marker : {"Upcoming", "Passed", "Current", "Normal", "Special"})
                MakeNode(marker, dot);
            // The number lives on the normal marker alone, so Label can read it even on a dot that
            // shows its special marker instead.
            dot->GetChild(3)->AddComponent<Text>();
        }
        root->SetActive(true);
        Frame();
        return bar;
    }
    Node* Dot(int i) const { return root->Find("Dots")->GetChild(i); }
    std::string Label(int i) const { return Dot(i)->GetChild(3)->GetComponent<Text>()->text; }
    // 0 upcoming, 1 passed, 2 current; -1 when not exactly one marker shows.
    int Status(int i) const {
        int status = -1, shown = 0;
        for (int s = 0; s < 3; ++s)
            if (Dot(i)->GetChild(s)->ActiveSelf()) status = s, ++shown;
        return shown == 1 ? status : -1;
    }
    bool Special(int i) const {
        // Exactly one of the two markers may show; a dot with both or neither fails in whichever
        // test asked.
        EXPECT_NE(Dot(i)->GetChild(3)->ActiveSelf(), Dot(i)->GetChild(4)->ActiveSelf());
        return Dot(i)->GetChild(4)->ActiveSelf();
    }
    Node* root = nullptr;
};

// One row of the table: a level and what the bar must show for it. The test reads five entries
// from labels and from status, so both need that many.
struct BarCase {
    int level;
    int chapter;
    std::vector<std::string> labels;
    std::vector<int> status;
    float fill;
};

class LevelBarStart : public LevelBarTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(LevelBarStart, TheDotsShowTheChapterOfTheLevel) {
    const BarCase& c = GetParam();
    LevelBar* bar = Build(c.level);
    EXPECT_EQ(bar->dotAmount, 5);
    EXPECT_EQ(bar->chapterIndex, c.chapter);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Label(i), c.labels[i]);
        EXPECT_EQ(Status(i), c.status[i]) << "dot " << i;
        EXPECT_EQ(Special(i), i == 4) << "dot " << i;
    }
    EXPECT_FLOAT_EQ(bar->fill->FillAmount(), c.fill);
    EXPECT_TRUE(root->ActiveSelf());
}

// Worked for level 7: (7 - 1) / 5 = 1 is the chapter, its labels start at 1 * 5 + 1 = 6, (7 - 1) %
// 5 = 1 is the current dot, and the fill is 1 / 4 = 0.25. Levels 1 and 5 are the two ends of a
// chapter, with fills 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelBarStart,
    ::testing::Values(BarCase{1, 0, {"1", "2", "3", "4", "5"}, {2, 0, 0, 0, 0}, 0.0f},
                      BarCase{5, 0, {"1", "2", "3", "4", "5"}, {1, 1, 1, 1, 2}, 1.0f},
                      BarCase{7, 1, {"6", "7", "8", "9", "10"}, {1, 2, 0, 0, 0}, 0.25f},
                      BarCase{13, 2, {"11", "12", "13", "14", "15"}, {1, 1, 2, 0, 0}, 0.5f}));

TEST_F(LevelBarTest, BeforeItsFirstLevelTheBarIsHiddenButBuilt) {
    // Level 1 is below the first level to appear at, 2, so the root is hidden, yet the labels and
    // statuses are filled in.
    LevelBar* bar = Build(1, 5, 2);
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_EQ(Label(4), "5");
    EXPECT_EQ(Status(0), 2);
    EXPECT_EQ(bar->dotAmount, 5);
}

TEST_F(LevelBarTest, AtTheLevelEndOnlyTheCurrentDotPopsAndTurnsPassed) {
    Build(7);
    Node* group = root->Find("Group");
    EventManager::Instance()->PostNotification(GameEvent::OnLevelEnd, nullptr);
    EXPECT_TRUE(group->ActiveSelf()) << "the group's object is shown";
    // The scale drops as soon as the event is posted, before a frame has run.
    EXPECT_EQ(Dot(1)->LocalScale(), Vec3(0.9f));
    for (int i : {0, 2, 3, 4}) EXPECT_EQ(Dot(i)->LocalScale(), Vec3(1.0f)) << "dot " << i;

    // The steps add up to 0.99, 1.29 and 1.36 s. One second of waiting plus the 0.35 s tween ends
    // at 1.35 s, just before the last check.
    RunFor(0.99f);
    EXPECT_EQ(Dot(1)->LocalScale(), Vec3(0.9f)) << "waits a second";
    EXPECT_EQ(Status(1), 2);
    RunFor(0.3f);
    EXPECT_EQ(Status(1), 2) << "still scaling";
    EXPECT_NE(Dot(1)->LocalScale(), Vec3(0.9f));
    RunFor(0.07f);
    EXPECT_EQ(Status(1), 1) << "passed once the 0.35 s tween is over";
    EXPECT_NEAR(Dot(1)->LocalScale().x, 1.1f, 1e-5f);
    EXPECT_EQ(Status(0), 1);
    // The next dot stays upcoming; the level end doesn't make it current.
    EXPECT_EQ(Status(2), 0);
}

TEST_F(LevelBarTest, ABarWithOneDotHasAnEmptyFillAndOneWithNoneReportsIt) {
    // With one dot each level is its own chapter: (3 - 1) / 1 = 2. The dot is also the last, hence
    // special, and with a last index of 0 there is no span to divide by, so the fill is 0.
    LevelBar* one = Build(3, 1);
    EXPECT_EQ(one->chapterIndex, 2);
    EXPECT_EQ(Label(0), "3");
    EXPECT_TRUE(Special(0));
    EXPECT_FLOAT_EQ(one->fill->FillAmount(), 0.0f);

    // Build points root at the new bar, so from here the helpers no longer read the first one.
    LevelBar* none = Build(3, 0);
    EXPECT_EQ(none->dotAmount, 0);
    EXPECT_TRUE(log.Contains("LevelBar: dotGroup has no dots; the bar stays empty"));
}

TEST_F(LevelBarTest, WithoutADotGroupTheBarReportsIt) {
    profile().SetLevelNumber(2);
    Node* node = MakeNode("Bar");
    node->SetActive(false);
    node->AddComponent<LevelBar>();
    node->SetActive(true);
    Frame();
    EXPECT_TRUE(log.Contains("Error: dotGroup is null!"));
    EventManager::Instance()->PostNotification(GameEvent::OnLevelEnd, nullptr);  // no group set: nothing
}

}  // namespace
}  // namespace orrin::test

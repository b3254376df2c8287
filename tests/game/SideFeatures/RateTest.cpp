// The one-time rating prompt.
#include <gtest/gtest.h>

#include "SideFeatureTest.h"
#include "UI/Rate/Rate.h"

namespace orrin::test {
namespace {

// Tests a prompt that decides while waking, from the profile's level and a stored flag, whether
// its panel shows. Make activates the node last, so level and flag have to be set before it is
// called. A tapped star changes the lit stars and the result; confirming then hides the prompt,
// stores the flag and, for a low rating, shows a toast. The flag outlives the prompt, so a second
// Make in the same test sees it.
class RateTest : public SideFeatureTest {
protected:
    Rate* Make() {
        Node* n = MakeNode("RatePrompt");
        n->SetActive(false);
        auto* rate = n->AddComponent<Rate>();
        rate->content = MakeNode("Panel", n);
        Node* stars = MakeNode("Stars", rate->content.Get());
        // Each star has a single child that is lit or dark and starts dark; Lit relies on its
        // being child 0.
        for (int i = 0; i < 5; ++i)
            MakeNode("Lit", MakeNode("Star" + std::to_string(i), stars))->SetActive(false);
        rate->starGroup = stars;
        n->SetActive(true);
        return rate;
    }
    // Draws the row as text, one character per star from the left, so a failure shows at once
    // which stars were wrong.
    static std::string Lit(const Rate* rate) {
        std::string s;
        for (int i = 0; i < 5; ++i) s += rate->starGroup->GetChild(i)->GetChild(0)->ActiveSelf() ? '*' : '.';
        return s;
    }
};

// A stored 0 counts like a missing flag, and only 1 keeps the prompt away. Levels 7 and 9 pin the
// condition to exactly 8.
struct LevelCase {
    int level;
    int stored;  // RATE_SHOWED_KEY; -1: missing
    bool shown;
};

class RatePromptAt : public RateTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(RatePromptAt, ShowsOnlyAtLevelEightUntilConfirmed) {
    profile().SetLevelNumber(GetParam().level);
    // For -1 nothing is written, so the prompt meets a truly missing key and not a stored -1.
    if (GetParam().stored >= 0) Prefs::SetInt(Rate::RATE_SHOWED_KEY, GetParam().stored);
    Rate* rate = Make();
    EXPECT_EQ(rate->content->ActiveSelf(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Rate, RatePromptAt,
                         ::testing::Values(LevelCase{7, -1, false}, LevelCase{8, -1, true},
                                           LevelCase{9, -1, false}, LevelCase{8, 0, true},
                                           LevelCase{8, 1, false}, LevelCase{1, -1, false}),
                         [](const auto& info) {
                             // A minus sign is not allowed in a test name, so -1 becomes "None",
                             // as in Level8StoredNone.
                             return "Level" + std::to_string(info.param.level) + "Stored" +
                                    (info.param.stored < 0 ? std::string("None")
                                                           : std::to_string(info.param.stored));
                         });

TEST_F(RateTest, ConfirmingWithoutAStarCountsAsOneStarAndNeverAsksAgain) {
    UseStore();
    profile().SetLevelNumber(8);
    Rate* rate = Make();
    ASSERT_TRUE(rate->content->ActiveSelf());
    // No star was tapped, so this runs on the starting result, which must be handled as a low
    // rating.
    rate->OnRateClick();
    EXPECT_FALSE(rate->GetNode()->ActiveSelf());
    EXPECT_EQ(Prefs::GetInt(Rate::RATE_SHOWED_KEY, -1), 1);
    EXPECT_EQ(ToastShown(), "Thank for rating!");
    // The level is still 8, which leaves the stored flag as the reason for the hidden panel.
    EXPECT_FALSE(Make()->content->ActiveSelf()) << "the next level-8 attempt does not ask again";
}

TEST_F(RateTest, ATappedStarLightsItselfAndTheStarsBefore) {
    profile().SetLevelNumber(8);
    Rate* rate = Make();
    rate->OnStarClick(2);
    EXPECT_EQ(Lit(rate), "***..");
    // The result is the zero-based index, so the third star gives 2.
    EXPECT_EQ(rate->result, 2);
    // Tapping a lower star must also put out the ones after it, not just light its own.
    rate->OnStarClick(0);
    EXPECT_EQ(Lit(rate), "*....");
    rate->OnStarClick(4);
    EXPECT_EQ(Lit(rate), "*****");
}

// The index counts from zero: 0 to 2 stand for one to three stars and bring the thanks, 3 and 4 do
// not. The cases 2 and 3 sit on either side of that border.
struct StarsCase {
    int index;
    bool thanked;
};

class RateConfirm : public RateTest, public ::testing::WithParamInterface<StarsCase> {};

TEST_P(RateConfirm, ThanksOnlyALowRating) {
    UseStore();
    profile().SetLevelNumber(8);
    Rate* rate = Make();
    rate->OnStarClick(GetParam().index);
    rate->OnRateClick();
    EXPECT_FALSE(rate->GetNode()->ActiveSelf());
    EXPECT_EQ(Prefs::GetInt(Rate::RATE_SHOWED_KEY, -1), 1);
    EXPECT_EQ(ToastShown(), GetParam().thanked ? "Thank for rating!" : "");
}

INSTANTIATE_TEST_SUITE_P(Rate, RateConfirm,
                         ::testing::Values(StarsCase{0, true}, StarsCase{2, true}, StarsCase{3, false},
                                           StarsCase{4, false}),
                         [](const auto& info) { return std::to_string(info.param.index + 1) + "Stars"; });

}  // namespace
}  // namespace orrin::test

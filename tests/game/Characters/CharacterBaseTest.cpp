/*
 * Exercises a colleague's brain: how it gathers its parts and fires, picks the nearest burning
 * one, sweeps its aim around it and reacts to the start and end of the game. A test adds its fires
 * to the level first and builds the colleague afterwards, because the brain collects its targets
 * once, at set-up. Aiming begins only after OnStartGame, and the focus, the body's target and the
 * nozzle are then refreshed as frames run. So a test changes something, steps at least one frame
 * and only then checks the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Animation/Animator.h"
#include "CharacterScene.h"
#include "Core/Time.h"
#include "Gameplay/Character/CharacterBase.h"
#include "Gameplay/Character/CustomCharacter.h"
#include "Gameplay/WaterThrower/WaterThrower.h"
#include "Input/InputAction.h"
#include "Kits/RootMotionController.h"

namespace orrin::test {
namespace {

// A colleague at the origin of a level without a navigation mesh (it stays
// exactly where it is put): the brain and the body on the root, the nozzle
// and the animated model below.
class CharacterBaseTest : public CharacterTest {
protected:
    void SetUp() override { MakeLevel(false); }

    // The tree is built inactive and switched on last, so the brain's set-up finds the body,
    // nozzle and animator already in place. With `withBody` false, `body` stays null and must not
    // be used. The parent, the level by default, decides which targets the brain can find.
    void MakeColleague(bool withBody = true, Node* parent = nullptr) {
        colleague = MakeNode("Colleague", parent ? parent : level);
        colleague->SetActive(false);
        if (withBody) {
            body = colleague->AddComponent<CustomCharacter>();
            body->inputActions = "Input/PlayerInput";
        }
        nozzle = MakeNode("Nozzle", colleague);
        nozzle->SetLocalPosition({0, 1, 0.5f});
        nozzle->AddComponent<kestrel::WaterThrower>();
        Node* model = MakeNode("Model", colleague);
        animator = model->AddComponent<Animator>();
        animator->controller = "Animation/Firefighter";
        brain = colleague->AddComponent<CharacterBase>();
        colleague->SetActive(true);
    }

    Node* colleague = nullptr;
    Node* nozzle = nullptr;
    CustomCharacter* body = nullptr;
    Animator* animator = nullptr;
    CharacterBase* brain = nullptr;
};

TEST_F(CharacterBaseTest, SetUpFindsItsPartsAndTheActiveTargetsUnderItsParent) {
    FakeTarget* a = AddTarget("A", {0, 0, 5});
    FakeTarget* hidden = AddTarget("Hidden", {0, 0, 6});
    // Deactivated before the colleague exists, so set-up has to pass it over. "Elsewhere" is
    // active but lies outside the level node, so it has to be missed for its place in the tree. Of
    // the four targets only A is left.
    hidden->GetNode()->SetActive(false);
    Node* elsewhere = MakeNode("Elsewhere");
    elsewhere->AddComponent<FakeTarget>();
    MakeColleague();
    AddTarget("Late", {0, 0, 7});  // after set-up: never looked at

    EXPECT_TRUE(brain->Initialized());
    EXPECT_EQ(brain->GetCharacter(), body);
    EXPECT_EQ(brain->GetAnimator(), animator);
    EXPECT_EQ(brain->thrower.Get(), nozzle->GetComponent<kestrel::WaterThrower>());
    ASSERT_EQ(brain->Targets().size(), 1u);
    EXPECT_EQ(brain->Targets()[0].Get(), a);
    EXPECT_FALSE(brain->Active);
    EXPECT_EQ(brain->FocusTarget(), nullptr);
}

struct NearestCase {
    const char* name;
    std::vector<std::pair<Vec3, bool>> targets;  // position, burning
    int expected;                                // index into targets, -1 for none
};

class NearestTargetTest : public CharacterBaseTest, public ::testing::WithParamInterface<NearestCase> {};

// Targets are added in table order and before the colleague, so that index i of a case is also
// made[i]. The search is called directly and needs no started game; distances count from the
// colleague at the origin.
TEST_P(NearestTargetTest, PicksTheNearestBurningTargetWithinFifty) {
    const NearestCase& c = GetParam();
    std::vector<FakeTarget*> made;
    for (size_t i = 0; i < c.targets.size(); ++i)
        made.push_back(AddTarget("T" + std::to_string(i), c.targets[i].first, c.targets[i].second));
    MakeColleague();
    kestrel::ITarget* chosen = brain->GetNearestTarget(50);
    if (c.expected < 0)
        EXPECT_EQ(chosen, nullptr);
    else
        EXPECT_EQ(chosen, made[static_cast<size_t>(c.expected)]);
}

// The limit is inclusive: 50 away is accepted, 50.5 is not. In the tie all three lie 10 away, the
// middle one because 6 and 8 give the root of 36 + 64, and the first added wins. A search that
// replaced its best on an equal distance would return index 2 instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestTargetTest,
    ::testing::Values(
        NearestCase{"NoTargets", {}, -1}, NearestCase{"AllOut", {{{5, 0, 0}, false}, {{8, 0, 0}, false}}, -1},
        NearestCase{"NearestAt50_5IsNoneThoughOthersBurn", {{{70, 0, 0}, true}, {{50.5f, 0, 0}, true}}, -1},
        NearestCase{"ExactlyFiftyIsInReach", {{{0, 0, 50}, true}}, 0},
        NearestCase{
            "EqualDistancesPickTheEarlier", {{{-10, 0, 0}, true}, {{6, 0, 8}, true}, {{0, 0, 10}, true}}, 0},
        NearestCase{"ANearerLaterTargetWins", {{{0, 0, 20}, true}, {{0, 0, 5}, true}}, 1},
        NearestCase{"FiresThatAreOutAreSkipped", {{{0, 0, 3}, false}, {{0, 0, 12}, true}}, 1}),
    [](const ::testing::TestParamInfo<NearestCase>& info) { return std::string(info.param.name); });

TEST_F(CharacterBaseTest, NothingIsAimedAtUntilTheGameStarts) {
    FakeTarget* fire = AddTarget("Fire", {10, 0, 0});
    MakeColleague();
    // Taken after set-up, so the comparison shows that half a second of frames does not turn the
    // nozzle at all.
    const Vec3 before = nozzle->Forward();
    Frames(30);
    EXPECT_EQ(brain->FocusTarget(), nullptr);
    EXPECT_EQ(body->target.Get(), nullptr);
    ExpectVecNear(nozzle->Forward(), before, 1e-6f);

    brain->OnStartGame();
    Frame();
    EXPECT_EQ(brain->FocusTarget(), fire);
    EXPECT_EQ(body->target.Get(), fire->GetNode());
}

TEST_F(CharacterBaseTest, TheAimSweepsBetweenTheTwoSprayDirectionsAndTheNozzleFollows) {
    FakeTarget* fire = AddTarget("Fire", {10, 0, 0});
    MakeColleague();
    brain->OnStartGame();
    const Vec3 p = fire->Position();
    const Vec3 a = brain->noiseSprayDirectionA, span = brain->noiseSprayDirectionB - a;
    float lowest = 1, highest = 0;
    // Seeded at the opposite ends of the 0 to 1 range, so the first sample replaces both. The 240
    // frames, four seconds at 60 a second, give the sweep time to cover more than the 0.05 asked
    // for below.
    for (int i = 0; i < 240; ++i) {
        Frame();
        // On the segment from A to B around the fire, never beyond its ends.
        const Vec3 rel = brain->targetPosition - p - a;
        // Projects the aim onto the line from A to B: s is 0 at A, 1 at B and 0.5 halfway.
        // Checking s alone would accept an aim beside the line, so the third assertion measures
        // what remains after removing the part along it. This needs A and B to differ, or the
        // division is by zero.
        const float s = glm::dot(rel, span) / glm::dot(span, span);
        ASSERT_GE(s, -1e-4f) << "frame " << i;
        ASSERT_LE(s, 1 + 1e-4f) << "frame " << i;
        ASSERT_LT(glm::length(rel - span * s), 1e-4f) << "frame " << i;
        lowest = std::min(lowest, s);
        highest = std::max(highest, s);
    }
    EXPECT_GT(highest - lowest, 0.05f) << "the aim does not wander";
    // The nozzle points into the sweep, the body at the fire.
    const Vec3 toSweep = Math::Normalize(brain->targetPosition - nozzle->Position());
    // 0.98 allows the nozzle roughly 11 degrees of error against the moving aim; 0.99 allows the
    // body about 8 against the fire's direction, +x.
    EXPECT_GT(glm::dot(nozzle->Forward(), toSweep), 0.98f);
    EXPECT_GT(glm::dot(body->GetForwardVector(), Vec3(1, 0, 0)), 0.99f);
}

TEST_F(CharacterBaseTest, AllFiresOutLeavesNoFocusAndSnapsTheNozzleToTheCharactersForward) {
    FakeTarget* fire = AddTarget("Fire", {10, 0, 4});
    MakeColleague();
    body->rotationMode = RotationMode::None;  // the body keeps looking along +z
    brain->OnStartGame();
    Frames(60);
    ASSERT_EQ(brain->FocusTarget(), fire);
    // The nozzle must first be clearly off the body's forward, or the final check would pass
    // without any snap. A single frame then follows the fire going out, so a gradual turn back
    // would fail.
    ASSERT_LT(glm::dot(nozzle->Forward(), body->GetForwardVector()), 0.999f);

    fire->empty = true;
    Frame();
    EXPECT_EQ(brain->FocusTarget(), nullptr);
    EXPECT_EQ(body->target.Get(), nullptr);
    ExpectVecNear(nozzle->Forward(), body->GetForwardVector(), 1e-5f);
}

TEST_F(CharacterBaseTest, StartAndEndOfTheGame) {
    MakeColleague();
    // Disabled by hand first, so that finding it enabled afterwards proves the start of the game
    // did it.
    body->GetMovementInputAction()->Disable();
    brain->OnStartGame();
    EXPECT_TRUE(brain->Active);
    EXPECT_TRUE(body->GetMovementInputAction()->Enabled());

    // A value other than zero, so the reset at the end of the game can be told from a parameter
    // that was never touched.
    animator->SetFloat("Velocity", 0.8f);
    brain->OnEndGame();
    EXPECT_FALSE(brain->Active);
    EXPECT_TRUE(body->IsStandingStill());
    EXPECT_TRUE(animator->GetBool("Victory"));
    EXPECT_EQ(animator->GetFloat("Velocity"), 0.0f);
}

TEST_F(CharacterBaseTest, ValidateWithoutACharacterLogsNotContainsCharacter) {
    MakeColleague(false);
    brain->Validate();
    // The second count covers errors of every text, so neither set-up nor Validate may log another
    // one when the body is absent.
    EXPECT_EQ(log.Count("Not contains Character"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(CharacterBaseTest, ValidateGivesTheModelOneRootMotionController) {
    MakeColleague();
    brain->Validate();
    // The repeated call must find the controller added by the first instead of adding another.
    brain->Validate();
    EXPECT_EQ(animator->GetNode()->GetComponents<RootMotionController>().size(), 1u);
    EXPECT_FALSE(log.ContainsSubstring("Not contains Character"));
}

TEST_F(CharacterBaseTest, WithoutAParentTheColleagueLooksOnlyUnderItself) {
    Node* root = MakeNode("Loose");
    // This root is active from the start, so the brain may set itself up as soon as it is added.
    // The fire and the body therefore have to be there before it.
    Node* own = MakeNode("OwnFire", root);
    FakeTarget* t = own->AddComponent<FakeTarget>();
    root->AddComponent<CustomCharacter>();
    auto* loose = root->AddComponent<CharacterBase>();
    ASSERT_EQ(loose->Targets().size(), 1u);
    EXPECT_EQ(loose->Targets()[0].Get(), t);
    EXPECT_TRUE(log.ContainsSubstring("'Loose'"));
}

}  // namespace
}  // namespace orrin::test

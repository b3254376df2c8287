/*
 * Checks the blend from a camera's warm-up framing to its follow framing. A table drives the
 * weight function alone, with no world behind it. The fixture then puts a camera in a launched
 * level, and its test lets time pass, starts play and compares the camera's position relative to
 * the player with the two framings.
 */
#include <gtest/gtest.h>

#include "Gameplay/Scripts/FollowCamera.h"
#include "LevelFlowFixture.h"

namespace orrin::test {
namespace {

struct EaseRow {
    float t, easeTime, weight;
};

class CameraEase : public ::testing::TestWithParam<EaseRow> {};

TEST_P(CameraEase, EasesInAndOutOverTheEaseTime) {
    const EaseRow& r = GetParam();
    EXPECT_NEAR(FollowCamera::EaseWeight(r.t, r.easeTime), r.weight, 1e-5f) << r.t << " s of " << r.easeTime;
}

// Smoothstep: a quarter of the way in is 0.25² × (3 − 0.5) = 0.15625.
INSTANTIATE_TEST_SUITE_P(Times, CameraEase,
                         ::testing::Values(EaseRow{-1, 0.6f, 0}, EaseRow{0, 0.6f, 0}, EaseRow{0.15f, 0.6f, 0.15625f},
                                           EaseRow{0.3f, 0.6f, 0.5f}, EaseRow{0.45f, 0.6f, 0.84375f},
                                           EaseRow{0.6f, 0.6f, 1}, EaseRow{5, 0.6f, 1},
                                           // No ease time: straight to the follow.
                                           EaseRow{0.01f, 0, 1}));

// The fake level with a follow camera that keeps up at once, so where it
// stands is the framing alone.
class CameraEaseFlow : public LevelFlowTest {
public:
    void SetUp() override {
        Launch();
        world().BeginConstruction();
        Node* n = MakeNode("Camera");
        follow = n->AddComponent<FollowCamera>();
        follow->target = G()->player->GetNode();
        // The framings differ by (0, 3, -1), so at weight w the offset is (0, 5 + 3w, -5 - w); w =
        // 0.5 gives (0, 6.5, -5.5).
        follow->warmUpOffset = {0, 5, -5};
        follow->warmUpLookOffset = {0, 1, 2};
        follow->offset = {0, 8, -6};
        follow->lookOffset = {0, 0, 3};
        follow->sharpness = 1e4f;
        follow->easeTime = 0.6f;
        world().EndConstruction();
        // Runs after the fields are filled in, so the hooks see the target and both framings.
        world().RunCreationHooks(n);
        player = G()->player->GetNode();
        player->SetPosition({0, 0, 0});
    }
    Vec3 Offset() const { return follow->GetNode()->Position() - player->Position(); }

    FollowCamera* follow = nullptr;
    Node* player = nullptr;
};

TEST_F(CameraEaseFlow, HoldsTheWarmUpFramingThenEasesOutToTheFollowOnceAtPlay) {
    RunFor(1.0f);
    EXPECT_NEAR(glm::distance(Offset(), Vec3(0, 5, -5)), 0.0f, 1e-3f) << "warm-up framing until play";
    G()->Play();
    RunFor(0.3f);
    // The weight is read back, since the exact value after 0.3 s depends on frame stepping; the
    // halfway point would be 0.5.
    const float w = follow->Weight();
    EXPECT_GT(w, 0.3f);
    EXPECT_LT(w, 0.8f);
    EXPECT_NEAR(glm::distance(Offset(), Vec3(0, 5 + 3 * w, -5 - w)), 0.0f, 1e-2f) << "between the framings";
    // The firefighter runs meanwhile and the camera keeps on them.
    player->SetPosition({4, 0, 2});
    // Together 0.8 s since play began, past the 0.6 s ease, so the weight must stop at exactly 1.
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(follow->Weight(), 1.0f);
    EXPECT_NEAR(glm::distance(Offset(), Vec3(0, 8, -6)), 0.0f, 1e-2f) << "the follow framing";
    const Vec3 ahead = follow->GetNode()->Position() + follow->GetNode()->Forward();
    EXPECT_GT(ahead.z, follow->GetNode()->Position().z) << "still looking ahead";
}

}  // namespace
}  // namespace orrin::test

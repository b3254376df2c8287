/*
 * Steps a headless engine by fixed frames and checks what tweens have done to values, nodes and
 * callbacks after a known number of them. Since kDt is fixed, times turn into frame counts: 40
 * frames are 0.5 s. Tweens move as the fixture runs frames through Frame, Frames or RunFor, while
 * Tween handles and Tweens::Kill act on them in between or from inside a callback. The tests go
 * from loops and clocks over delays and kills to targets that are destroyed and handles that
 * outlive their tween.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Core/Component.h"
#include "Core/Time.h"
#include "Tween/TweenSystem.h"
#include "Tween/Tweens.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

constexpr float kDt = 0.0125f;  // 80 frames a second: 0.45 s is exactly 36 frames

class TweensTest : public HeadlessTest {};

// ---- loops ----

struct LoopSample {
    // Frames run since the tween was made, not since the sample before, so samples must be in
    // rising order.
    int frame;
    float value;
};

struct LoopCase {
    const char* name;
    LoopType type;
    std::vector<LoopSample> samples;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class TweenLoops : public HeadlessTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, FollowTheirShapeOverEveryLoop) {
    const LoopCase& c = GetParam();
    // Starts outside 0 to 1, so a tween that never calls back can't pass for one at 0.
    float value = -1;
    Tweens::Float(0, 1, 0.45f, [&](float v) { value = v; }).SetEase(Ease::Linear).SetLoops(-1, c.type);
    int frame = 0;
    for (const LoopSample& s : c.samples) {
        for (; frame < s.frame; ++frame) Frame(kDt);
        EXPECT_NEAR(value, s.value, 1e-4f) << "at " << frame * kDt << " s";
    }
}

// Yoyo at frame 45 is 45 / 36 = 1.25 loops, a quarter of the way back, so 0.75; at frame 69 it has
// 3 of 36 frames left, 1/12. Restart counts up again instead: 33 / 36 = 11/12 at frame 69, and at
// frame 36 it is already at 0, not 1.
INSTANTIATE_TEST_SUITE_P(
    Forever, TweenLoops,
    ::testing::Values(
        // 0.45 s out, 0.45 s back: at 0.9 s the value is back at its start.
        LoopCase{"BackAndForth",
                 LoopType::Yoyo,
                 {{9, 0.25f}, {36, 1.0f}, {45, 0.75f}, {63, 0.25f}, {69, 1.0f / 12}, {72, 0.0f}, {81, 0.25f}}},
        LoopCase{"Restart", LoopType::Restart, {{9, 0.25f}, {36, 0.0f}, {45, 0.25f}, {69, 11.0f / 12}, {72, 0.0f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// An even count of Yoyo loops ends at the start value, an odd one at the far end. One frame before
// 36 * loops the tween must still be active; the 40 frames after the end show that completion is
// not repeated.
TEST_F(TweensTest, FiniteLoopsCompleteOnceWhereTheLastLoopEnds) {
    struct Case {
        LoopType type;
        int loops;
        float end;
    } cases[] = {{LoopType::Yoyo, 2, 0.0f}, {LoopType::Yoyo, 3, 1.0f}, {LoopType::Restart, 3, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        float value = -1;
        int completions = 0;
        Tween t = Tweens::Float(0, 1, 0.45f, [&](float v) { value = v; })
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completions; });
        Frames(36 * c.loops - 1, kDt);
        EXPECT_TRUE(t.IsActive());
        EXPECT_EQ(completions, 0);
        Frames(1, kDt);
        EXPECT_NEAR(value, c.end, 1e-5f);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.IsActive());
        Frames(40, kDt);
        EXPECT_EQ(completions, 1);
    }
}

// ---- clocks ----

TEST_F(TweensTest, UnscaledDelayedCallFiresWhileTheGameClockIsStopped) {
    // With the scale at 0 only unscaled time moves. The first call passes no flag and still fires,
    // so DelayedCall is unscaled by default, unlike Tweens::Float in the next test.
    Time::timeScale = 0;
    int unscaledCalls = 0, gameCalls = 0;
    Tweens::DelayedCall(5, [&] { ++unscaledCalls; });
    Tweens::DelayedCall(5, [&] { ++gameCalls; }, /*unscaled=*/false);
    Frames(399, kDt);  // 4.9875 s of real time
    EXPECT_EQ(unscaledCalls, 0);
    Frame(kDt);
    EXPECT_EQ(unscaledCalls, 1);
    EXPECT_EQ(gameCalls, 0);
    EXPECT_EQ(Time::time, 0.0f);
    Frames(400, kDt);
    EXPECT_EQ(unscaledCalls, 1);
    EXPECT_EQ(gameCalls, 0);
}

TEST_F(TweensTest, GameTimeTweensFollowTheTimeScaleAndUnscaledOnesDoNot) {
    Time::timeScale = 0.5f;
    float game = 0, unscaled = 0;
    Tweens::Float(0, 1, 1, [&](float v) { game = v; }).SetEase(Ease::Linear);
    Tweens::Float(0, 1, 1, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaled();
    Frames(40, kDt);  // 0.5 s of real time
    EXPECT_NEAR(game, 0.25f, 1e-4f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
}

// A tween asked for during a frame's updates starts counting on the next frame,
// as routine waits do, so "1 s later" never includes the frame that asked.
struct Starter : Behaviour {
    int calls = 0;
    // Keeps the request to one; without it every frame would add a call.
    bool asked = false;
    void OnUpdate() override {
        if (asked) return;
        asked = true;
        Tweens::DelayedCall(0.5f, [this] { ++calls; });
    }
};

TEST_F(TweensTest, TimeCountsFromTheFrameAfterTheRequest) {
    auto* starter = MakeNode("Starter")->AddComponent<Starter>();
    Frame(kDt);  // asks
    Frames(39, kDt);
    EXPECT_EQ(starter->calls, 0);
    Frame(kDt);  // 40 frames = 0.5 s after the asking frame
    EXPECT_EQ(starter->calls, 1);
}

// ---- delays and start values ----

TEST_F(TweensTest, ADelayedTweenStartsFromTheValueAtTheEndOfItsDelay) {
    // A pop-up grows for 0.3 s; a second tween, asked for at the same moment,
    // shrinks it after 3 s and must shrink from the grown size.
    Node* popup = MakeNode("Surprise");
    popup->SetLocalScale(Vec3(0));
    Tweens::Scale(popup, 1, 0.3f);
    // Requested while the scale is 0. Had the start been read here, the shrink would run from 0 to
    // 0; read after 3 s, it runs from 1.
    Tweens::Scale(popup, 0, 0.3f).SetDelay(3);
    RunFor(0.3f, kDt);
    EXPECT_NEAR(popup->LocalScale().x, 1, 1e-5f);
    // At 3.15 s the shrink is half done. OutQuad gives 0.75 there, so 0.25 of the size is left.
    RunFor(2.7f + 0.15f, kDt);
    EXPECT_NEAR(popup->LocalScale().y, 1 - EaseValue(Ease::OutQuad, 0.5f), 1e-3f);
    RunFor(0.15f, kDt);
    EXPECT_NEAR(popup->LocalScale().z, 0, 1e-5f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweensTest, NodeTweensReachTheirEndValues) {
    Node* parent = MakeNode("Parent");
    parent->SetLocalPosition(Vec3(10, 0, 0));
    Node* child = MakeNode("Child", parent);
    Node* other = MakeNode("Other", parent);
    Tweens::LocalMove(child, Vec3(1, 2, 3), 0.2f);
    // The parent sits at x = 10, so world x 1 means local x -9.
    Tweens::Move(other, Vec3(1, 2, 3), 0.2f);  // world position
    Tweens::Scale(child, Vec3(2, 3, 4), 0.2f).SetEase(Ease::InOutBack);
    RunFor(0.25f, kDt);
    EXPECT_NEAR(glm::distance(child->LocalPosition(), Vec3(1, 2, 3)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(other->Position(), Vec3(1, 2, 3)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(other->LocalPosition(), Vec3(-9, 2, 3)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(child->LocalScale(), Vec3(2, 3, 4)), 0, 1e-5f);
}

// ---- killing ----

TEST_F(TweensTest, KillingWithoutCompletingSkipsTheCompletion) {
    struct Case {
        bool complete;
        float value;
        int completions;
    } cases[] = {{false, 0.5f, 0}, {true, 1.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete);
        float value = 0;
        int completions = 0;
        Tween t = Tweens::Float(0, 1, 1, [&](float v) { value = v; })
                      .SetEase(Ease::Linear)
                      .OnComplete([&] { ++completions; });
        Frames(40, kDt);
        // At 40 frames the value is 0.5. Kill(false) leaves it there; Kill(true) takes it to 1 and
        // runs OnComplete once.
        t.Kill(c.complete);
        EXPECT_FALSE(t.IsActive());
        Frames(80, kDt);
        EXPECT_NEAR(value, c.value, 1e-4f);
        EXPECT_EQ(completions, c.completions);
    }
}

TEST_F(TweensTest, KillingATargetStopsEveryTweenOfItAndNoOther) {
    Node* a = MakeNode("A");
    Node* b = MakeNode("B");
    int aDone = 0, bDone = 0;
    Tweens::Scale(a, 2, 1).OnComplete([&] { ++aDone; });
    Tweens::LocalMove(a, Vec3(5), 1).OnComplete([&] { ++aDone; });
    // A delayed call animates no node; SetTarget ties it to a, which makes it the third tween that
    // Kill(a) counts.
    Tweens::DelayedCall(0.5f, [&] { ++aDone; }).SetTarget(a);
    Tweens::Scale(b, 2, 1).OnComplete([&] { ++bDone; });
    Frames(10, kDt);
    const Vec3 scaleAtKill = a->LocalScale();
    EXPECT_EQ(Tweens::Kill(a), 3);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(Tweens::IsTweening(b));
    RunFor(1.5f, kDt);
    EXPECT_EQ(a->LocalScale(), scaleAtKill);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
}

TEST_F(TweensTest, KillingALoopForeverWithCompletionJustStopsIt) {
    int completions = 0;
    // A loop without end has no last value to go to, so even Kill(true) must not report
    // completion.
    Tween t = Tweens::Float(0, 1, 0.35f, [](float) {}).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Frames(5, kDt);
    t.Kill(true);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 0);
}

// A fill step that reaches the top stops itself from inside its own update and
// starts the next tween.
TEST_F(TweensTest, ACallbackMayKillItsOwnTweenAndStartAnother) {
    // The handles are declared first because the callback captures them by reference and uses them
    // in later frames, after the assignment.
    Tween fill;
    Tween drain;
    float meter = 0;
    int fillCompletions = 0;
    fill = Tweens::Float(0, 1, 0.5f, [&](float v) { meter = v; })
               .OnUpdate([&] {
                   // With the default OutQuad the meter passes 0.95 in frame 32: 0.4 s of 0.5 s is
                   // 0.8, and 1 - 0.2 * 0.2 = 0.96.
                   if (meter < 0.95f) return;
                   meter = 1;
                   // Kill returns into the callback of the very tween it stopped, which goes on
                   // using its captures, so it must not destroy the callback while that is
                   // running.
                   fill.Kill();
                   drain = Tweens::Float(1, 0, 1, [&](float v) { meter = v; }).SetEase(Ease::Linear);
               })
               .OnComplete([&] { ++fillCompletions; });
    RunFor(0.5f, kDt);
    EXPECT_FALSE(fill.IsActive());
    EXPECT_TRUE(drain.IsActive());
    EXPECT_EQ(fillCompletions, 0);
    RunFor(1.1f, kDt);
    EXPECT_NEAR(meter, 0, 1e-5f);
    EXPECT_FALSE(drain.IsActive());
}

// ---- destroyed targets ----

struct Controller : Behaviour {};

TEST_F(TweensTest, ATweenOnADestroyedTargetEndsWithNoCall) {
    struct Case {
        const char* name;
        bool destroyDuringUpdate;  // destroyed earlier in the same frame as the tween's step
    } cases[] = {{"between frames", false}, {"same frame", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* dot = MakeNode("Dot");
        auto* controller = MakeNode("Gameplay")->AddComponent<Controller>();
        int updates = 0, completions = 0, revealed = 0;
        Tweens::Scale(dot, 1.1f, 0.35f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; });
        // The target is a component here, and destroying its node must end the call too.
        Tweens::DelayedCall(0.2f, [&] { ++revealed; }).SetTarget(controller);
        Frames(4, kDt);
        const int updatesBefore = updates;
        if (c.destroyDuringUpdate) {
            struct Destroyer : Behaviour {
                Ref<Node> a, b;
                void OnUpdate() override {
                    // OnUpdate runs again on each later frame, hence the checks that the refs
                    // still hold something.
                    if (a) Destroy(a.Get());
                    if (b) Destroy(b.Get());
                }
            };
            auto* d = MakeNode("Destroyer")->AddComponent<Destroyer>();
            d->a.Reset(dot);
            d->b.Reset(controller->GetNode());
        } else {
            Destroy(dot);
            Destroy(controller->GetNode());
        }
        // These 0.75 s go well past the 0.35 s and 0.2 s at which the two tweens would have
        // finished.
        Frames(60, kDt);
        EXPECT_EQ(updates, updatesBefore);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(revealed, 0);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
        if (Node* d = World::Get().FindNode("Destroyer")) Destroy(d);
        Frame(kDt);
    }
}

// ---- opacity ----

// Stands for the UI's opacity groups: anything with GetAlpha/SetAlpha fades.
struct Group : Component {
    float alpha = 1;
    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
};

TEST_F(TweensTest, FadingAGroupAndRestartingItMidway) {
    Node* panel = MakeNode("LoadingPanel");
    auto* group = panel->AddComponent<Group>();
    // hide: fade out, then switch off
    Tweens::Fade(*group, 0, 0.2f).OnComplete([panel] { panel->SetActive(false); });
    Frames(8, kDt);  // half way
    EXPECT_GT(group->alpha, 0);
    EXPECT_LT(group->alpha, 1);
    // show again: stop the fade without completing it, full opacity
    EXPECT_EQ(Tweens::Kill(group), 1);
    group->SetAlpha(1);
    // If the fade or its completion were still alive, these 40 frames would turn the alpha down
    // and switch the panel off.
    Frames(40, kDt);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_TRUE(panel->ActiveSelf());
    // hide to the end this time
    Tweens::Fade(*group, 0, 0.2f).OnComplete([panel] { panel->SetActive(false); });
    Frames(16, kDt);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(panel->ActiveSelf());
}

// ---- handles ----

TEST_F(TweensTest, AHandleFromAnEarlierEngineNeverReachesANewTween) {
    // Class-wide handles (the fever meter's) outlive a test's engine.
    Tween old = Tweens::Float(0, 1, 10, [](float) {});
    engine.reset();
    engine = std::make_unique<Engine>();
    float value = 0;
    Tween fresh = Tweens::Float(0, 1, 1, [&](float v) { value = v; });
    EXPECT_FALSE(old.IsActive());
    // If these calls reached the fresh tween, Kill would stop it, or the delay of 5 s would keep
    // it from arriving at 1 within the second below.
    old.Kill();
    old.SetDelay(5);
    EXPECT_TRUE(fresh.IsActive());
    RunFor(1, kDt);
    EXPECT_EQ(value, 1);
}

TEST_F(TweensTest, AFinishedTweensSlotIsReusedWithoutWakingItsOldHandle) {
    Tween first = Tweens::Float(0, 1, 0.1f, [](float) {});
    RunFor(0.2f, kDt);
    EXPECT_FALSE(first.IsActive());
    Tween second = Tweens::Float(0, 1, 1, [](float) {});
    // A handle that named only the slot would now stop the second tween, so the slot alone is not
    // enough to identify a tween.
    first.Kill();
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
}

}  // namespace
}  // namespace orrin::test

/*
 * Drives an Animator frame by frame in a headless engine and checks the states, parameter values,
 * node poses, event calls and log lines that result. Most tests share one small character
 * controller, parsed from JSON in the fixture, and steer it by setting parameters. They then run a
 * frame or a stretch of time before looking at the state, since transitions are taken as a frame
 * runs. The event tests build their own nodes and count the calls that arrive by method name.
 * Expected times and heights are worked out from the lengths and amplitudes in the JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Animation/Animator.h"
#include "Animation/AnimatorController.h"
#include "Core/Time.h"
#include "Core/TypeRegistry.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// The tests below rely on these numbers, so changing a length, amplitude or duration means
// reworking their expected values. States without a "loop" entry repeat; Wave plays once and
// leaves through its exit time. Conditions on the bool and the trigger need no "op" or "value". No
// transition leads out of Victory, so a test that wants to leave it has to call Play.
const char* kCharacter = R"({
  "parameters": [
    {"name": "Velocity", "type": "float"},
    {"name": "Victory", "type": "bool"},
    {"name": "play", "type": "trigger"},
    {"name": "Level", "type": "int"}
  ],
  "layers": [
    {"name": "Base", "default": "Idle",
     "states": [
       {"name": "Idle", "length": 2, "motions": [{"node": "Body", "kind": "breathe", "amplitude": 0.1}]},
       {"name": "Walk", "length": 0.5, "motions": [{"node": "Body", "kind": "bob", "amplitude": 0.2}]},
       {"name": "Victory", "length": 0.6, "motions": [{"node": "Body", "kind": "jump", "amplitude": 1}]},
       {"name": "Wave", "length": 0.4, "loop": false}
     ],
     "transitions": [
       {"from": "*", "to": "Victory", "duration": 0, "conditions": [{"parameter": "Victory"}]},
       {"from": "Idle", "to": "Walk", "duration": 0, "conditions": [{"parameter": "Velocity", "op": ">", "value": 0.1}]},
       {"from": "Walk", "to": "Idle", "duration": 0.2, "conditions": [{"parameter": "Velocity", "op": "<", "value": 0.1}]},
       {"from": "Idle", "to": "Wave", "duration": 0, "conditions": [{"parameter": "play"}]},
       {"from": "Wave", "to": "Idle", "duration": 0, "exitTime": 1}
     ]},
    {"name": "Face", "default": "Blink",
     "states": [{"name": "Blink", "length": 4}]}
  ]
})";

class AnimatorTest : public HeadlessTest {
protected:
    // Body rests at height 1, set before the Animator is added, and motions add to that rest: a
    // jump of amplitude 1 peaks at y = 2. The node's name has to match the "node" entries in the
    // JSON.
    AnimatorTest() {
        root = MakeNode("Player");
        body = MakeNode("Body", root);
        body->SetLocalPosition(Vec3(0, 1, 0));
        animator = root->AddComponent<Animator>();
        animator->SetController(AnimatorController::Parse(kCharacter, "Character.json"));
    }
    // Plain pointers that this fixture does not delete.
    Node* root;
    Node* body;
    Animator* animator;
};

// ---- damping ----

struct DampCase {
    float dampTime;
    float dt;
};

// GoogleTest finds this by argument type and uses it to show the parameters of a failing case in
// words instead of raw bytes.
void PrintTo(const DampCase& c, std::ostream* os) { *os << "damp " << c.dampTime << " s, frame " << c.dt << " s"; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from the fixture.
class AnimatorDamping : public AnimatorTest, public ::testing::WithParamInterface<DampCase> {};

TEST_P(AnimatorDamping, ReachesWithinOnePercentAfterFiveDampingTimes) {
    const auto [dampTime, dt] = GetParam();
    animator->SetFloat("Velocity", 0);
    // Rounded because the float quotient can land just under a whole number, and truncation would
    // then lose a frame. 0.1 s at 30 frames a second gives 3 steps, 0.5 s at 60 gives 30.
    const int oneTau = static_cast<int>(std::lround(dampTime / dt));
    for (int i = 0; i < oneTau; ++i) animator->SetFloat("Velocity", 1, dampTime, dt);
    // After one damping time it is well on its way but far from there: no jump.
    EXPECT_GT(animator->GetFloat("Velocity"), 0.55f);
    EXPECT_LT(animator->GetFloat("Velocity"), 0.70f);
    // Carries on from the steps already made, so the total is five damping times: 15 steps in the
    // 30 frames a second case.
    for (int i = oneTau; i < 5 * oneTau; ++i) animator->SetFloat("Velocity", 1, dampTime, dt);
    EXPECT_GE(animator->GetFloat("Velocity"), 0.99f);
    EXPECT_LE(animator->GetFloat("Velocity"), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, AnimatorDamping,
                         ::testing::Values(DampCase{0.1f, 1.0f / 30}, DampCase{0.1f, 1.0f / 60},
                                           DampCase{0.1f, 1.0f / 200}, DampCase{0.5f, 1.0f / 60}));

// The two zero cases differ: a damping time of 0 takes the target at once, while a frame time of 0
// keeps the old value, here 0.4 although the target is 1.
TEST_F(AnimatorTest, DampingWithoutTimeSetsAtOnceAndAStoppedFrameChangesNothing) {
    animator->SetFloat("Velocity", 0.4f, 0, 1.0f / 60);
    EXPECT_EQ(animator->GetFloat("Velocity"), 0.4f);
    animator->SetFloat("Velocity", 1, 0.1f, 0);
    EXPECT_EQ(animator->GetFloat("Velocity"), 0.4f);
}

// ---- parameters ----

TEST_F(AnimatorTest, AMissingOrMistypedParameterWarnsOnceAndChangesNothing) {
    // Thirty rounds of the same two mistakes, with frames between them, must still leave just one
    // line per mistake in the log.
    for (int i = 0; i < 30; ++i) {
        animator->SetFloat("Speed", 1);  // not declared
        animator->SetBool("Velocity", true);  // declared as a float
        Frame();
    }
    EXPECT_EQ(log.Count("Animator on 'Player': parameter 'Speed' does not exist"), 1);
    EXPECT_EQ(log.Count("Animator on 'Player': parameter 'Velocity' is a float, not a bool"), 1);
    EXPECT_EQ(animator->GetFloat("Velocity"), 0);
    // Reading an undeclared parameter gives the type's zero value.
    EXPECT_FALSE(animator->GetBool("Speed"));
}

TEST_F(AnimatorTest, ParametersKeepTheirTypes) {
    animator->SetInteger("Level", 7);
    animator->SetBool("Victory", true);
    EXPECT_EQ(animator->GetInteger("Level"), 7);
    EXPECT_TRUE(animator->GetBool("Victory"));
    EXPECT_TRUE(animator->HasParameter("play"));
    // Parameter names are case-sensitive.
    EXPECT_FALSE(animator->HasParameter("Play"));
}

// ---- states and transitions ----

TEST_F(AnimatorTest, TransitionsFollowTheParameters) {
    Frame();
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Idle"));
    animator->SetFloat("Velocity", 0.5f);
    Frame();
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Walk"));
    animator->SetFloat("Velocity", 0);
    // The state being entered counts as current as soon as the fade starts, so Idle is reported
    // while the transition is still running.
    Frame();
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(animator->IsInTransition(0));
    // 0.25 s outlasts the 0.2 s fade.
    RunFor(0.25f);
    EXPECT_FALSE(animator->IsInTransition(0));
    // From any state; and staying there although the condition still holds.
    animator->SetBool("Victory", true);
    Frame();
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Victory"));
    // One second in a state 0.6 s long is a normalised time of about 1.67. Entering Victory again
    // on each frame would keep resetting it and fail the check for 1.5.
    RunFor(1);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Victory"));
    EXPECT_GT(animator->GetCurrentStateInfo(0).normalizedTime, 1.5f);
}

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsUsedUp) {
    Frame();
    animator->SetTrigger("play");
    Frame();
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Wave"));
    RunFor(0.45f);  // Wave plays once (0.4 s) and goes back
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Idle"));
    // The way from Idle to Wave is open again by now, so staying in Idle shows that the trigger
    // was cleared when it fired.
    RunFor(1);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, EveryLayerKeepsItsOwnStateAndNormalisedTime) {
    // After 1 s, Idle (2 s long) is half through and Blink (4 s long) a quarter. The small step
    // keeps the rounding within the tolerance.
    RunFor(1, 0.01f);
    const AnimatorStateInfo base = animator->GetCurrentStateInfo(0);
    const AnimatorStateInfo face = animator->GetCurrentStateInfo(1);
    EXPECT_EQ(base.name, "Idle");
    EXPECT_NEAR(base.normalizedTime, 0.5f, 0.01f);
    EXPECT_EQ(face.name, "Blink");
    EXPECT_NEAR(face.normalizedTime, 0.25f, 0.01f);
    // A looping state's normalised time goes on past 1; its fraction is the loop's progress.
    RunFor(2, 0.01f);
    EXPECT_NEAR(animator->GetCurrentStateInfo(0).normalizedTime, 1.5f, 0.01f);
    // A layer index past the end gives an empty info rather than an error.
    EXPECT_TRUE(animator->GetCurrentStateInfo(5).name.empty());
}

TEST_F(AnimatorTest, GameTimeStopsWithTheClockUnscaledDoesNot) {
    Time::timeScale = 0;
    Frames(30);
    EXPECT_EQ(animator->GetCurrentStateInfo(0).normalizedTime, 0);
    // Only the 60 frames from here on count: 1 s of a 2 s state is 0.5. Had the 30 stopped frames
    // been saved up, the result would be 0.75.
    animator->unscaledTime = true;
    Frames(60);
    EXPECT_NEAR(animator->GetCurrentStateInfo(0).normalizedTime, 0.5f, 0.01f);
}

// ---- motion ----

TEST_F(AnimatorTest, StatesMoveTheirNodeAndLeaveItAtRestWhenTheyEnd) {
    animator->SetBool("Victory", true);
    // The frame takes the transition and also advances the new state by its full 0.3 s, half of
    // Victory's 0.6 s.
    Frames(1, 0.3f);  // half a jump: the top
    EXPECT_NEAR(body->LocalPosition().y, 1 + 1, 1e-4f);
    // Idle breathes in scale only; the jump's height blends out over the cross-fade.
    animator->SetBool("Victory", false);
    animator->Play("Idle");
    Frame(0.1f);
    EXPECT_NEAR(body->LocalPosition().y, 1, 1e-5f);
    // A scale away from 1 shows that Idle is really driving the node, not just that the jump has
    // stopped.
    EXPECT_NE(body->LocalScale().y, 1);
}

TEST_F(AnimatorTest, ACrossFadeBlendsTheTwoStates) {
    animator->SetFloat("Velocity", 1);
    Frame(0.125f);  // Walk, a quarter stride in: the bob is at its height
    ASSERT_TRUE(animator->GetCurrentStateInfo(0).IsName("Walk"));
    EXPECT_NEAR(body->LocalPosition().y, 1.2f, 1e-4f);
    animator->SetFloat("Velocity", 0);
    // Walk is now at 0.225 of 0.5 s, where the bob is 0.2 * |sin(162°)|, about 0.062. At half
    // weight Body stands at about 1.031.
    Frame(0.1f);  // half the 0.2 s fade back to Idle
    EXPECT_TRUE(animator->IsInTransition(0));
    // Walk goes on under the fade (0.225 s in) at half weight; Idle moves no position.
    const float walkBob = 0.2f * std::fabs(std::sin(6.2831853f * 0.225f / 0.5f));
    EXPECT_NEAR(body->LocalPosition().y, 1 + 0.5f * walkBob, 1e-4f);
}

// ---- events ----

struct NoticePanel : Behaviour {
    int completes = 0;
    void OnShowComplete() { ++completes; }
    // Events name their method as text, so a method must be described here under that name to be
    // callable from a controller file.
    static void Describe(TypeBuilder<NoticePanel>& b) { b.Method("OnShowComplete", &NoticePanel::OnShowComplete); }
};

TEST_F(AnimatorTest, AStateEventCallsTheMethodOnTheAnimatorsNode) {
    TypeRegistry::Global().Register<NoticePanel>("TestNoticePanel");
    Node* notice = MakeNode("Notice");
    notice->SetActive(false);  // as a scene file builds it: fields first, hooks on activation
    auto* panel = notice->AddComponent<NoticePanel>();
    auto* a = notice->AddComponent<Animator>();
    // Only the path is set here; the controller itself is there once the node becomes active.
    a->controller = "Animation/MissionNotice";
    notice->SetActive(true);
    ASSERT_NE(a->Controller(), nullptr);
    RunFor(1);
    EXPECT_EQ(notice->LocalScale(), Vec3(0));  // hidden until shown
    a->SetTrigger("show");
    RunFor(1);
    EXPECT_NEAR(notice->LocalScale().x, 1, 1e-4f);
    // Half way through the show the event must not have fired yet.
    EXPECT_EQ(panel->completes, 0);
    RunFor(1.4f);  // the rest of the 2 s show, then 0.3 s of hiding
    EXPECT_EQ(panel->completes, 1);
    // Three more seconds show that the event does not repeat after the notice has hidden.
    RunFor(3);
    EXPECT_EQ(panel->completes, 1);
    EXPECT_EQ(notice->LocalScale(), Vec3(0));
}

// Keeps each argument in the order of arrival, so a test can check both the values and the
// sequence.
struct Counter : Behaviour {
    std::vector<int> counts;
    std::vector<float> amounts;
    void Count(int n) { counts.push_back(n); }
    void Amount(float f) { amounts.push_back(f); }
    static void Describe(TypeBuilder<Counter>& b) {
        b.Method("Count", &Counter::Count);
        b.Method("Amount", &Counter::Amount);
    }
};

// Event arguments come straight from the controller file: a number the
// method's type cannot hold arrives as 0 rather than through an overflowing cast.
TEST_F(AnimatorTest, AnEventArgumentOutOfTheMethodsRangeArrivesAsZero) {
    // The registry is global and outlives the test, so the type may already be there when the
    // tests are repeated in one process.
    if (!TypeRegistry::Global().Find("TestCounter")) TypeRegistry::Global().Register<Counter>("TestCounter");
    Node* n = MakeNode("Counting");
    auto* counter = n->AddComponent<Counter>();
    auto* a = n->AddComponent<Animator>();
    // 1e300 fits neither int nor float, and 5000000000 is above the largest 32-bit int,
    // 2147483647. The 7 and the 0.5 show that ordinary arguments still pass unchanged. The layer
    // names no default, so its only state starts.
    a->SetController(AnimatorController::Parse(R"({"parameters": [], "layers": [{"name": "Base", "states": [
        {"name": "Once", "length": 1, "loop": false, "events": [
          {"time": 0.1, "method": "Count", "argument": 1e300}, {"time": 0.2, "method": "Count", "argument": 5000000000},
          {"time": 0.3, "method": "Count", "argument": 7}, {"time": 0.4, "method": "Amount", "argument": 0.5},
          {"time": 0.5, "method": "Amount", "argument": 1e300}]}]}]})",
                                               "Counting.json"));
    // Runs past the 1 s length; as the state does not loop, each event fires once.
    RunFor(1.5f);
    EXPECT_EQ(counter->counts, (std::vector<int>{0, 0, 7}));
    EXPECT_EQ(counter->amounts, (std::vector<float>{0.5f, 0.0f}));
}

}  // namespace
}  // namespace orrin::test

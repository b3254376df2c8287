/*
 * Checks that animator controllers are read from JSON, and that a faulty one costs only its faulty
 * part. The broken cases go through Parse with a made-up file name, then compare the single logged
 * error and count the parameters and transitions that survived. The later tests read a well-formed
 * text, look up a name that has no file, and load the controllers the game ships to confirm that
 * the expected parameter and state names exist. Log checks rely on the capture that the headless
 * fixture provides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Animation/AnimatorController.h"
#include "Core/Log.h"
#include "Scene/Resources.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

class AnimatorControllerTest : public HeadlessTest {};

// A controller text with one fault, the error it must log, and how much of it must still be
// usable.
struct BrokenCase {
    const char* name;
    const char* text;
    const char* logLine;  // the one error line expected
    // what still loads
    int parameters;
    // Counted in the first layer only.
    int transitions;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

// HeadlessTest is the test base here, so the parameter is added through the interface class alone.
class BrokenControllers : public HeadlessTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenControllers, LogOneLineNamingTheFileAndKeepTheRest) {
    const BrokenCase& c = GetParam();
    auto controller = AnimatorController::Parse(c.text, "Animation/Broken.json");
    // Even text that is not JSON gives a controller object, just an empty one. This differs from
    // loading a name that has no file, which gives null.
    ASSERT_NE(controller, nullptr);
    const auto errors = log.Count(LogLevel::Error);
    EXPECT_EQ(errors, 1);
    // logLine may be just a part of the entry, so most cases leave out the file name; the loop
    // below checks that prefix separately.
    EXPECT_TRUE(log.ContainsSubstring(c.logLine)) << "log lacks: " << c.logLine;
    for (const LogEntry& e : log.Entries())
        if (e.level == LogLevel::Error) {
            // Searching backwards from position 0 can match only at the very start, so a result of
            // 0 means the text begins with the file name.
            EXPECT_EQ(e.text.rfind("Animation/Broken.json: ", 0), 0u) << e.text;
        }
    EXPECT_EQ(static_cast<int>(controller->parameters.size()), c.parameters);
    // Text that is not JSON leaves no layers at all, and indexing the first one would then be out
    // of bounds.
    const int transitions =
        controller->layers.empty() ? 0 : static_cast<int>(controller->layers[0].transitions.size());
    EXPECT_EQ(transitions, c.transitions);
}

// Builds the "layers" member by joining adjacent string literals, so the argument must be a
// literal too, and may be empty. It leaves the outer braces to the caller, which is why the cases
// end with a closing brace of their own. Idle and Run are its only states, which makes "Walk" an
// unknown one.
#define LAYER(transitions)                                                                              \
    R"("layers": [{"name": "Base", "default": "Idle", "states": [{"name": "Idle"}, {"name": "Run"}], )" \
    R"("transitions": [)" transitions R"(]}])"

// The counts show how far each fault reaches. A transition with an unknown state, an unknown
// parameter or an unfitting op is dropped whole: in MissingParameter the one using Speed goes and
// the one using Velocity stays, leaving 1. An unknown key costs nothing but the log line, so
// TypoInAKey keeps its transition. 1e400 is above the double limit of about 1.8e308 and rejects
// the whole text, while 1e39 is above only the float limit of about 3.4e38, so its parameter still
// loads.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenControllers,
    ::testing::Values(
        BrokenCase{"NotJson", R"({"parameters": [)", "Animation/Broken.json: not valid JSON", 0, 0},
        BrokenCase{
            "MissingParameter",
            R"({"parameters": [{"name": "Velocity", "type": "float"}], )" LAYER(
                R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "op": ">", "value": 1}]},
                          {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Velocity", "op": "<", "value": 1}]})") "}",
            "/layers/0/transitions/0/conditions/0/parameter: no parameter 'Speed'", 1, 1},
        BrokenCase{"MissingState",
                   R"({"parameters": [], )" LAYER(
                       R"({"from": "Idle", "to": "Walk"}, {"from": "Run", "to": "Idle"})") "}",
                   "/layers/0/transitions/0/to: no state 'Walk'", 0, 1},
        BrokenCase{
            "UnknownParameterType",
            R"({"parameters": [{"name": "a", "type": "double"}, {"name": "b", "type": "bool"}], )" LAYER(
                "") "}",
            "/parameters/0/type: unknown parameter type 'double'", 1, 0},
        BrokenCase{"TypoInAKey",
                   R"({"parameters": [{"name": "b", "type": "bool"}], )" LAYER(
                       R"({"from": "Idle", "to": "Run", "condition": [{"parameter": "b"}]})") "}",
                   "/layers/0/transitions/0/condition: unknown key", 1, 1},
        BrokenCase{
            "OpOfTheWrongKind",
            R"({"parameters": [{"name": "go", "type": "trigger"}], )" LAYER(
                R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "go", "op": ">", "value": 1}]})") "}",
            "/layers/0/transitions/0/conditions/0/op: op '>' does not apply to parameter 'go'", 1, 0},
        // Beyond a double: the text itself is refused, and nothing is thrown.
        BrokenCase{"NumberBeyondADouble",
                   R"({"parameters": [{"name": "b", "type": "bool"}], )" LAYER(
                       R"({"from": "Idle", "to": "Run"})") R"(, "x": [{"length": 1e400}]})",
                   "Animation/Broken.json: not valid JSON", 0, 0},
        // Beyond a float: that value is refused, the state keeps its default.
        BrokenCase{"NumberBeyondAFloat",
                   R"({"parameters": [{"name": "s", "type": "float", "default": 1e39}], )" LAYER(
                       R"({"from": "Idle", "to": "Run"})") "}",
                   "/parameters/0/default: expected a number from", 1, 1},
        BrokenCase{"ClipThatIsNotAName",
                   R"({"parameters": [], "layers": [{"states": [{"name": "Idle", "clip": 3}]}]})",
                   "/layers/0/states/0/clip: expected a string", 0, 0},
        BrokenCase{"MaskOfNumbers",
                   R"({"parameters": [], "layers": [{"mask": ["Spine", 2], "states": [{"name": "Idle"}]}]})",
                   "/layers/0/mask/1: expected a joint name", 0, 0},
        BrokenCase{"WeightAboveOne",
                   R"({"parameters": [], "layers": [{"weight": 1.5, "states": [{"name": "Idle"}]}]})",
                   "/layers/0/weight: a layer's weight goes from 0 to 1", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Clips, root motion and layer masks as a content author writes them.
TEST_F(AnimatorControllerTest, ReadsClipsRootMotionMasksAndWeights) {
    // Each optional key is given in one place and left out in another, so the checks cover both
    // the value read and the default. The text has no "parameters" member, and that must not count
    // as an error.
    auto c = AnimatorController::Parse(R"({"layers": [
      {"name": "Base", "states": [{"name": "Idle", "clip": "Idle", "length": 2},
                                  {"name": "Walk", "clip": "Walk", "rootMotion": true, "loop": false}]},
      {"name": "Upper", "mask": ["Chest", "UpperArm.L"], "weight": 0.75, "states": [{"name": "Spray", "clip": "Spray"}]},
      {"name": "Face", "states": [{"name": "Blink"}]}]})",
                                       "Hero.json");
    // Stops the test here if a layer was lost, because the lines below index up to the third one.
    ASSERT_EQ(c->layers.size(), 3u);
    const AnimatorLayer& base = c->layers[0];
    EXPECT_EQ(base.states[0].clip, "Idle");
    // Idle does not mention rootMotion, so it must be off unless a state asks for it.
    EXPECT_FALSE(base.states[0].rootMotion);
    EXPECT_EQ(base.states[1].clip, "Walk");
    EXPECT_TRUE(base.states[1].rootMotion);
    EXPECT_FALSE(base.states[1].loop);
    // A layer without a mask keeps an empty list, and without a weight it gets the full 1.
    EXPECT_TRUE(base.mask.empty());
    EXPECT_FLOAT_EQ(base.weight, 1.0f);
    EXPECT_EQ(c->layers[1].mask, (std::vector<std::string>{"Chest", "UpperArm.L"}));
    EXPECT_FLOAT_EQ(c->layers[1].weight, 0.75f);
    // A state may have no clip; the name stays empty and is not filled in from the state's name.
    EXPECT_TRUE(c->layers[2].states[0].clip.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AnimatorControllerTest, AMissingFileIsNoController) {
    // The argument is a resource name without an extension, as in the shipped list below.
    EXPECT_EQ(Resources::Load<AnimatorController>("Animation/NoSuchController"), nullptr);
}

// The controllers the game's scenes name, with the parameters its code sets.
struct Shipped {
    // Resource name, passed to Load and also used to label failures.
    const char* path;
    // Names that must be found; a controller may hold others without failing the test.
    std::vector<const char*> parameters;
    // Looked up in layer 0, so a state that exists only in a higher layer would not be found.
    std::vector<const char*> states;
};

TEST_F(AnimatorControllerTest, EveryShippedControllerLoadsCleanWithTheParametersTheGameSets) {
    const Shipped shipped[] = {
        {"Animation/Firefighter",
         {"Velocity", "Direction", "OnGround", "Crouch", "Jump", "JumpLeg", "Victory", "OutOfWater",
          "Spraying"},
         {"Idle", "Walk", "Run", "Victory", "Slump"}},
        {"Animation/Colleague",
         {"Velocity", "Direction", "OnGround", "Crouch", "Jump", "JumpLeg", "Victory"},
         {"Idle", "Walk", "Victory"}},
        {"Animation/People", {"running", "scare", "relieved"}, {"Scared", "Idle", "Run", "Relieved"}},
        {"Animation/Chest", {"open"}, {"Closed", "Open"}},
        {"Animation/UIPop", {"play"}, {"Idle", "Pop"}},
        {"Animation/MissionNotice", {"show"}, {"Hidden", "Show", "Hide"}},
    };
    for (const Shipped& s : shipped) {
        // Adds the controller's name to any failure inside this pass of the loop, since the
        // assertions are the same for each entry.
        SCOPED_TRACE(s.path);
        auto c = Resources::Load<AnimatorController>(s.path);
        // Ends the whole test, not just this pass, so controllers later in the list go unchecked
        // once one fails to load.
        ASSERT_NE(c, nullptr);
        // The lookup gives an index, where 0 is a valid hit, so the check is for at least 0 and
        // not for a non-zero result.
        for (const char* p : s.parameters) EXPECT_GE(c->FindParameter(p), 0) << p;
        for (const char* st : s.states) EXPECT_GE(c->FindState(0, st), 0) << st;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Checked once after the loop, so a single warning from any of the loads above fails the test.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace orrin::test

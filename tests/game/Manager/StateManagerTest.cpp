/*
 * Checks how StateManager moves between keyed states: it leaves the old one, enters the new one
 * with the configured owner, remembers the one before and refuses unknown or repeated keys. Two
 * recording states write to one shared journal, so the order of its entries is the order of the
 * calls across both. The fixture configures the owner and adds the states but enters none, so each
 * test starts without a current state.
 */
#include <gtest/gtest.h>

#include "Manager/StateManager/IntroState.h"
#include "Manager/StateManager/StateManager.h"
#include "ManagerTest.h"

enum class Phase { Intro, Play, Outro };
// Not registered with the type registry, so a message can show just its number. One equals Play in
// value, which lets a test prove that keys are told apart by type as well.
enum class Unnamed { Zero, One };

namespace orrin::test {
namespace {

using Journal = std::vector<std::string>;

// Writes "<name>.Enter(<owner>)", "<name>.Exit" and "<name>.Execute".
class JournalState : public State {
public:
    JournalState(std::string name, Journal* journal) : name_(std::move(name)), journal_(journal) {}
    void Enter(const std::any& data) override {
        // The pointer form of any_cast gives null instead of throwing when the type differs, and
        // "?" then shows up in the journal. It matches std::string exactly, which is why the
        // fixture wraps its literal in one.
        const auto* owner = std::any_cast<std::string>(&data);
        journal_->push_back(name_ + ".Enter(" + (owner ? *owner : "?") + ")");
    }
    void Exit() override { journal_->push_back(name_ + ".Exit"); }
    void Execute() override { journal_->push_back(name_ + ".Execute"); }

private:
    std::string name_;
    Journal* journal_;
};

class StateManagerTest : public ManagerTest {
protected:
    StateManagerTest() {
        TypeRegistry::Global().RegisterEnum<Phase>("Phase", {{"Intro", 0}, {"Play", 1}, {"Outro", 2}});
        machine = MakeNode("Machine")->AddComponent<StateManager>();
        machine->Configure(std::string("owner"));
        machine->AddState(Phase::Intro, std::make_unique<JournalState>("intro", &journal));
        machine->AddState(Phase::Play, std::make_unique<JournalState>("play", &journal));
        // The machine takes ownership of the states, so plain pointers are fetched back for
        // comparison.
        intro = machine->states.at(EnumValue::Of(Phase::Intro)).get();
        play = machine->states.at(EnumValue::Of(Phase::Play)).get();
    }
    StateManager* machine = nullptr;
    State* intro = nullptr;
    State* play = nullptr;
    Journal journal;
};

TEST_F(StateManagerTest, ChangingStateLeavesTheOldOneEntersTheNewOneWithTheOwnerAndSaysSo) {
    EXPECT_TRUE(machine->ChangeState(Phase::Intro));
    EXPECT_TRUE(machine->ChangeState(Phase::Play));
    EXPECT_EQ(journal, (Journal{"intro.Enter(owner)", "intro.Exit", "play.Enter(owner)"}));
    EXPECT_EQ(machine->CurrentState(), play);
    EXPECT_EQ(machine->lastState, intro);
    EXPECT_EQ(machine->CurrentStateKey(), EnumValue::Of(Phase::Play));
    EXPECT_TRUE(log.Contains("Change state to: Intro"));
    EXPECT_TRUE(log.Contains("Change state to: Play"));
    // State changes are logged as warnings, one for each of the two changes.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(StateManagerTest, ChangingToTheCurrentStateLeavesAndEntersItAgain) {
    machine->ChangeState(Phase::Play);
    machine->ChangeState(Phase::Play);
    EXPECT_EQ(journal, (Journal{"play.Enter(owner)", "play.Exit", "play.Enter(owner)"}));
    EXPECT_EQ(machine->lastState, play);
}

// The empty journal shows that the key is looked up before the current state is left; otherwise
// play.Exit would be recorded and the machine would be stuck halfway.
TEST_F(StateManagerTest, AKeyNeverAddedFailsAndChangesNothing) {
    machine->ChangeState(Phase::Intro);
    machine->ChangeState(Phase::Play);
    journal.clear();
    EXPECT_FALSE(machine->ChangeState(Phase::Outro));
    EXPECT_TRUE(log.ContainsSubstring("'Outro'"));
    EXPECT_EQ(machine->CurrentState(), play);
    EXPECT_EQ(machine->lastState, intro);
    EXPECT_EQ(machine->CurrentStateKey(), EnumValue::Of(Phase::Play));
    EXPECT_TRUE(journal.empty());
    // Equal numbers of another enumeration are other keys.
    EXPECT_FALSE(machine->ChangeState(Unnamed::One));
    EXPECT_TRUE(log.ContainsSubstring("'1'"));
}

// A different state class is offered the second time, and the pointer comparison shows that it did
// not replace the first.
TEST_F(StateManagerTest, AddingAKeyTwiceFailsAndKeepsTheFirstState) {
    EXPECT_FALSE(machine->AddState(Phase::Intro, std::make_unique<IntroState>()));
    EXPECT_EQ(machine->states.at(EnumValue::Of(Phase::Intro)).get(), intro);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(StateManagerTest, UpdateExecuteRunsTheCurrentStateOnly) {
    machine->UpdateExecute();  // no state yet
    machine->ChangeState(Phase::Intro);
    machine->UpdateExecute();
    EXPECT_EQ(journal, (Journal{"intro.Enter(owner)", "intro.Execute"}));
}

}  // namespace
}  // namespace orrin::test

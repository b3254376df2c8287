#pragma once
#include <any>
#include <map>
#include <memory>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Manager/StateManager/EnumValue.h"
#include "Manager/StateManager/State.h"

// A state machine keyed by enumeration values of any type.
//
//   machine->Configure(this);
//   machine->AddState(Phase::Intro, std::make_unique<IntroState>());
//   machine->ChangeState(Phase::Intro);   // logs "Change state to: Intro"
class StateManager : public orrin::Behaviour {
public:
    EnumValue _stateKey;
    std::map<EnumValue, std::unique_ptr<State>> states;
    State* currentState = nullptr;
    State* lastState = nullptr;
    std::any owner;  // handed to every state on entry

    const EnumValue& CurrentStateKey() const { return _stateKey; }
    State* CurrentState() const { return currentState; }
    void Configure(std::any go) { owner = std::move(go); }

    // False, with an error line, when the key is already there.
    bool AddState(const EnumValue& key, std::unique_ptr<State> state);
    template <class E>
    bool AddState(E key, std::unique_ptr<State> state) {
        return AddState(EnumValue::Of(key), std::move(state));
    }
    // False, with an error line naming the key, when there is no such state;
    // nothing changes then. Changing to the current state leaves and enters it again.
    bool ChangeState(const EnumValue& key);
    template <class E>
    bool ChangeState(E key) {
        return ChangeState(EnumValue::Of(key));
    }
    void UpdateExecute();

    const char* TypeName() const override { return "StateManager"; }
    static void Describe(orrin::TypeBuilder<StateManager>&) {}
};

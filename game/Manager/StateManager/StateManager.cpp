/*
 * Owns states by key and runs at most one, which ChangeState swaps and UpdateExecute drives.
 */
#include "Manager/StateManager/StateManager.h"

#include "Core/Log.h"

bool StateManager::AddState(const EnumValue& key, std::unique_ptr<State> state) {
    if (states.contains(key)) {
        orrin::Log::Error("An item with the same key has already been added. Key: " + key.Name(), this);
        return false;
    }
    states.emplace(key, std::move(state));
    return true;
}

bool StateManager::ChangeState(const EnumValue& key) {
    auto it = states.find(key);
    // Checked before anything changes, so a failed request leaves the current state running.
    if (it == states.end() || !it->second) {
        orrin::Log::Error("The given key '" + key.Name() + "' was not present in the states.", this);
        return false;
    }
    if (currentState) {
        lastState = currentState;
        // The old state exits while the key still names it. Changing to the current key also exits
        // and enters again.
        lastState->Exit();
    }
    _stateKey = key;
    currentState = it->second.get();
    currentState->Enter(owner);
    orrin::Log::Warning("Change state to: " + key.Name(), this);
    return true;
}

void StateManager::UpdateExecute() {
    if (currentState) currentState->Execute();
}

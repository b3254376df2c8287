#pragma once
#include <any>

#include "Manager/StateManager/State.h"

// A state that needs nothing on entry.
class GameStateBase : public State {
public:
    void Enter(const std::any&) override {}
};

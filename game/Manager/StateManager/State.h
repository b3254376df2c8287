#pragma once
#include <any>

// One state of a StateManager. `data` on entry is the manager's owner.
class State {
public:
    virtual ~State() = default;
    virtual void Enter(const std::any& data) = 0;
    virtual void Exit() = 0;
    virtual void Execute() = 0;
};

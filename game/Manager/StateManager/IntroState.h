/*
 * A state whose entry, exit and execute steps all do nothing.
 */
#pragma once
#include <any>

#include "Manager/StateManager/GameStateBase.h"

class IntroState : public GameStateBase {
public:
    void Enter(const std::any&) override {}
    void Exit() override {}
    void Execute() override {}
};

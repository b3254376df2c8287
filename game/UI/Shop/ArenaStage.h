#pragma once
#include <string>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// Dresses each attempt of a level in an arena: the newest arena if one was
// revealed, else a random owned one other than the last played, built under
// this node and recorded as played.
class ArenaStage : public orrin::Behaviour {
public:
    const std::string& Arena() const { return arena_; }

    void OnCreate() override;

    const char* TypeName() const override { return "ArenaStage"; }
    static void Describe(orrin::TypeBuilder<ArenaStage>&) {}

private:
    std::string arena_;
};

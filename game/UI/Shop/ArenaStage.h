#pragma once
#include <string>

#include "Core/Component.h"
#include "Core/Node.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

// Dresses each attempt of a level in an arena: the newest arena if one was
// revealed, else a random owned one other than the last played, built under
// this node and recorded as played. The arena brings its own ground, so the
// scene's plain one hides while an arena stands.
class ArenaStage : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Node> defaultGround;

    const std::string& Arena() const { return arena_; }

    void OnCreate() override;

    const char* TypeName() const override { return "ArenaStage"; }
    static void Describe(orrin::TypeBuilder<ArenaStage>& b) {
        b.Field("defaultGround", &ArenaStage::defaultGround);
    }

private:
    std::string arena_;
};

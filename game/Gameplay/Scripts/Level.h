#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Gameplay/WaterThrower/ITarget.h"

// The root of a level template: its fires, people and props. It can record
// which of its fires still burn and put them back in that state.
class Level : public orrin::Behaviour {
public:
    std::vector<kestrel::ITarget*> targets;
    std::unordered_map<kestrel::ITarget*, bool> fireStates;

    Level() {
        targets.reserve(2);
        fireStates.reserve(2);
    }

    // "FIRE_STATE_KEY_" + the level object's name + "_{0}"; {0} is a target's object name.
    std::string FIRE_STATE_KEY() const;
    void LoadLevelState();
    void SaveLevelState();

    const char* TypeName() const override { return "Level"; }
    static void Describe(orrin::TypeBuilder<Level>&) {}

private:
    std::string KeyOf(kestrel::ITarget* target) const;
    // fireStates in the order LoadLevelState filled it.
    std::vector<kestrel::ITarget*> order_;
};

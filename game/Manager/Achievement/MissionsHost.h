#pragma once
#include <memory>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class NodeTemplate;
}

// Brings the missions overlay (the manager with its menu and notice) into the
// run once, from the first level's HUD, and keeps it across the reloads of
// the level: the day's missions are drawn once a run and a notice queued at
// the end of a level is still shown in the next attempt.
class MissionsHost : public orrin::Behaviour {
public:
    std::shared_ptr<orrin::NodeTemplate> overlay;  // "UI/Missions"

    void OnCreate() override;

    const char* TypeName() const override { return "MissionsHost"; }
    static void Describe(orrin::TypeBuilder<MissionsHost>& b) { b.Field("overlay", &MissionsHost::overlay); }
};

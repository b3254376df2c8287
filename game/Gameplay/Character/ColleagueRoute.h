#pragma once
#include <vector>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Gameplay/Character/CustomCharacter.h"

// Where a level sends its colleague firefighter: from one marker of the
// level to the next, standing a while at each, while the brain keeps the
// nozzle on the nearest fire. Bound to the level's start and end.
class ColleagueRoute : public orrin::Behaviour {
public:
    // Markers in the level, in walking order.
    std::vector<orrin::Ref<orrin::Node>> points;
    // Seconds of standing at each marker.
    float pause = 2;
    // After the last marker, start over from the first.
    bool loop = true;
    // The body it walks; the first on this object or below when unset.
    orrin::Ref<CustomCharacter> character;

    void Go();
    void Stop();
    bool Walking() const { return walking_; }
    int CurrentPoint() const { return index_; }

    void OnCreate() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "ColleagueRoute"; }
    static void Describe(orrin::TypeBuilder<ColleagueRoute>& b) {
        b.Field("points", &ColleagueRoute::points);
        b.Field("pause", &ColleagueRoute::pause);
        b.Field("loop", &ColleagueRoute::loop);
        b.Field("character", &ColleagueRoute::character);
        b.Method("Go", &ColleagueRoute::Go);
        b.Method("Stop", &ColleagueRoute::Stop);
    }

private:
    bool walking_ = false;
    bool sent_ = false;
    int index_ = 0;
    float waited_ = 0;
};

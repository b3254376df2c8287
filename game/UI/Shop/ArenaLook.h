#pragma once
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

// The sky, ambient light and fog colour of an arena, put into the render
// settings when the arena is shown and again when it starts, after the
// level's own environment: the level keeps its fog distances, the arena
// gives the colours.
class ArenaLook : public orrin::Behaviour {
public:
    orrin::Color skyTopColor{0.33f, 0.60f, 0.92f, 1};
    orrin::Color skyHorizonColor{0.80f, 0.90f, 0.98f, 1};
    orrin::Color skyGroundColor{0.55f, 0.58f, 0.60f, 1};
    orrin::Color ambientLight{0.36f, 0.39f, 0.45f, 1};
    orrin::Color ambientGroundLight{0.25f, 0.23f, 0.21f, 1};
    bool tintFog = true;
    orrin::Color fogColor{0.80f, 0.90f, 0.98f, 1};

    void Apply();

    void OnEnable() override { Apply(); }
    void OnStart() override { Apply(); }

    const char* TypeName() const override { return "ArenaLook"; }
    static void Describe(orrin::TypeBuilder<ArenaLook>& b);
};

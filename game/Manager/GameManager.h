#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// The main scene's application object: caps the frame rate, outlives scene
// loads and marks the game as set up, so that reloading the gameplay scene
// does not open the main scene again.
class GameManager : public orrin::Behaviour {
public:
    // True once a GameManager has been created in this run.
    static bool Initialized();
    static void SetInitialized(bool initialized);

    void OnCreate() override;
    void OnStart() override {}

    const char* TypeName() const override { return "GameManager"; }
    static void Describe(orrin::TypeBuilder<GameManager>&) {}
};

#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// The developer panel: the smoothed frame time, and buttons that jump to the
// next or the previous level.
class GameDebug : public orrin::Behaviour {
public:
    bool debug = false;
    float deltaTime = 0;  // seconds, averaged

    void OnUpdate() override;
    void OnGui() override;

    // What the buttons do.
    void NextLevel();
    void PrevLevel();

    const char* TypeName() const override { return "GameDebug"; }
    static void Describe(orrin::TypeBuilder<GameDebug>& b);

private:
    char label_[64] = {};
};

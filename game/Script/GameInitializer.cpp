/*
 * Compares the engine generation saved after the last start-up with the current one, so repeated
 * calls within a run do nothing.
 */
#include "Script/GameInitializer.h"

#include "Gameplay/Scripts/Gameplay.h"
#include "Manager/EngineGeneration.h"

bool GameInitializer::IsGameInitialized() {
    const uint64_t run = EngineGeneration::Current();
    // Zero is also the starting value of initializedIn_, so without the first test a generation of
    // 0 would count as initialized.
    return run != 0 && initializedIn_ == run;
}

void GameInitializer::InitializeGame(Gameplay& gameplay) {
    if (IsGameInitialized()) return;
    gameplay.OnInitGame();
    initializedIn_ = EngineGeneration::Current();
}

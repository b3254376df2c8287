#pragma once
#include <cstdint>

class Gameplay;

// Runs the level controller's store start-up at most once per run of the game.
class GameInitializer {
public:
    static bool IsGameInitialized();
    static void InitializeGame(Gameplay& gameplay);

private:
    // Remembered per engine: a new engine is a new run.
    static inline uint64_t initializedIn_ = 0;
};

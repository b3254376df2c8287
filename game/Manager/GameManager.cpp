#include "Manager/GameManager.h"

#include <cstdint>

#include "Core/Application.h"
#include "Manager/Analytics.h"
#include "Manager/EngineGeneration.h"
#include "Manager/GameSettings.h"
#include "Runtime/Engine.h"
#include "Scene/SceneManager.h"

namespace {
// The engine generation the flag was set in; 0 is never a live engine's.
uint64_t g_initializedIn = 0;
}  // namespace

bool GameManager::Initialized() {
    const uint64_t now = EngineGeneration::Current();
    return now != 0 && g_initializedIn == now;
}

void GameManager::SetInitialized(bool initialized) {
    g_initializedIn = initialized ? EngineGeneration::Current() : 0;
}

void GameManager::OnCreate() {
    orrin::Application::SetTargetFrameRate(60);
    orrin::Engine::Get().Scenes().MarkPersistent(GetNode());
    if (Analytics* analytics = Analytics::Instance()) analytics->RequestConversion();
    // Once per run: the stored sound switch, language and graphics quality.
    GameSettings::ApplyStored();
    SetInitialized(true);
}

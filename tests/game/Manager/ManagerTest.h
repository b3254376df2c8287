#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Core/Application.h"
#include "Core/Scene.h"
#include "Core/TypeRegistry.h"
#include "Runtime/Engine.h"
#include "Scene/SceneManager.h"
#include "Storage/Prefs.h"
#include "support/GameFixture.h"

namespace orrin::test {

// The game fixture with the scenes the framework switches between, each
// built as one root node named after the scene.
class ManagerTest : public GameTest {
protected:
    ManagerTest() { RegisterScenes(); }

    void RegisterScenes() {
        for (const char* name : {"Main", "Gameplay", "Shop", "ChestRoom", "RewardSkin", "RewardArena"})
            engine->Scenes().Register(name, [n = std::string(name)](Scene*) { Node::Create(n + " root"); });
    }

    std::vector<std::string> LoadedSceneNames() {
        std::vector<std::string> names;
        for (Scene* s : engine->Scenes().LoadedScenes()) names.push_back(s->Name());
        return names;
    }

    // Quits the way the application does and starts it again on the same data folder.
    void QuitAndRestart() {
        engine->RunQuit();
        Restart();
    }
    // A new run without an orderly quit (the process was killed, or a test's engine went away).
    void Restart() {
        engine.reset();
        Prefs::Close();
        Application::ResetForTests();
        Application::SetPersistentDataPath(dataDir);
        if (const char* assets = std::getenv("FF_ASSETS")) Application::SetDataPath(assets);
        engine = std::make_unique<Engine>();
        RegisterScenes();
    }

    std::string DataFile(const std::string& name) const {
        return (std::filesystem::path(dataDir) / name).string();
    }
};

}  // namespace orrin::test

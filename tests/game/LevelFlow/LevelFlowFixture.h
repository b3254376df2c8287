/*
 * Builds the game's scenes in memory so that a test can run whole attempts. The constructor
 * registers the level templates and two scenes but loads nothing; Launch writes the level number
 * to the profile and then loads. From there the test drives the controller through G, puts fires
 * out by hand and lets frames run so that a reload can happen. Scene loads are noted in loads from
 * construction on, in the order they finish.
 */
#pragma once
#include <string>
#include <vector>

#include "Audio/AudioClip.h"
#include "Audio/AudioSystem.h"
#include "Audio/SilentAudioBackend.h"
#include "Core/Node.h"
#include "Core/Scene.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/Level.h"
#include "Gameplay/Scripts/Player.h"
#include "Gameplay/WaterThrower/ITarget.h"
#include "Manager/Profile.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "Scene/SceneManager.h"
#include "support/GameFixture.h"

namespace orrin::test {

// A target whose state the test sets by hand.
class FakeFire : public Behaviour, public kestrel::ITarget {
public:
    bool out = false;
    Node* go() const override { return GetNode(); }
    bool EmptyFire() const override { return out; }
    Vec3 Position() const override { return GetNode()->Position(); }
    void Blow(const Vec3&, float) override {}
    void Stop() override {}
    // Volume counts only as lit or out: 0 or below puts the fire out, and 0.01 relights it just as
    // 1 does.
    void ChangeVolume(float v) override { out = v <= 0; }
    // The listener is dropped and the id is 0 for all, so this fake never reports its own
    // destruction.
    int SubscribeTargetDestroyEvent(kestrel::TargetDestroyEvent::Listener, const void*) override { return 0; }
    void UnsubscribeTargetDestroyEvent(int) override {}
    const char* TypeName() const override { return "FakeFire"; }
};

// A gameplay scene in memory: the controller with `templates` level
// templates of two fake fires each, a player without a nozzle, a main scene
// with the game manager, and a give-up button.
class LevelFlowTest : public GameTest {
public:
    explicit LevelFlowTest(int templates = 10) {
        // The registry is global and outlives a single test, so only the first fixture to get here
        // registers the type.
        if (!TypeRegistry::Global().Find("FakeFire")) TypeRegistry::Global().Register<FakeFire>("FakeFire");
        Json levels = Json::array();
        for (int i = 0; i < templates; ++i) {
            const std::string path = "Test/L" + std::to_string(i);
            // The J delimiter is needed: a plain raw string would end at the bracket and quote
            // that close "Fire (1)".
            Json root = Json::parse(R"J({"components": [{"type": "Level"}],
                "children": [{"name": "Fire (1)", "components": [{"type": "FakeFire"}]},
                             {"name": "Fire (2)", "components": [{"type": "FakeFire"}]}]})J");
            root["name"] = "L" + std::to_string(i);
            Resources::Add(path, std::make_shared<NodeTemplate>(path, root));
            levels.push_back(path);
        }
        Json scene = Json::parse(R"({"nodes": [
            {"name": "Gameplay", "components": [{"type": "Gameplay", "fields": {
                "player": "Player", "giveUpButton": "GiveUp"}}]},
            {"name": "Player", "components": [{"type": "Player"}]},
            {"name": "GiveUp", "active": false}]})");
        scene["nodes"][0]["components"][0]["fields"]["levels"] = levels;
        engine->Scenes().Register("Gameplay", scene);
        engine->Scenes().Register("Main", Json::parse(R"({"nodes": [{"name": "GameManager",
            "components": [{"type": "GameManager"}]}]})"));
        engine->Scenes().sceneLoaded.AddListener([this](Scene* s, LoadSceneMode) { loads.push_back(s->Name()); });
    }

    // Loads the gameplay scene as the game's first scene does.
    void Launch(int32_t levelNumber = 1) {
        // Must come before the load, because the controller picks its template from the profile's
        // level number.
        Profile::Instance()->SetLevelNumber(levelNumber);
        engine->Scenes().Load("Gameplay");
        Frames(3);
    }
    // Ask again after a level end: the reload replaces the controller, and a kept pointer would
    // belong to the finished attempt.
    Gameplay* G() { return Gameplay::Instance; }
    std::vector<FakeFire*> Fires() { return G()->GetNode()->GetComponentsInChildren<FakeFire>(); }
    int Count(const std::string& scene) const { return static_cast<int>(std::count(loads.begin(), loads.end(), scene)); }
    // Clip paths in the order played; empty if the backend is not the silent one.
    std::vector<std::string> SoundsPlayed() {
        std::vector<std::string> out;
        auto* silent = dynamic_cast<SilentAudioBackend*>(&engine->GetSystem<AudioSystem>().Backend());
        if (silent)
            for (auto& p : silent->Plays())
                if (p.clip) out.push_back(p.clip->Path());
        return out;
    }
    std::vector<std::string> loads;
};

}  // namespace orrin::test

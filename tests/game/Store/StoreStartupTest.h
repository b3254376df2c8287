#pragma once
#include <memory>
#include <string>

#include "Core/Node.h"
#include "Core/World.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Input/InputSystem.h"
#include "PrivacyButtonController.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "Scene/SceneManager.h"
#include "Script/UI/MainUI.h"
#include "Script/UI/UIManager.h"
#include "Storage/Prefs.h"
#include "StoreGameTest.h"
#include "UI/Button.h"

namespace orrin::test {

// The gameplay scene as the game ships it, in memory: the level controller
// with one empty level and a UI root for the store's panels, the privacy
// panel template, and a main scene with the game manager.
class StoreStartupTest : public StoreGameTest {
public:
    StoreStartupTest() {
        Resources::Add("Test/EmptyLevel",
                       std::make_shared<NodeTemplate>(
                           "Test/EmptyLevel", Json::parse(R"({"name": "L0", "components": [{"type": "Level"}]})")));
        engine->Scenes().Register("Gameplay", Json::parse(R"({"nodes": [
            {"name": "Gameplay", "components": [{"type": "Gameplay", "fields": {
                "levels": ["Test/EmptyLevel"], "uiParent": "UIRoot"}}]},
            {"name": "UIRoot"},
            {"template": "UI/PrivacyPanel"}]})"));
        engine->Scenes().Register("Main", Json::parse(R"({"nodes": [{"name": "GameManager",
            "components": [{"type": "GameManager"}]}]})"));
    }

    // Loads the first scene as the executable does.
    void Launch() {
        engine->Scenes().Load("Gameplay");
        Frames(2);
    }
    void Agree() { Click("AgreeButton"); }
    void Click(const char* name) {
        Node* node = world().FindNode(name);
        ASSERT_NE(node, nullptr) << name;
        node->GetComponent<Button>()->Press();
    }
    void BackKey() {
        InputSystem::Get().PushKey(Key::Escape, true);
        Frame();
        InputSystem::Get().PushKey(Key::Escape, false);
        Frame();
    }
    // Frames of real time; the game's time scale does not matter to the waits here.
    void RunReal(double seconds, float dt = 0.05f) {
        const int n = static_cast<int>(seconds / dt + 0.5);
        Frames(n, dt);
    }
    Node* PrivacyPanel() const {
        for (PrivacyButtonController* c : engine->GetWorld().FindObjectsOf<PrivacyButtonController>(true))
            if (c->privacyPanel) return c->privacyPanel.Get();
        return nullptr;
    }
    MainUI* AccountPanel() const {
        UIManager* ui = UIManager::Instance();
        return ui ? static_cast<MainUI*>(ui->OnGetUI<MainUI>()) : nullptr;
    }
    bool AccountPanelShown() const {
        MainUI* panel = AccountPanel();
        return panel && panel->GetNode()->ActiveInHierarchy();
    }
};

}  // namespace orrin::test

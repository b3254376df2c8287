/*
 * Queues open, close and reload requests and carries out one per OnUpdate, while a separate set of
 * methods drives the loading overlay built in OnCreate. Each issued request is remembered with its
 * frame number, because it takes effect a frame later and a close has to count the scenes that
 * will exist by then. OnFixedUpdate runs down the time given to ShowLoading and then empties the
 * overlay.
 */
#include "Manager/SceneManager/SceneMaster.h"

#include <string>

#include "Core/Node.h"
#include "Core/Scene.h"
#include "Core/Time.h"
#include "Runtime/Engine.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "Scene/SceneManager.h"
#include "Tween/Tweens.h"
#include "UI/CanvasGroup.h"

void SceneMaster::Describe(orrin::TypeBuilder<SceneMaster>&) {}

void SceneMaster::OnCreate() {
    auto panelTemplate = orrin::Resources::Load<orrin::NodeTemplate>("LoadingPanel");
    if (!panelTemplate) return;  // the loader has said which resource is missing
    orrin::Node* panel = orrin::Instantiate(*panelTemplate, nullptr);
    if (!panel) return;
    // A template without the component leaves this null, and the overlay methods below then return
    // without doing anything.
    loadingPanel.Reset(panel->GetComponent<LoadingPanel>());
    if (!loadingPanel) orrin::Log::Error("The LoadingPanel template has no LoadingPanel component", panel);
}

void SceneMaster::OpenScene(SceneID scene) {
    sceneActions.push_back({SceneActionType::Open, scene});
}
void SceneMaster::CloseScene(SceneID scene) {
    sceneActions.push_back({SceneActionType::Close, scene});
}
void SceneMaster::ReloadScene(SceneID scene) {
    sceneActions.push_back({SceneActionType::Reload, scene});
}

void SceneMaster::OnUpdate() {
    if (sceneActions.empty()) return;
    cachedAction = sceneActions.front();
    // The request was copied first, since popping destroys the queue's front element.
    sceneActions.pop_front();
    orrin::SceneManager& scenes = orrin::Engine::Get().Scenes();
    const std::string name = SceneIDName(cachedAction.sceneID);
    switch (cachedAction.type) {
        case SceneActionType::Open:
            scenes.Load(name, orrin::LoadSceneMode::Additive);
            break;
        case SceneActionType::Close:
            // A scene opened by last frame's request counts as loaded, so an
            // open and a close asked for together still unload it.
            for (int n = ScenesNamedAfterPendingLoads(name); n > 0; --n) scenes.UnloadAsync(name);
            break;
        case SceneActionType::Reload:
            // Single mode drops every scene and every object not kept across
            // loads, then loads this one: that is how a scene restarts.
            scenes.Load(name, orrin::LoadSceneMode::Single);
            break;
    }
    // Recorded after the switch, because the Close case still needs the previous request from
    // these two fields.
    lastIssued_ = cachedAction;
    lastIssuedFrame_ = orrin::Time::frameCount;
}

// Starts from the scenes loaded now and corrects for a request issued exactly one frame ago. With
// one Shop loaded and another Shop opened in frame 41, a close in frame 42 gets 2. The starting
// value of -2 for the last frame keeps frame 0 from seeing a request that was never made.
int SceneMaster::ScenesNamedAfterPendingLoads(const std::string& name) const {
    int count = 0;
    for (orrin::Scene* loaded : orrin::Engine::Get().Scenes().LoadedScenes())
        if (loaded->Name() == name) ++count;
    // Requests of a frame take effect at the next frame's load point.
    if (lastIssuedFrame_ != orrin::Time::frameCount - 1) return count;
    const bool same = name == SceneIDName(lastIssued_.sceneID);
    switch (lastIssued_.type) {
        case SceneActionType::Open:
            return same ? count + 1 : count;
        case SceneActionType::Reload:
            // A single-mode load drops whatever was counted, so only the reloaded scene itself
            // remains.
            return same ? 1 : 0;
        case SceneActionType::Close:
            // A close asks for every copy of its scene to go, which leaves none.
            return same ? 0 : count;
    }
    return count;
}

void SceneMaster::ShowLoading(float time, bool useShield) {
    LoadingPanel* panel = loadingPanel.Get();
    if (!panel) return;
    panel->GetNode()->SetActive(true);
    if (panel->loadingObject) panel->loadingObject->SetActive(!useShield);
    if (panel->shieldObject) panel->shieldObject->SetActive(useShield);
    if (orrin::CanvasGroup* group = panel->CanvasGroup.Get()) {
        // A fade still running from HideLoading would go on lowering the alpha and then switch the
        // node off, so it is killed before the overlay turns opaque.
        orrin::Tweens::Kill(group, false);
        group->SetAlpha(1);
    }
    // A repeated call replaces the time left and does not add to it.
    showLoadingTime = time;
}

void SceneMaster::HideLoading() {
    LoadingPanel* panel = loadingPanel.Get();
    if (!panel) return;
    orrin::CanvasGroup* group = panel->CanvasGroup.Get();
    // Without a group there is no alpha to fade, so the panel goes at once.
    if (!group) {
        panel->GetNode()->SetActive(false);
        return;
    }
    orrin::Tweens::Kill(group, false);
    // The callback runs 0.2 seconds later, when the node may be gone; the Ref then reads as null
    // where a raw pointer would dangle.
    orrin::Ref<orrin::Node> node(panel->GetNode());
    orrin::Tweens::Fade(*group, 0, 0.2f).OnComplete([node] {
        if (node) node->SetActive(false);
    });
}

void SceneMaster::ShowBannerShield() {
    if (LoadingPanel* panel = loadingPanel.Get()) panel->ShowBannerShield();
}

void SceneMaster::OnFixedUpdate() {
    LoadingPanel* panel = loadingPanel.Get();
    if (!panel || !panel->GetNode()->ActiveInHierarchy()) return;
    // Time runs only while the panel is active. With 0.03 left and steps of 0.02 it goes to 0.01,
    // then -0.01, and the content is hidden on the second step.
    showLoadingTime -= orrin::Time::fixedDeltaTime;
    if (showLoadingTime < 0) {
        // The panel stays up, fully opaque and empty, until the next ShowLoading.
        if (panel->loadingObject) panel->loadingObject->SetActive(false);
        if (panel->shieldObject) panel->shieldObject->SetActive(false);
    }
}

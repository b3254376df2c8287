#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/SceneManager/LoadingPanel.h"
#include "Manager/SceneManager/SceneAction.h"
#include "Manager/Singleton.h"

// The only thing that loads or unloads scenes. Requests are queued and carried
// out one per frame, in the order they were made, so a chain of them spreads
// over several frames. It also owns the loading overlay.
class SceneMaster : public Singleton<SceneMaster> {
public:
    orrin::Ref<LoadingPanel> loadingPanel;
    float showLoadingTime = 0;  // seconds left before the overlay's content goes
    std::deque<SceneAction> sceneActions;
    SceneAction cachedAction;  // the request taken last

    void OpenScene(SceneID scene);    // additively
    void CloseScene(SceneID scene);   // unloads it if it is loaded
    void ReloadScene(SceneID scene);  // alone, in single mode

    // Shows the loading content, or with `useShield` only the invisible touch shield, for `time` seconds.
    void ShowLoading(float time = 3, bool useShield = false);
    void HideLoading();
    void ShowBannerShield();

    void OnCreate() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

    const char* TypeName() const override { return "SceneMaster"; }
    static void Describe(orrin::TypeBuilder<SceneMaster>&);

private:
    // How many scenes of this name there will be once the request made last
    // frame, which the engine applies at this frame's load point, is done.
    int ScenesNamedAfterPendingLoads(const std::string& name) const;

    SceneAction lastIssued_;
    int64_t lastIssuedFrame_ = -2;
};

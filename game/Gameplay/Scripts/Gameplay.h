#pragma once
#include <cmath>
#include <memory>
#include <vector>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Gameplay/Scripts/GameState.h"
#include "Gameplay/WaterThrower/ITarget.h"
#include "Scene/SceneFile.h"

class Level;
class Player;
class SDKAndroid;

// The controller of one level: warm-up, play, end. It lives in the gameplay
// scene, which is reloaded after every attempt, so each attempt starts from
// scratch with the profile's (possibly advanced) level number.
class Gameplay : public orrin::Behaviour {
public:
    static inline Gameplay* Instance = nullptr;

    orrin::Ref<orrin::Node> resultPanel;
    std::vector<std::shared_ptr<orrin::NodeTemplate>> levels;
    // The template a level number past the end of the list starts over
    // from (1-based): a long career replays the later chapters, not the
    // first steps.
    int32_t repeatFrom = 1;
    orrin::Ref<Player> player;
    orrin::Ref<orrin::Node> giveUpButton;
    orrin::Ref<orrin::Node> privacyPanel;
    orrin::Ref<SDKAndroid> sdk;  // the store bridge; the level loop never reads it
    orrin::Ref<orrin::Node> uiParent;
    GameState State = GameState::None;
    orrin::Ref<Level> level;
    std::vector<kestrel::ITarget*> targets;
    bool IsWin = false;

    bool IsPlaying() const { return State == GameState::Play; }

    // The 0-based template of level `number` in a list of `count` (> 0):
    // numbers up to `count` map straight, later ones cycle over the
    // templates from `repeatFrom` on; 0 or less reads as level 1.
    static int32_t TemplateIndex(int32_t number, int32_t count, int32_t repeatFrom);
    // The coins a level pays for the water thrown: ten a unit, rounded down.
    static int32_t Payout(float thrown) { return static_cast<int32_t>(std::floor(thrown * 10.0f)); }

    void Init();
    void Play();
    void End();
    void OnFireStop(kestrel::ITarget& _target);
    void NextLevel();
    void Replay();
    void ChangeState(GameState _state);
    // The back key: the store's exit dialog.
    void OnAppExit();

    // The store start-up (GameplayStore.cpp).
    class MyLoginCallback;
    class MyExitCallback;
    void OnInitGame();
    void OnShowPrivacy();
    void OnStartGame();
    void ShowMainUI();
    // A launch with consent already given starts the store here, once per run.
    void StartStoreOnLaunch();

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "Gameplay"; }
    static void Describe(orrin::TypeBuilder<Gameplay>& b);

private:
    static constexpr float kStartStep = 1.5f;  // from the hydrant to where the firefighter starts
    void PlacePlayerAtHydrant(orrin::Node& levelRoot);
    int fireStopListener_ = 0;
};

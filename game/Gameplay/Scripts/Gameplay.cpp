/*
 * Runs one level attempt from warm-up to result. On creation it finds or instantiates the level
 * for the profile's level number, gathers the targets under its node and enters warm-up. Play()
 * starts the run, and the end comes from End(), called directly or once the last target is out.
 * Every phase change goes through ChangeState, which posts the matching event, and ending also
 * pays coins, saves the profile and reloads the scene, so the next attempt reads the saved level
 * number.
 */
#include "Gameplay/Scripts/Gameplay.h"

#include <algorithm>
#include <cmath>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Gameplay/Scripts/Hydrant.h"
#include "Gameplay/Scripts/Level.h"
#include "Gameplay/Scripts/Player.h"
#include "Gameplay/Scripts/PlayerController.h"
#include "Gameplay/WaterThrower/Fire.h"
#include "Input/InputSystem.h"
#include "Manager/EventManager.h"
#include "Manager/GameManager.h"
#include "Manager/Profile.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "Manager/SoundManager.h"
#include "Render/Camera.h"
#include "Storage/Prefs.h"
#include "Tween/Tweens.h"

using namespace orrin;

void Gameplay::Describe(TypeBuilder<Gameplay>& b) {
    b.Field("resultPanel", &Gameplay::resultPanel);
    b.Field("levels", &Gameplay::levels);
    b.Field("repeatFrom", &Gameplay::repeatFrom);
    b.Field("player", &Gameplay::player);
    b.Field("giveUpButton", &Gameplay::giveUpButton);
    b.Field("privacyPanel", &Gameplay::privacyPanel);
    b.Field("uiParent", &Gameplay::uiParent);
    b.Method("Play", &Gameplay::Play);
    b.Method("End", &Gameplay::End);
    b.Method("NextLevel", &Gameplay::NextLevel);
    b.Method("Replay", &Gameplay::Replay);
}

void Gameplay::OnCreate() {
    Instance = this;
    // Every fire reports here when it goes out.
    fireStopListener_ = kestrel::Fire::OnFireStop().AddListener([this](kestrel::ITarget& t) { OnFireStop(t); }, this);
    // Init still runs after this request, so the controller has a level and a state even when the
    // main scene is opened instead.
    if (!GameManager::Initialized())
        if (auto* sm = SceneMaster::Instance()) sm->OpenScene(SceneID::Main);
    Init();
    if (Camera* cam = Camera::Main()) cam->fieldOfView = 80;
    StartStoreOnLaunch();
}

void Gameplay::OnDestroy() {
    // The listener captured `this`, so it must go before the controller does; otherwise the next
    // fire to go out would call a destroyed object.
    kestrel::Fire::OnFireStop().RemoveListeners(this);
    // Cleared only while it still points here, so a controller that has already taken over keeps
    // its place.
    if (Instance == this) Instance = nullptr;
}

void Gameplay::Init() {
    // A level already standing under this node wins over the list, and the player is then left
    // where the scene put them.
    level = GetNode()->GetComponentInChildren<Level>(false);
    if (!level) {
        if (levels.empty()) {
            Log::Error("Gameplay: the level list is empty; nothing to play", this);
        } else {
            Profile* profile = Profile::Instance();
            // A broken profile could hold 0 or less; level numbers start at 1.
            const int32_t number = std::max<int32_t>(1, profile ? profile->LevelNumber() : 1);
            const int32_t index = TemplateIndex(number, static_cast<int32_t>(levels.size()), repeatFrom);
            const auto& tmpl = levels[static_cast<size_t>(index)];
            if (!tmpl) {
                Log::Error("Gameplay: level template " + std::to_string(index) + " could not be loaded", this);
            } else if (Node* made = Instantiate(*tmpl, GetNode())) {
                level = made->GetComponent<Level>();
                if (!level) Log::Warning("Gameplay: level template " + tmpl->Path() + " has no Level", this);
                PlacePlayerAtHydrant(*made);
            }
        }
    }
    // Gathered after the level is instantiated, so its fires are counted; OnFireStop decides the
    // win from this list alone.
    targets = GetNode()->GetComponentsInChildren<kestrel::ITarget>(false);
    ChangeState(GameState::WarmUp);
}

// With 10 templates and repeatFrom 4, levels 1 to 10 give indices 0 to 9, level 11 gives 3, level
// 12 gives 4 and level 18 is back at 3. Clamping repeatFrom to the list keeps the divisor at 1 or
// more.
int32_t Gameplay::TemplateIndex(int32_t number, int32_t count, int32_t repeatFrom) {
    if (count <= 0) return 0;
    const int64_t n = std::max<int64_t>(1, number);
    if (n <= count) return static_cast<int32_t>(n - 1);
    const int64_t first = std::clamp<int64_t>(repeatFrom, 1, count) - 1;
    return static_cast<int32_t>(first + (n - 1 - count) % (count - first));
}

// The firefighter starts a step in front of the level's hydrant, facing the
// way it faces: most levels stand it at the origin, some off to one side so
// their fires can lie farther out than the hose reaches.
void Gameplay::PlacePlayerAtHydrant(Node& levelRoot) {
    Hydrant* hydrant = levelRoot.GetComponentInChildren<Hydrant>(false);
    if (!player || !hydrant) return;
    // The hydrant's parent, when it has one, supplies the position and facing.
    Node* post = hydrant->GetNode()->GetParent() ? hydrant->GetNode()->GetParent() : hydrant->GetNode();
    Node* body = player->GetNode();
    const Quat facing = post->Rotation();
    // The step is turned by the facing: an unrotated post at (5, 0, 0) puts the player at (5, 0,
    // 1.5).
    body->SetPosition(post->Position() + facing * Vec3(0, 0, kStartStep));
    body->SetRotation(facing);
}

void Gameplay::Play() {
    ChangeState(GameState::Play);
    // A run without store settings has no identifier: no empty line for it.
    if (!Application::Identifier().empty()) Log::Info(Application::Identifier(), this);
}

void Gameplay::End() {
    ChangeState(GameState::End);
    if (!privacyPanel) {
        privacyPanel = World::Get().FindNode("PrivacyPanel");
        if (!privacyPanel) Log::Error("PrivacyPanel 未找到！", this);
    }
    if (Prefs::GetInt("AgreedToPrivacy", 0) == 1 && privacyPanel) privacyPanel->SetActive(false);
}

void Gameplay::OnFireStop(kestrel::ITarget&) {
    // One target still burning is enough to keep the level going.
    for (kestrel::ITarget* t : targets)
        if (!t->EmptyFire()) return;
    // Set before End(), since the End state reads it for the outcome, the sound and the level
    // advance.
    IsWin = true;
    End();
}

void Gameplay::NextLevel() {
    if (Profile* p = Profile::Instance()) p->AdvanceLevel();
    if (auto* sm = SceneMaster::Instance()) sm->ReloadScene(SceneID::Gameplay);
}

void Gameplay::Replay() {
    if (auto* sm = SceneMaster::Instance()) sm->ReloadScene(SceneID::Gameplay);
}

// Entering the current state again does nothing, so a second End neither pays nor reloads twice.
// After End, requests for Play or WarmUp are ignored.
void Gameplay::ChangeState(GameState _state) {
    if (_state == State) return;
    switch (_state) {
    case GameState::End: {
        if (auto* bus = EventManager::Instance()) bus->PostNotification(GameEvent::OnLevelEnd, this);
        // Paid on a loss as well as a win: 12.37 units thrown earn floor(123.7) = 123 coins. It is
        // set before the outcome is shown and the coins are added.
        Player::Earned = Payout(Player::ThrowWaterAmount);
        if (player && player->GetPlayerController()) player->GetPlayerController()->Active = false;
        if (player) player->ShowOutcome(IsWin);
        Profile* profile = Profile::Instance();
        if (profile) profile->AddCoins(Player::Earned);
        const char* sound = "lose";
        if (IsWin) {
            if (profile) profile->AdvanceLevel();
            sound = "win";
        }
        if (auto* sfx = SoundManager::Instance()) sfx->PlaySFX(sound, 1.0f);
        if (level) level->SaveLevelState();
        // Coins and the level advance must be in the profile before this save, and the save comes
        // before the reload.
        if (profile) profile->SaveAndCopy();
        if (auto* sm = SceneMaster::Instance()) sm->ReloadScene(SceneID::Gameplay);
        State = GameState::End;
        break;
    }
    case GameState::Play: {
        if (State == GameState::End) return;
        if (player) player->Play();
        // The delayed call holds a copy of the reference and resolves it after the five seconds,
        // so a button that is gone by then is skipped.
        Ref<Node> button = giveUpButton;
        Tweens::DelayedCall(5.0f, [button] {
            if (Node* b = button.Get()) b->SetActive(true);
        }).SetTarget(this);
        if (auto* bus = EventManager::Instance()) bus->PostNotification(GameEvent::OnLevelStart, this);
        // State changes only after the event is posted, so a handler run during the post still
        // reads the previous state.
        State = GameState::Play;
        break;
    }
    case GameState::WarmUp:
        if (State == GameState::End) return;
        if (auto* bus = EventManager::Instance()) bus->PostNotification(GameEvent::OnLevelWarmup, this);
        if (resultPanel) resultPanel->SetActive(false);
        State = GameState::WarmUp;
        break;
    default: State = _state; break;
    }
}

void Gameplay::OnUpdate() {
    if (InputSystem* input = InputSystem::Current(); input && input->BackPressedThisFrame()) OnAppExit();
}

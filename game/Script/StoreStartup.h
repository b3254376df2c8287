#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Core/Object.h"
#include "Script/SDK/IMiSDKLoginCallback.h"
#include "Script/SDK/MiAccountInfo.h"

class Gameplay;

namespace orrin {
class Node;
}

// The steps of the store start-up that the privacy panel and the level
// controller both run (their OnInitGame, OnShowPrivacy and OnStartGame),
// kept in one place so the two chains cannot drift apart in order or in
// their log lines.
class StoreStartup {
public:
    using LoginCallbackFactory = std::function<std::shared_ptr<Xiaomi::GameSDK::IMiSDKLoginCallback>()>;

    // Starts the bridge and the UI manager; false when the chain stops.
    static bool InitGame(orrin::Node* uiParent);
    // Tells the SDK the player agreed; the caller then starts the game.
    static void ShowPrivacy();
    // False when the chain stops; otherwise the caller schedules the login.
    static bool BeginStartGame();
    // One second of real time (the game's time scale does not stretch it),
    // then the login with a callback made at that moment. The wait belongs to
    // `owner` and ends quietly if it is destroyed first. A timer rather than a
    // routine, since the level controller starts it from its creation hook,
    // before routines may run on it.
    static void ScheduleLogin(const orrin::Object* owner, LoginCallbackFactory makeCallback);

    // The login answer, from the SDK's thread: handed to the main thread,
    // where it is logged and, on success, shows the account panel through
    // `gameplay` if that level controller still exists.
    static void HandLoginToMainThread(orrin::Ref<Gameplay> gameplay, int32_t code,
                                      const std::optional<Xiaomi::GameSDK::MiAccountInfo>& account);
};

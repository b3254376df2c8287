#pragma once
#include <cstdint>
#include <optional>

#include "Script/SDK/MiAccountInfo.h"

namespace Xiaomi::GameSDK {

// The game's side of a login. Called on the SDK's thread: implementations
// only log or hand their work to a main-thread dispatcher.
class IMiSDKLoginCallback {
public:
    virtual ~IMiSDKLoginCallback() = default;
    // 0 is success; any other code may come with or without an account.
    virtual void FinishLoginProcess(int32_t code, const std::optional<MiAccountInfo>& account) = 0;
};

}  // namespace Xiaomi::GameSDK

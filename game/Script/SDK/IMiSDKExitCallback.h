#pragma once
#include <cstdint>

namespace Xiaomi::GameSDK {

// The game's side of the store's exit dialog. Called on the SDK's thread.
class IMiSDKExitCallback {
public:
    // The player confirmed leaving.
    static constexpr int32_t ExitConfirmed = 10001;

    virtual ~IMiSDKExitCallback() = default;
    virtual void OnExit(int32_t code) = 0;
};

}  // namespace Xiaomi::GameSDK

#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace orrin {
class JavaObject;
}

namespace Xiaomi::GameSDK {

// The store account as the game keeps it, copied out of the SDK's account
// object on the SDK's thread.
struct MiAccountInfo {
    int64_t uid = 0;
    std::string sessionId;
    std::string nikename;  // spelled as the SDK spells its field

    // Nothing for no object. A failed login may pass no account at all.
    static std::optional<MiAccountInfo> parse(const orrin::JavaObject& account);
};

}  // namespace Xiaomi::GameSDK

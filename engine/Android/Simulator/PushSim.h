#pragma once

namespace orrin {

class StoreSimulator;

// com.xiaomi.mipush.sdk.MiPushClient: push registration. Nothing in the
// game listens for its result, so the stand-in only checks and records the call.
class PushSim {
public:
    static constexpr const char* ClassName = "com.xiaomi.mipush.sdk.MiPushClient";
    explicit PushSim(StoreSimulator& sim);
};

}  // namespace orrin

/*
 * Copies the Java account's fields into plain C++ values, so queued work can keep the result
 * without holding the Java object.
 */
#include "Script/SDK/MiAccountInfo.h"

#include "Android/JavaObject.h"

namespace Xiaomi::GameSDK {

std::optional<MiAccountInfo> MiAccountInfo::parse(const orrin::JavaObject& account) {
    if (!account) return std::nullopt;
    MiAccountInfo info;
    info.uid = account.Get<int64_t>("uid");
    info.sessionId = account.Get<std::string>("sessionId");
    info.nikename = account.Get<std::string>("nikename");
    return info;
}

}  // namespace Xiaomi::GameSDK

#pragma once
#include <memory>

#include "Android/JavaObject.h"
#include "Android/JavaValue.h"

namespace orrin {

class SimClass;
class StoreSimulator;

// com.xiaomi.gamecenter.sdk.MiCommplatform: the consent notice, the account
// login with its dialog, and the exit dialog. Answers on the game-centre thread.
class GameCenterSim {
public:
    static constexpr const char* ClassName = "com.xiaomi.gamecenter.sdk.MiCommplatform";
    static constexpr const char* AccountClassName = "com.xiaomi.gamecenter.sdk.entry.MiAccountInfo";
    static constexpr const char* LoginListener = "com.xiaomi.gamecenter.sdk.OnLoginProcessListener";
    static constexpr const char* ExitListener = "com.xiaomi.gamecenter.sdk.OnExitListner";

    explicit GameCenterSim(StoreSimulator& sim);

private:
    void StartLogin(const JavaValue& listener);
    void AnswerLogin(const JavaValue& listener, bool confirmed);
    void StartExit(const JavaValue& listener);
    JavaObject MakeAccount() const;

    StoreSimulator& sim_;
    std::shared_ptr<SimClass> accountClass_;
    JavaObject sdk_;
};

}  // namespace orrin

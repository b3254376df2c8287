/*
 * Turns a button press into a rewarded ad and, if it was earned, an onRewarded call. Show requests
 * the ad and starts a routine that waits loadWait seconds before showing it; the answer returns
 * through Reported. busy_ spans the whole trip and blocks further presses.
 */
#include "UI/ChestRoom/RewardedAction.h"

#include <exception>
#include <string>

#include "Core/Log.h"
#include "RewardAdController.h"
#include "Script/SDK/MainThreadDispatcher.h"

void RewardedAction::Describe(orrin::TypeBuilder<RewardedAction>& b) {
    b.Field("onRewarded", &RewardedAction::onRewarded);
    b.Field("loadWait", &RewardedAction::loadWait);
    b.Method("Show", &RewardedAction::Show);
}

void RewardedAction::Show() {
    if (busy_) return;  // a second tap while the ad loads
    RewardAdController* ads = RewardAdController::Instance();
    if (!ads) {
        orrin::Log::Warning("RewardedAction: no rewarded ads in this run; nothing is granted", this);
        return;
    }
    busy_ = true;
    try {
        ads->LoadRewardAd();
        StartRoutine(ShowAfterLoad());
    } catch (const std::exception& e) {
        busy_ = false;
        orrin::Log::Error(std::string("RewardedAction: ") + e.what(), this);
    }
}

orrin::Routine RewardedAction::ShowAfterLoad() {
    co_await orrin::WaitRealSeconds{loadWait};
    // Looked up again, since the controller may have gone during the wait.
    RewardAdController* ads = RewardAdController::Instance();
    if (!ads) {
        busy_ = false;
        co_return;
    }
    // The ad SDK may answer twice, from its own thread: the first answer
    // counts, and the work goes to the main thread.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // The callback can outlive this component, so it holds a reference that is checked on the main
    // thread instead of a bare this.
    orrin::Ref<RewardedAction> self(this);
    try {
        ads->ShowAd([answered, self](bool ok) {
            if (answered->exchange(true)) return;
            MainThreadDispatcher::RunOnMainThread([self, ok] {
                if (RewardedAction* me = self.Get()) me->Reported(ok);
            });
        });
    } catch (const std::exception& e) {
        busy_ = false;
        orrin::Log::Error(std::string("RewardedAction: ") + e.what(), this);
    }
}

void RewardedAction::Reported(bool rewarded) {
    // Cleared before onRewarded runs, so a handler may call Show again.
    busy_ = false;
    if (!rewarded) {
        orrin::Log::Info("RewardedAction: the ad was not watched to the end; nothing is granted", this);
        return;
    }
    onRewarded.Invoke();
}

#pragma once
#include <atomic>
#include <memory>

#include "Core/Component.h"
#include "Core/Routine.h"
#include "Core/TypeRegistry.h"
#include "Scene/PersistentCall.h"

// A reward button's price: one rewarded video through the store's ads. The
// button calls Show(); once the player has earned the reward, onRewarded
// runs on the main thread, once per showing however often the ad reports.
class RewardedAction : public orrin::Behaviour {
public:
    orrin::SceneEvent onRewarded;
    float loadWait = 2.0f;  // real seconds between asking for an ad and showing it

    void Show();
    // True from Show() until the ad has reported.
    bool Busy() const { return busy_; }

    const char* TypeName() const override { return "RewardedAction"; }
    static void Describe(orrin::TypeBuilder<RewardedAction>& b);

private:
    orrin::Routine ShowAfterLoad();
    void Reported(bool rewarded);
    bool busy_ = false;
};

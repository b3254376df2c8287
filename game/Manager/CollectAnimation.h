#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "Core/Component.h"
#include "Core/Node.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Scene/PersistentCall.h"

// Coins bursting out of this object and flying to `target` one after another.
// The first child is the icon template; `amount` copies of it are made at
// creation. Each icon reports its share of the whole as it arrives, from 0
// for the first to 1 for the last.
class CollectAnimation : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Node> target;
    int32_t amount = 10;
    float radius = 10;  // of the burst, in this object's local units
    bool autoStart = false;
    orrin::SceneEvent completeEvent;
    orrin::Event<float> stepEvent;
    float moveSpeed = 1000;  // world units per second
    float delay = 0;         // before an automatic start, unscaled seconds
    std::vector<orrin::Ref<orrin::Node>> icons;

    static constexpr float EXPLODE_TIME = 0.6f;
    static constexpr float ICON_INTERVAL = 0.08f;  // between departures
    static constexpr float FINISH_PER_ICON = 0.05f;

    // Plays the effect; both callbacks may be empty.
    void Collect(std::function<void()> onComplete = nullptr, std::function<void(float)> onStep = nullptr);
    // Icon i of n: i / (n - 1). A lone icon carries the whole amount, so its share is 1.
    static float Share(int index, int count);

    void OnCreate() override;
    void OnEnable() override;

    const char* TypeName() const override { return "CollectAnimation"; }
    static void Describe(orrin::TypeBuilder<CollectAnimation>& b);
};

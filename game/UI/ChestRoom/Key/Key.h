#pragma once
#include <cstdint>
#include <string>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class Collider;
class Node;
}  // namespace orrin

// A key lying in a level, picked up when the firefighter walks into its
// trigger volume. Holding says the player picked one up in this level.
class Key : public orrin::Behaviour {
public:
    static inline bool Holding = false;

    orrin::Ref<orrin::Node> model;  // the visible key
    orrin::Ref<orrin::Node> fx;     // the pick-up effect
    orrin::Ref<orrin::Collider> triggerCollider;

    static inline const std::string RANDOM_APPEAR_INDEX_KEY = "RANDOM_APPEAR_INDEX_KEY";
    static constexpr int32_t RANDOM_APPEAR_RANGE = 3;

    void OnCreate() override;
    void OnTriggerEnter(orrin::Collider& other) override;

    const char* TypeName() const override { return "Key"; }
    static void Describe(orrin::TypeBuilder<Key>& b);
};

#pragma once
#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class Animator;
class Node;
}  // namespace orrin

// The HUD's answer to a picked-up key: a short animation of the key flying in.
class CollectKeyUI : public orrin::Behaviour {
public:
    static inline CollectKeyUI* Instance = nullptr;

    orrin::Ref<orrin::Node> anim;
    orrin::Ref<orrin::Animator> animator;  // found on this node

    void Collect();

    void OnCreate() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "CollectKeyUI"; }
    static void Describe(orrin::TypeBuilder<CollectKeyUI>& b);
};

#pragma once
#include <string>
#include <vector>

#include "Core/Component.h"
#include "Core/Node.h"
#include "Physics/BoxCollider.h"
#include "Physics/Collider.h"
#include "Physics/PhysicsWorld.h"
#include "Physics/Rigidbody.h"
#include "Physics/SphereCollider.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {

// Notes every trigger entry its node receives, by the other collider's node name.
class TriggerProbe : public Behaviour {
public:
    std::vector<std::string> entries;
    void OnTriggerEnter(Collider& other) override { entries.push_back(other.NodeName()); }
};

// A headless world with helpers for building small physics scenes. One
// frame is exactly one fixed step.
class PhysicsTest : public HeadlessTest {
protected:
    static constexpr float kStep = 0.02f;

    PhysicsWorld& physics() { return engine->GetSystem<PhysicsWorld>(); }
    void Step(int n = 1) { Frames(n, kStep); }

    BoxCollider* Box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0,
                     Node* parent = nullptr) {
        Node* n = MakeNode(name, parent);
        n->SetPosition(position);
        n->SetLayer(layer);
        auto* box = n->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }

    // A dynamic sphere without gravity, so it moves only as the test says.
    Rigidbody* Ball(const std::string& name, const Vec3& position, float radius = 0.5f, int layer = 0) {
        Node* n = MakeNode(name);
        n->SetPosition(position);
        n->SetLayer(layer);
        n->AddComponent<SphereCollider>()->SetRadius(radius);
        auto* rb = n->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        return rb;
    }
};

}  // namespace orrin::test

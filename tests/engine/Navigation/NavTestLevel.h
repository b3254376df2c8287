/*
 * Gives the navigation tests small levels to build: a surface on a root node, box colliders under
 * it and agents on nodes of their own. The helpers only set nodes up and step no frame, so a test
 * calls Frame() before it asks about the mesh.
 */
#pragma once
#include <string>

#include "Core/Node.h"
#include "Navigation/NavAgent.h"
#include "Navigation/NavMeshSurface.h"
#include "Navigation/NavigationSystem.h"
#include "Physics/BoxCollider.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {

// Levels on a 20 x 20 ground whose top is at y 0.
class NavTest : public HeadlessTest {
protected:
    NavigationSystem& nav() { return engine->GetSystem<NavigationSystem>(); }

    Node* Level(const std::string& name = "Level") {
        Node* level = MakeNode(name);
        level->AddComponent<NavMeshSurface>();
        Block("Ground", level, {0, -0.5f, 0}, {20, 1, 20});
        return level;
    }
    BoxCollider* Block(const std::string& name, Node* parent, const Vec3& center, const Vec3& size) {
        Node* n = MakeNode(name, parent);
        n->SetPosition(center);
        auto* box = n->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    NavAgent* Agent(const std::string& name, const Vec3& at, float radius = 0.4f) {
        Node* n = MakeNode(name);
        n->SetPosition(at);
        auto* a = n->AddComponent<NavAgent>();
        // Other settings keep their defaults; tests change them on the returned agent.
        a->radius = radius;
        return a;
    }
};

}  // namespace orrin::test

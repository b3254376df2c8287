#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Core/Math.h"
#include "Core/Node.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/WaterThrower/ITarget.h"
#include "Navigation/NavMeshSurface.h"
#include "Physics/BoxCollider.h"
#include "support/GameFixture.h"

namespace orrin::test {

inline void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tolerance,
                          const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

inline float FlatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// A fire stand-in whose burning a test switches by hand.
class FakeTarget : public Behaviour, public kestrel::ITarget {
public:
    bool empty = false;

    Node* go() const override { return GetNode(); }
    bool EmptyFire() const override { return empty; }
    Vec3 Position() const override { return GetNode()->Position(); }
    void Blow(const Vec3&, float) override {}
    void Stop() override {}
    void ChangeVolume(float) override {}
    int SubscribeTargetDestroyEvent(kestrel::TargetDestroyEvent::Listener, const void*) override { return 0; }
    void UnsubscribeTargetDestroyEvent(int) override {}
};

// The game fixture plus a level root; `WithGround` gives it a walkable
// 30 x 30 floor (top at y = 0) and a navigation mesh. A level controller
// can be faked in a given state without running its level set-up.
class CharacterTest : public GameTest {
protected:
    ~CharacterTest() override {
        if (Gameplay::Instance == fakeGameplay_) Gameplay::Instance = nullptr;
    }

    void MakeLevel(bool withGround) {
        level = MakeNode("Level");
        if (!withGround) return;
        level->AddComponent<NavMeshSurface>();
        Node* ground = MakeNode("Ground", level);
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
    }

    FakeTarget* AddTarget(const std::string& name, const Vec3& position, bool burning = true) {
        Node* n = MakeNode(name, level);
        n->SetPosition(position);
        auto* t = n->AddComponent<FakeTarget>();
        t->empty = !burning;
        return t;
    }

    // A level controller that never set up a level: only its state counts.
    void FakeGameplay(GameState state) {
        if (!fakeGameplay_) {
            Node* n = MakeNode("Gameplay");
            n->SetActive(false);
            fakeGameplay_ = n->AddComponent<Gameplay>();
        }
        fakeGameplay_->State = state;
        Gameplay::Instance = fakeGameplay_;
    }

    Node* level = nullptr;

private:
    Gameplay* fakeGameplay_ = nullptr;
};

}  // namespace orrin::test

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

namespace orrin::test {
namespace {

// A trigger volume and something that walks through it along x. Each row
// says who is the trigger and how the visitor moves.
struct TriggerCase {
    const char* name;
    bool volumeIsTrigger;  // else the visitor's own collider is the trigger
    bool volumeMoves;      // the volume rides on a kinematic body (a person on an agent)
    bool visitorKinematic;
    int expectedEntries;  // per pass through the volume
};

class TriggerPasses : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {
protected:
    void SetUp() override {
        const TriggerCase& c = GetParam();
        volume = Box("Volume", {0, 0, 0}, {2, 2, 2});
        volume->SetTrigger(c.volumeIsTrigger);
        if (c.volumeMoves) volume->GetNode()->AddComponent<Rigidbody>()->SetKinematic(true);
        volumeProbe = volume->GetNode()->AddComponent<TriggerProbe>();

        visitorNode = MakeNode("Visitor");
        visitorNode->SetPosition({-5, 0, 0});
        visitor = visitorNode->AddComponent<SphereCollider>();
        visitor->SetTrigger(!c.volumeIsTrigger);
        auto* rb = visitorNode->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetKinematic(c.visitorKinematic);
        visitorProbe = visitorNode->AddComponent<TriggerProbe>();
        Step();
    }
    // Moves the visitor to x over `steps` steps, by its node.
    void MoveTo(float x, int steps) {
        const float from = visitorNode->Position().x;
        for (int i = 1; i <= steps; ++i) {
            visitorNode->SetPosition({from + (x - from) * i / steps, 0, 0});
            Step();
        }
    }
    BoxCollider* volume = nullptr;
    TriggerProbe* volumeProbe = nullptr;
    Node* visitorNode = nullptr;
    SphereCollider* visitor = nullptr;
    TriggerProbe* visitorProbe = nullptr;
};

TEST_P(TriggerPasses, FireOncePerEntryOnBothNodes) {
    const int n = GetParam().expectedEntries;
    MoveTo(0, 25);  // in, and staying inside for many steps
    Step(10);
    EXPECT_EQ(volumeProbe->entries.size(), size_t(n));
    EXPECT_EQ(visitorProbe->entries.size(), size_t(n));
    if (n > 0) {
        EXPECT_EQ(volumeProbe->entries[0], "Visitor");
        EXPECT_EQ(visitorProbe->entries[0], "Volume");
    }
    MoveTo(5, 25);  // out the other side
    Step(5);
    EXPECT_EQ(volumeProbe->entries.size(), size_t(n));
    MoveTo(0, 25);  // and back in
    EXPECT_EQ(volumeProbe->entries.size(), size_t(2 * n));
    EXPECT_EQ(visitorProbe->entries.size(), size_t(2 * n));
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerPasses,
                         ::testing::Values(TriggerCase{"DynamicIntoStaticTrigger", true, false, false, 1},
                                           TriggerCase{"KinematicIntoStaticTrigger", true, false, true, 1},
                                           TriggerCase{"DynamicIntoTriggerOnAgent", true, true, false, 1},
                                           TriggerCase{"TriggerOnBodyIntoStaticCollider", false, false, true,
                                                       1},
                                           TriggerCase{"KinematicIntoTriggerOnAgent", true, true, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override {
        key = Box("Key", {0, 0, 0}, {1, 1, 1});
        key->SetTrigger(true);
        keyProbe = key->GetNode()->AddComponent<TriggerProbe>();
        player = Ball("Player", {0, 0, 0});
        Step(3);
    }
    BoxCollider* key = nullptr;
    TriggerProbe* keyProbe = nullptr;
    Rigidbody* player = nullptr;
};

TEST_F(TriggerTest, AVolumeSwitchedOffAndOnAgainIsEnteredAgain) {
    ASSERT_EQ(keyProbe->entries.size(), 1u);
    key->SetEnabled(false);
    Step(3);
    EXPECT_EQ(keyProbe->entries.size(), 1u);
    key->SetEnabled(true);
    Step(3);
    EXPECT_EQ(keyProbe->entries.size(), 2u);
}

// A handler that switches its own volume off, as a picked-up key does.
class PickUp : public Behaviour {
public:
    Collider* volume = nullptr;
    int picked = 0;
    void OnTriggerEnter(Collider&) override {
        ++picked;
        volume->SetEnabled(false);
    }
};

TEST_F(TriggerTest, AHandlerMaySwitchTheVolumeOff) {
    Node* n = MakeNode("Coin");
    n->SetPosition({0, 0, 3});
    auto* coin = n->AddComponent<SphereCollider>();
    coin->SetTrigger(true);
    auto* pick = n->AddComponent<PickUp>();
    pick->volume = coin;
    player->SetVelocity({0, 0, 3});
    Step(100);
    EXPECT_EQ(pick->picked, 1);
    EXPECT_FALSE(coin->InWorld());
}

TEST_F(TriggerTest, DisabledBehavioursAreNotCalled) {
    keyProbe->SetEnabled(false);
    player->GetNode()->SetPosition({5, 0, 0});
    Step(3);
    player->GetNode()->SetPosition({0, 0, 0});
    Step(3);
    EXPECT_EQ(keyProbe->entries.size(), 1u);
}

}  // namespace
}  // namespace orrin::test

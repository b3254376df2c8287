// A key lying in a level and a body walking into it, through the physics
// engine's trigger volumes.
#include <gtest/gtest.h>

#include <set>

#include "Animation/Animator.h"
#include "Core/Random.h"
#include "Manager/GameConst.h"
#include "Physics/Rigidbody.h"
#include "Physics/SphereCollider.h"
#include "SideFeatureTest.h"
#include "UI/ChestRoom/Key/CollectKeyUI.h"
#include "UI/ChestRoom/Key/Key.h"

namespace orrin::test {
namespace {

// Sends a sphere body through a key's trigger volume and reads the result from the key, the HUD
// node and the count of played sounds. The builders assemble each node tree while it is inactive
// and activate it last, so components wake with their fields set. A walk then runs frame by frame
// until the body is past the key. Key::Holding and the stored appearance index outlive a single
// key, so several tests make a second one to see what it resets or keeps.
class KeyTest : public SideFeatureTest {
protected:
    Key* MakeKey(const Vec3& at) {
        Node* n = MakeNode("Key");
        n->SetActive(false);
        n->SetPosition(at);
        auto* volume = MakeNode("Volume", n)->AddComponent<SphereCollider>();
        volume->SetTrigger(true);
        volume->SetRadius(0.8f);
        // The trigger callback reaches the behaviours of the collider's node.
        Key* key = volume->GetNode()->AddComponent<Key>();
        key->model = MakeNode("Model", n);
        key->fx = MakeNode("Fx", n);
        n->SetActive(true);
        return key;
    }
    // A body that walks through the key's place along +z.
    Rigidbody* Walker(int layer) {
        // Starts at z = -4 and at 4 units a second for 150 frames of 0.02 s covers 12 units,
        // ending near z = 8. The radii add up to 0.8 + 0.4 = 1.2, so the two spheres overlap from
        // about z = -1.2 to 1.2. Gravity is off because a falling body would miss the key.
        Node* n = MakeNode("Walker");
        n->SetPosition({0, 0, -4});
        n->SetLayer(layer);
        n->AddComponent<SphereCollider>()->SetRadius(0.4f);
        auto* rb = n->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        return rb;
    }
    void WalkThrough(Rigidbody* body) {
        body->SetVelocity({0, 0, 4});
        Frames(150, 0.02f);
    }
    CollectKeyUI* MakeHud(bool withAnimator = true) {
        Node* hud = MakeNode("CollectKey");
        hud->SetActive(false);
        if (withAnimator) hud->AddComponent<Animator>()->controller = "Animation/CollectKey";
        auto* ui = hud->AddComponent<CollectKeyUI>();
        ui->anim = MakeNode("Anim", hud);
        hud->SetActive(true);
        return ui;
    }
};

TEST_F(KeyTest, ABodyOnAnotherLayerLeavesTheKeyInPlace) {
    CollectKeyUI* hud = MakeHud();
    Key* key = MakeKey({0, 0, 0});
    WalkThrough(Walker(GameConst::Data().characterLayer + 1));
    EXPECT_FALSE(Key::Holding);
    EXPECT_TRUE(key->model->ActiveSelf());
    EXPECT_FALSE(key->fx->ActiveSelf());
    EXPECT_TRUE(key->triggerCollider->InWorld());
    EXPECT_FALSE(hud->anim->ActiveSelf());
    EXPECT_EQ(Plays("collect-04"), 0);
}

TEST_F(KeyTest, TheFirefighterPicksItUpOnceWithSoundAndAnimation) {
    CollectKeyUI* hud = MakeHud();
    Key* key = MakeKey({0, 0, 0});
    // MakeKey never assigns triggerCollider, so the key must have found the collider on its own
    // node while waking.
    ASSERT_EQ(key->triggerCollider.Get(), key->GetNode()->GetComponent<Collider>());
    EXPECT_FALSE(hud->anim->ActiveSelf());
    WalkThrough(Walker(GameConst::Data().characterLayer));
    EXPECT_TRUE(Key::Holding);
    EXPECT_FALSE(key->model->ActiveSelf());
    EXPECT_TRUE(key->fx->ActiveSelf());
    EXPECT_FALSE(key->triggerCollider->InWorld());
    EXPECT_TRUE(hud->anim->ActiveSelf());
    // The overlap lasts about 0.6 s, some thirty frames, and still has to give one sound.
    EXPECT_EQ(Plays("collect-04"), 1);

    // The next level's key starts the count again.
    MakeKey({10, 0, 0});
    EXPECT_FALSE(Key::Holding);
}

TEST_F(KeyTest, TheHudWithoutAnimatorShowsNothing) {
    CollectKeyUI* hud = MakeHud(false);
    EXPECT_EQ(CollectKeyUI::Instance, hud);
    hud->Collect();
    EXPECT_FALSE(hud->anim->ActiveSelf());
    // The frame after Destroy lets the removal take effect before Instance is read.
    Destroy(hud->GetNode());
    Frame();
    EXPECT_EQ(CollectKeyUI::Instance, nullptr);
}

// The stored appearance index is drawn once from {0, 1, 2} with 1 folded
// onto 0, so it reads 0 or 2; later keys keep it.
TEST_F(KeyTest, TheAppearanceIndexIsDrawnOnceAsZeroOrTwo) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        // Without this the value kept from the previous seed would suppress the draw.
        Prefs::DeleteKey(Key::RANDOM_APPEAR_INDEX_KEY);
        Random::InitState(seed);
        MakeKey({0, 0, 0});
        const int first = Prefs::GetInt(Key::RANDOM_APPEAR_INDEX_KEY, -1);
        seen.insert(first);
        MakeKey({0, 0, 0});
        EXPECT_EQ(Prefs::GetInt(Key::RANDOM_APPEAR_INDEX_KEY, -1), first);
    }
    // Equality checks both ways: a stored 1 or a missing value (-1) would add an element, and
    // thirty seeds must produce both 0 and 2.
    EXPECT_EQ(seen, (std::set<int>{0, 2}));

    Prefs::SetInt(Key::RANDOM_APPEAR_INDEX_KEY, -5);  // below zero counts as missing
    MakeKey({0, 0, 0});
    EXPECT_GE(Prefs::GetInt(Key::RANDOM_APPEAR_INDEX_KEY, -1), 0);
}

}  // namespace
}  // namespace orrin::test

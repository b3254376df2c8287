// The fire as players see it: flames that follow the strength through the
// fire's curve, a puff of steam when water puts it out, and a burnt patch
// that stays, also across a reload of the level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/Math.h"
#include "Gameplay/Scripts/Level.h"
#include "Gameplay/WaterThrower/Fire.h"
#include "Gameplay/WaterThrower/FireLook.h"
#include "Particles/ParticleSystem.h"
#include "Render/MeshRenderer.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "Storage/Prefs.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

using kestrel::Fire;
using Look = kestrel::FireLook;
using kestrel::FlameShape;

// Fires as designers place them: the template, under a level's root.
class FireLookTest : public GameTest {
protected:
    Node* PlaceFire(const std::string& name, Node* parent, const Vec3& at) {
        auto tmpl = Resources::Load<NodeTemplate>("Fire/Fire");
        EXPECT_TRUE(tmpl);
        if (!tmpl) return nullptr;
        Node* n = Instantiate(*tmpl, parent);
        n->SetName(name);
        n->SetPosition(at);
        return n;
    }
    static Fire* FireOf(Node* n) { return n->GetComponent<Fire>(); }
    static Look* LookOf(Node* n) { return n->GetComponent<Look>(); }

    // Water until the fire is out, one hit a frame at power 6.
    void PutOut(Fire* fire) {
        for (int i = 0; i < 300 && !fire->EmptyFire(); ++i) {
            Frame();
            fire->Blow(Vec3(0, 0, 1), 6);
        }
        ASSERT_TRUE(fire->EmptyFire());
        Frame();
    }
};

TEST_F(FireLookTest, FlamesFollowTheStrengthThroughTheFiresCurve) {
    Node* node = PlaceFire("Fire", nullptr, {0, 0, 0});
    Fire* fire = FireOf(node);
    Look* look = LookOf(node);
    ASSERT_TRUE(fire && look);
    Frame();
    float previous = -1;
    // From weak to strong: each step a taller, brighter fire, as tall as the
    // curve says (not the strength itself: the template's curve bends).
    for (float v : {0.1f, 0.3f, 0.6f, 1.0f}) {
        fire->ChangeVolume(v);
        Frame();
        const FlameShape& s = look->Shape();
        const float factor = fire->tweenCurve.Evaluate(v);
        EXPECT_NEAR(s.height, look->flameHeight * factor, 1e-4f) << "strength " << v;
        EXPECT_GT(s.height, previous) << "strength " << v;
        EXPECT_GT(s.tongues, 0) << "strength " << v;
        EXPECT_GT(s.glow, 0.0f) << "strength " << v;
        EXPECT_LE(s.glow, 1.0f) << "strength " << v;
        previous = s.height;
    }
    EXPECT_EQ(look->Shape().tongues, Look::kMaxTongues) << "a full fire shows every tongue";
    EXPECT_FLOAT_EQ(look->Shape().glow, 1.0f);
    EXPECT_NE(fire->tweenCurve.Evaluate(0.3f), 0.3f) << "the template's curve should not be a straight line";

    // Another curve on the same fire: the look answers to it.
    fire->tweenCurve = Curve::Constant(0, 1, 0.5f);
    fire->ChangeVolume(1);
    Frame();
    EXPECT_NEAR(look->Shape().height, look->flameHeight * 0.5f, 1e-4f);
    EXPECT_EQ(look->Shape().tongues, Look::kMaxTongues);
    EXPECT_LT(look->Shape().glow, 1.0f);

    fire->ChangeVolume(0);
    Frame();
    EXPECT_EQ(look->Shape().tongues, 0) << "an out fire has no flames";
    EXPECT_EQ(look->Shape().height, 0.0f);
}

// What the factor does at its ends: nothing drawn for a dead or broken value,
// growth past 1 but bounded, every tongue on any burning fire.
TEST(FlameShape, EndsOfTheFactor) {
    struct Case {
        float factor;
        float height;  // share of the full height
        int tongues;
    };
    const Case cases[] = {
        {0.0f, 0, 0},    {-0.5f, 0, 0},   {std::nanf(""), 0, 0}, {0.01f, 0, 0},   {0.1f, 0.1f, 3},
        {0.5f, 0.5f, 3}, {1.0f, 1.0f, 3}, {1.4f, 1.4f, 3},       {4.0f, 1.5f, 3},
    };
    for (const Case& c : cases) {
        const FlameShape s = kestrel::FlameShapeAt(c.factor, 2.0f);
        EXPECT_NEAR(s.height, 2.0f * c.height, 1e-5f) << "factor " << c.factor;
        EXPECT_EQ(s.tongues, c.tongues) << "factor " << c.factor;
        EXPECT_LE(s.glow, 1.0f) << "factor " << c.factor;
    }
}

// The tongues stand on the fire's foot, reach about the shape's height, and
// move: a tenth of a second later their sizes and flip-book frames differ.
TEST(FlameTongues, StandOnTheFootAndFlicker) {
    const FlameShape shape = kestrel::FlameShapeAt(1.0f, 3.0f);
    const Vec3 foot(4, 1, -2);
    Look::Tongues a{}, b{};
    const int n = Look::LayOut(shape, foot, 10.0f, a);
    ASSERT_EQ(n, Look::kMaxTongues);
    ASSERT_EQ(Look::LayOut(shape, foot, 10.1f, b), n);
    float top = 0;
    int moved = 0, turned = 0;
    for (int i = 0; i < n; ++i) {
        const float bottom = a.positions[i].y - a.sizes[i] * 0.5f;
        EXPECT_LE(bottom, foot.y) << "tongue " << i << " floats";
        EXPECT_GE(bottom, foot.y - 0.15f * a.sizes[i]) << "tongue " << i << " sinks into the ground";
        EXPECT_LT(std::hypot(a.positions[i].x - foot.x, a.positions[i].z - foot.z), 0.6f) << "tongue " << i;
        top = std::max(top, a.positions[i].y + a.sizes[i] * 0.5f);
        EXPECT_GE(a.frames[i], 0.0f);
        EXPECT_LT(a.frames[i], 1.0f);
        EXPECT_GT(a.colors[i].a, 0.3f);
        if (std::fabs(a.sizes[i] - b.sizes[i]) > 1e-3f) ++moved;
        if (std::fabs(a.frames[i] - b.frames[i]) > 1e-3f) ++turned;
    }
    EXPECT_GT(top - foot.y, 0.9f * shape.height);
    EXPECT_LT(top - foot.y, 1.3f * shape.height);
    EXPECT_EQ(moved, n) << "every tongue flickers";
    EXPECT_EQ(turned, n) << "every tongue plays its flip-book";
    Look::Tongues none{};
    EXPECT_EQ(Look::LayOut(FlameShape{}, foot, 10.0f, none), 0);
}

TEST_F(FireLookTest, WaterPutsItOutWithOnePuffOfSteamAndLeavesABurntPatch) {
    Node* node = PlaceFire("Fire", nullptr, {0, 0, 0});
    Fire* fire = FireOf(node);
    Look* look = LookOf(node);
    ASSERT_TRUE(fire && look && look->scorch && look->steam);
    Frame();
    EXPECT_FALSE(look->scorch->Enabled()) << "no patch under a burning fire";
    EXPECT_EQ(look->steam->ParticleCount(), 0) << "steam before the fire is out";
    // The steam is no flame: the fire's set-up must not have taken it.
    for (const auto& pc : fire->particleControls) EXPECT_NE(pc.particle.Get(), look->steam.Get());

    PutOut(fire);
    EXPECT_EQ(look->Puffs(), 1);
    EXPECT_TRUE(look->steam->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(look->steam->ParticleCount(), look->steamPuff);
    EXPECT_TRUE(look->scorch->Enabled());
    // Water on an out fire changes nothing: no second puff.
    for (int i = 0; i < 10; ++i) {
        fire->Blow(Vec3(0, 0, 1), 6);
        Frame();
    }
    EXPECT_EQ(look->Puffs(), 1);
    // The puff rises and is gone; the patch stays.
    RunFor(4);
    EXPECT_EQ(look->steam->ParticleCount(), 0);
    EXPECT_TRUE(look->scorch->Enabled());
}

// Put one of two fires out, save the level's state, and load the level
// again as the next attempt does: the out fire shows its one patch (with no
// puff: no water put it out this time), the burning one none, and no patch
// was added anywhere.
TEST_F(FireLookTest, BurntPatchComesBackOnceAfterAReload) {
    auto build = [&](std::vector<Node*>& fires) {
        Node* root = MakeNode("Level 7");
        Level* level = root->AddComponent<Level>();
        fires = {PlaceFire("Fire (1)", root, {0, 0, 0}), PlaceFire("Fire (2)", root, {6, 0, 0})};
        Frame();
        level->LoadLevelState();
        Frame();
        return level;
    };
    auto patches = [](Node* fireNode, bool shownOnly) {
        int count = 0;
        for (const auto& ch : fireNode->Children())
            if (ch->GetName() == "Scorch") {
                const auto* r = ch->GetComponent<MeshRenderer>();
                if (!shownOnly || (r && r->Enabled() && ch->ActiveInHierarchy())) ++count;
            }
        return count;
    };

    std::vector<Node*> fires;
    Level* level = build(fires);
    PutOut(FireOf(fires[0]));
    level->SaveLevelState();
    ASSERT_EQ(patches(fires[0], true), 1);
    world().DestroyImmediate(level->GetNode());
    Frame();

    for (int attempt = 0; attempt < 2; ++attempt) {
        build(fires);
        SCOPED_TRACE("attempt " + std::to_string(attempt + 2));
        ASSERT_TRUE(FireOf(fires[0])->EmptyFire()) << "the saved state did not come back";
        EXPECT_FALSE(FireOf(fires[1])->EmptyFire());
        EXPECT_EQ(patches(fires[0], true), 1);
        EXPECT_EQ(patches(fires[0], false), 1) << "a patch was added";
        EXPECT_EQ(patches(fires[1], true), 0);
        EXPECT_EQ(patches(fires[1], false), 1);
        EXPECT_EQ(LookOf(fires[0])->Puffs(), 0) << "a restored fire let off steam";
        EXPECT_EQ(LookOf(fires[0])->Shape().tongues, 0);
        EXPECT_GT(LookOf(fires[1])->Shape().tongues, 0);
        world().DestroyImmediate(fires[0]->GetParent());
        Frame();
    }
}

}  // namespace
}  // namespace orrin::test

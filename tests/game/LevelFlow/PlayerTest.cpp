/*
 * Tests the firefighter first on a hand-built rig and then inside a running level. PlayerRig
 * assembles nozzle, tank gauge, hose and, on request, a stream, and its tests change one input,
 * let frames run and read the result from the player or its parts. The pose tests add an animated
 * model afterwards and read the animator's flags, on the rig and across the scene reload that
 * follows a level end. Player::OutOfWater is static and so outlives any one player, which is why
 * the rig clears it before building.
 */
#include "Animation/Animator.h"
#include "Core/Time.h"
#include "Gameplay/Scripts/PlayerController.h"
#include "Gameplay/Scripts/Tube.h"
#include "Gameplay/WaterThrower/PolygonOutline.h"
#include "Gameplay/WaterThrower/Stroke.h"
#include "Gameplay/WaterThrower/WaterThrower.h"
#include "Kits/Rope.h"
#include "Kits/RopeCursor.h"
#include "LevelFlowFixture.h"
#include "Physics/BoxCollider.h"
#include "Physics/Collider.h"
#include "Physics/SphereCollider.h"
#include "Render/MeshFilter.h"
#include "Storage/Prefs.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"
#include "UI/Upgrades/UpgradeButton.h"

namespace orrin::test {
namespace {

// The aim probe's mask holds both layers, so a wall can hide a fire; the stream's throwMask holds
// only the fire layer.
constexpr int kFireLayer = 9, kWallLayer = 10;

// A firefighter at the origin facing +Z: nozzle, tank gauge and hose, built
// before its hooks run, as a scene file would.
class PlayerRig : public GameTest {
public:
    // `withStream`: the nozzle gets a stream to show, so it really sprays.
    Player* Build(bool withStream = false) {
        Player::OutOfWater = false;  // class-wide: the last test may have left it set
        World& w = world();
        w.BeginConstruction();
        Node* gauge = MakeNode("Tank");
        auto* rt = gauge->AddComponent<RectTransform>();
        // Only a starting size: once started, the player has set the height to 30 times the tank
        // size, 600 for a tank of 20.
        rt->SetSizeDelta({60, 100});
        Node* fillNode = MakeNode("Fill", gauge);
        auto* frt = fillNode->AddComponent<RectTransform>();
        // Anchored to both corners with no size of its own, the fill stretches with the gauge when
        // the player resizes it.
        frt->SetAnchors({0, 0}, {1, 1});
        frt->SetSizeDelta({0, 0});
        fill = fillNode->AddComponent<Image>();
        // The fill amount is the water level itself, so tests drain or refill the tank by setting
        // it.
        fill->type = Image::Type::Filled;
        fill->fillMethod = Image::FillMethod::Vertical;
        tube = gauge->AddComponent<Tube>();
        tube->fill = fill;

        root = MakeNode("Player");
        controller = root->AddComponent<PlayerController>();
        nozzle = MakeNode("Nozzle", root);
        nozzle->SetLocalPosition({0, 1, 0.5f});
        thrower = nozzle->AddComponent<kestrel::WaterThrower>();
        if (withStream) {
            Node* tip = MakeNode("Tip", nozzle);
            Node* streamNode = MakeNode("Stream", nozzle);
            streamNode->AddComponent<MeshFilter>();
            auto* stroke = streamNode->AddComponent<kestrel::Stroke>();
            stroke->curve = Curve::Constant(0, 1, 1);
            auto* outline = streamNode->AddComponent<kestrel::PolygonOutline>();
            outline->points = {{0.1f, 0}, {0, 0.1f}, {-0.1f, 0}, {0, -0.1f}};
            stroke->polygon = outline;
            thrower->stroke = stroke;
            thrower->startPoint = tip;
            thrower->throwMask = LayerMask::Of({kFireLayer});
        }

        Node* hydrant = MakeNode("Hydrant");
        hydrant->SetPosition({0, 0, -1});
        Node* hose = MakeNode("Hose");
        rope = hose->AddComponent<Rope>();
        rope->anchor = hydrant;
        rope->attachment = root;
        // Starts well below the 30 that a player without upgrades may use, so there is room to see
        // the hose grow.
        rope->restLength = 2;
        hose->AddComponent<RopeCursor>();

        player = root->AddComponent<Player>();
        player->tube = tube;
        player->rope = rope;
        player->targetMask = LayerMask::Of({kFireLayer, kWallLayer});
        // The player's hooks run here, with tube, rope and mask already assigned. Upgrade levels
        // that a test wants applied at the start must therefore be in Prefs before Build is
        // called.
        w.EndConstruction();
        for (auto& r : w.ActiveScene()->Roots()) w.RunCreationHooks(r.get());
        return player;
    }
    // A solid box centred on the given point, 4 wide and 3 high, so it covers the nozzle's line of
    // aim when placed at height 1.
    Node* Box(const char* name, Vec3 at, int layer) {
        Node* n = MakeNode(name);
        n->SetLayer(layer);
        n->SetPosition(at);
        n->AddComponent<BoxCollider>()->SetSize({4, 3, 0.5f});
        return n;
    }
    // The sphere is a trigger, so a test that finds this fire also shows that the probe does not
    // pass over triggers.
    FakeFire* FireAt(const char* name, Vec3 at) {
        if (!TypeRegistry::Global().Find("FakeFire")) TypeRegistry::Global().Register<FakeFire>("FakeFire");
        Node* n = MakeNode(name);
        n->SetLayer(kFireLayer);
        n->SetPosition(at);
        auto* c = n->AddComponent<SphereCollider>();
        c->SetRadius(0.6f);
        c->SetTrigger(true);
        return n->AddComponent<FakeFire>();
    }

    Node* root = nullptr;
    Node* nozzle = nullptr;
    Player* player = nullptr;
    PlayerController* controller = nullptr;
    kestrel::WaterThrower* thrower = nullptr;
    Tube* tube = nullptr;
    Image* fill = nullptr;
    Rope* rope = nullptr;
};

// Stored upgrade levels first, then the values the player must derive from them.
struct UpgradeRow {
    int32_t pipe, range, amount, quality;
    float pipeLength, waterRange, waterAmount, waterPower, tubeSize;
};

class PlayerUpgrades : public PlayerRig, public ::testing::WithParamInterface<UpgradeRow> {};

TEST_P(PlayerUpgrades, SetTheWaterValuesAndSizeTheTank) {
    const UpgradeRow& r = GetParam();
    Prefs::SetInt("UPGRADE_KEY_PREFIX_PipeLength", r.pipe);
    Prefs::SetInt("UPGRADE_KEY_PREFIX_WaterRange", r.range);
    Prefs::SetInt("UPGRADE_KEY_PREFIX_WaterAmount", r.amount);
    Prefs::SetInt("UPGRADE_KEY_PREFIX_WaterQuality", r.quality);
    Build();
    EXPECT_FLOAT_EQ(player->pipeLength, r.pipeLength);
    EXPECT_FLOAT_EQ(player->waterRange, r.waterRange);
    EXPECT_FLOAT_EQ(player->waterAmount, r.waterAmount);
    EXPECT_FLOAT_EQ(player->waterPower, r.waterPower);
    EXPECT_FLOAT_EQ(RectTransform::Of(tube->GetNode())->GetRect().height, 30 * r.tubeSize);
    EXPECT_NEAR(tube->maxAmount, r.tubeSize, 1e-4f);
    // The gauge shows a fraction of the tank: 18 units of water in a tank of 20 read 0.9.
    EXPECT_NEAR(tube->Amount(), r.waterAmount / r.tubeSize, 1e-5f);
}

// Each level adds 5 to the pipe and to the range, 3 to the water and 0.6 to the power: water level
// 4 gives 18 + 4 x 3 = 30. The tank is the next multiple of 5 above the water, so 18 fits 20 and
// 27 fits 30, while exactly 30 takes 35.
INSTANTIATE_TEST_SUITE_P(Levels, PlayerUpgrades,
                         ::testing::Values(UpgradeRow{0, 0, 0, 0, 30, 9, 18, 6, 20},
                                           UpgradeRow{1, 2, 4, 3, 35, 19, 30, 7.8f, 35},
                                           UpgradeRow{0, 0, 1, 0, 30, 9, 21, 6, 25},
                                           UpgradeRow{0, 0, 3, 10, 30, 9, 27, 12, 30}));

TEST_F(PlayerRig, BuyingAnUpgradeRecomputesAndRefillsAtOnce) {
    Build();
    fill->SetFillAmount(0.2f);
    // Stored before the event is raised, because the player reads the level back from Prefs when
    // told of the upgrade.
    Prefs::SetInt(UpgradeButton::KeyOf(UpgradeType::WaterAmount), 1);
    UpgradeButton::OnUpgrade.Invoke(UpgradeType::WaterAmount);
    EXPECT_FLOAT_EQ(player->waterAmount, 21);
    EXPECT_NEAR(tube->Amount(), 21.0f / 25.0f, 1e-5f);
    root->SetActive(false);  // a disabled player no longer listens
    Prefs::SetInt(UpgradeButton::KeyOf(UpgradeType::WaterAmount), 2);
    UpgradeButton::OnUpgrade.Invoke(UpgradeType::WaterAmount);
    // Level 2 would have given 24, so 21 shows that the event was not handled.
    EXPECT_FLOAT_EQ(player->waterAmount, 21);
}

TEST_F(PlayerRig, ADryTankEndsAtThreePerCentNotAbove) {
    Build();
    // Enabled so that the switch-off can be seen. The rig has no stream here, so nothing is
    // sprayed and the gauge keeps the amounts set by hand.
    thrower->SetEnable(true);
    fill->SetFillAmount(0.031f);
    Frame();
    EXPECT_FALSE(Player::OutOfWater);
    fill->SetFillAmount(0.03f);
    Frame();
    EXPECT_TRUE(Player::OutOfWater);
    EXPECT_FALSE(thrower->Enable());
}

TEST_F(PlayerRig, TheHoseGrowsTenUnitsASecondUpToItsLength) {
    Build();
    Frame(0.1f);
    // 2 at the start plus 10 x 0.1.
    EXPECT_NEAR(rope->RestLength(), 3.0f, 1e-4f);
    // Five more seconds would add 50, so the length has to stop at the pipe's 30.
    RunFor(5.0f, 0.1f);
    EXPECT_FLOAT_EQ(rope->RestLength(), 30.0f);
}

TEST_F(PlayerRig, TheAimProbeStopsAtTheFirstBodyButNotAtAnOutFire) {
    Build();
    FakeFire* fire = FireAt("Fire", {0, 1, 6});
    Node* wall = Box("Wall", {0, 1, 3}, kWallLayer);
    // Two frames pass after each change before the target is read, so the probe has run on the
    // changed scene.
    Frame();
    Frame();
    EXPECT_EQ(player->iTarget, nullptr);  // the wall hides the fire
    Destroy(wall);
    Frame();
    Frame();
    // The cast selects the ITarget base. FakeFire also derives from Behaviour, and iTarget points
    // at the ITarget part.
    EXPECT_EQ(player->iTarget, static_cast<kestrel::ITarget*>(fire));
    // A fire in front whose collider is off no longer blocks the one behind.
    FakeFire* near = FireAt("Near", {0, 1, 3});
    near->out = true;
    near->GetNode()->GetComponent<Collider>()->SetEnabled(false);
    Frame();
    Frame();
    EXPECT_EQ(player->iTarget, static_cast<kestrel::ITarget*>(fire));
    // Out of range: nothing.
    fire->GetNode()->SetPosition({0, 1, 30});
    // With no upgrades waterRange is 9, and the fire now stands 29.5 in front of the nozzle.
    Frame();
    Frame();
    EXPECT_EQ(player->iTarget, nullptr);
}

TEST_F(PlayerRig, TheNozzleFollowsTheBodyByThreeTimesTheFrameTime) {
    Build();
    nozzle->SetForward({1, 0, 0});
    const float dt = 0.1f;
    Frame(dt);
    const Vec3 f(1, 0, 0), body(0, 0, 1);
    // A straight blend by 3 x 0.1 = 0.3, then brought back to length 1: (0.7, 0, 0.3) becomes
    // about (0.919, 0, 0.394).
    const Vec3 expected = Math::Normalize(f + (body - f) * (3 * dt));
    EXPECT_NEAR(glm::distance(nozzle->Forward(), expected), 0.0f, 1e-4f);
    RunFor(3.0f, dt);
    // Near the end each frame leaves about 0.7 of the error, so thirty frames bring it far below
    // the tolerance.
    EXPECT_NEAR(glm::distance(nozzle->Forward(), body), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace orrin::test

namespace orrin::test {
namespace {

// The worn model's animator, put on after the player was made (as a skin
// from the shop is).
Animator* PutOnModel(HeadlessTest& t, Node* playerRoot) {
    // The construction bracket holds back the hooks until the controller path is set, so the
    // animator starts with it in place.
    t.world().BeginConstruction();
    Node* model = t.MakeNode("Model", playerRoot);
    auto* a = model->AddComponent<Animator>();
    a->controller = "Animation/Firefighter";
    t.world().EndConstruction();
    t.world().RunCreationHooks(model);
    return a;
}

// Warnings the animator gave about the pose's parameters (undeclared or of
// another type).
std::string PoseWarnings(const LogCapture& log) {
    // One line for each parameter a message names, so a message naming two appears twice. An empty
    // result means no warning or error mentioned the pose.
    std::string out;
    for (const LogEntry& e : log.Entries())
        if (e.level != LogLevel::Info)
            for (const char* p : {"Victory", "OutOfWater", "Spraying"})
                if (e.text.find(p) != std::string::npos) out += e.text + "\n";
    return out;
}

TEST_F(PlayerRig, TheAnimatorSpraysWhileTheStreamIsOutAndSlumpsWhenTheTankRunsDry) {
    Build(true);
    Animator* a = PutOnModel(*this, root);
    ASSERT_NE(a->Controller(), nullptr);
    thrower->SetEnable(true);
    FakeFire* fire = FireAt("Fire", {0, 1, 4});
    RunFor(0.5f);
    ASSERT_TRUE(thrower->Throwring());
    EXPECT_TRUE(a->GetBool("Spraying"));
    EXPECT_FALSE(a->GetBool("OutOfWater"));
    // With its only fire out, the thrower has nothing to aim at and draws the stream back, though
    // it stays enabled.
    fire->out = true;
    RunFor(0.5f);
    ASSERT_FALSE(thrower->Throwring());
    EXPECT_FALSE(a->GetBool("Spraying")) << "the stream is back in";

    fill->SetFillAmount(0.03f);
    Frame();
    EXPECT_TRUE(a->GetBool("OutOfWater"));
    EXPECT_FALSE(a->GetBool("Victory"));
    fill->SetFillAmount(0.8f);  // refilled (an upgrade bought), and a new start
    // The refill has to come before this: at 0.03 the next frame would find the tank dry again.
    player->Play();
    Frame();
    EXPECT_FALSE(a->GetBool("OutOfWater")) << "a new start stands up again";
    EXPECT_EQ(PoseWarnings(log), "") << "the controller declares every parameter the player sets";
}

// The level end reloads the scene at once: the next attempt's firefighter
// holds the pose behind the result card, and play starting ends it.
class PlayerPoseFlow : public LevelFlowTest {};

TEST_F(PlayerPoseFlow, AWinCheersIntoTheNextAttemptUntilPlayAndAGiveUpDoesNot) {
    Launch();
    Animator* a = PutOnModel(*this, G()->player->GetNode());
    G()->Play();
    Frame();
    for (FakeFire* f : Fires()) f->out = true;
    // One report is enough, because a win depends on whether every fire is out at that moment.
    G()->OnFireStop(*Fires()[0]);
    ASSERT_TRUE(G()->IsWin);
    // Read without a frame in between: the flag is set within the call that ends the level.
    EXPECT_TRUE(a->GetBool("Victory")) << "at the win";
    EXPECT_FALSE(a->GetBool("OutOfWater"));

    Frames(2);  // the reload
    ASSERT_NE(G(), nullptr);
    // The reload replaced the player and the model under it, so the new player needs its own and
    // the first animator must not be used again.
    Animator* next = PutOnModel(*this, G()->player->GetNode());
    Frame();
    EXPECT_TRUE(next->GetBool("Victory")) << "still cheering behind the card";
    G()->Play();
    Frame();
    EXPECT_FALSE(next->GetBool("Victory")) << "play starts: the cheer ends";

    G()->End();  // giving up
    // Checked before another frame runs, since the reload will replace this player and its model
    // too.
    EXPECT_FALSE(next->GetBool("Victory"));
    EXPECT_FALSE(next->GetBool("OutOfWater"));
}

TEST_F(PlayerPoseFlow, TheHeldPoseEndsByItselfAfterTheCard) {
    Launch();
    // Play is not called before the win or after the reload, so only the hold time can end the
    // pose.
    for (FakeFire* f : Fires()) f->out = true;
    G()->OnFireStop(*Fires()[0]);
    Frames(2);
    Animator* a = PutOnModel(*this, G()->player->GetNode());
    Frame();
    EXPECT_TRUE(a->GetBool("Victory"));
    // The extra 0.1 s puts the check clearly past the end of the hold.
    RunFor(Player::kPoseHold + 0.1f);
    EXPECT_FALSE(a->GetBool("Victory")) << "back to idle in a long warm-up";
}

}  // namespace
}  // namespace orrin::test

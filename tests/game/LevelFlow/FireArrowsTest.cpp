#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Core/Application.h"
#include "Core/World.h"
#include "Gameplay/WaterThrower/Fire.h"
#include "LevelFlowFixture.h"
#include "Render/Camera.h"
#include "UI/Canvas.h"
#include "engine/Render/AllocationCounter.h"
#include "UI/FireFinder/FireArrows.h"
#include "UI/RectTransform.h"
#include "UI/Text.h"

namespace orrin::test {
namespace {

// A portrait screen at the HUD's reference size, a 80-degree view and the
// arrows 70 pixels in from every edge: the inset rectangle runs from 70 to
// 1010 across and from 70 to 1850 up.
constexpr float kW = 1080, kH = 1920;
const Vec4 kInset{70, 70, 70, 70};
const float kTanHalf = std::tan(40.0f * std::numbers::pi_v<float> / 180.0f);
// The view's half-width in camera space at unit depth.
const float kTanX = kTanHalf * kW / kH;

struct PlaceRow {
    const char* name;
    Vec3 camera;  // the fire in camera space
    bool onScreen;
    Vec2 point;
    float degrees;
    Vec4 inset = kInset;
};

class ArrowPlace : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(ArrowPlace, PointsFromTheScreensEdgeTheWayTheFireLies) {
    const PlaceRow& r = GetParam();
    const FireArrows::Mark m = FireArrows::Place(r.camera, kTanHalf, {kW, kH}, r.inset);
    EXPECT_EQ(m.onScreen, r.onScreen) << r.name;
    EXPECT_NEAR(m.point.x, r.point.x, 0.5f) << r.name;
    EXPECT_NEAR(m.point.y, r.point.y, 0.5f) << r.name;
    if (r.onScreen) return;
    // Angles compared on the circle: 180 and -180 are one direction.
    const float want = r.degrees * std::numbers::pi_v<float> / 180.0f;
    EXPECT_NEAR(std::cos(m.angle), std::cos(want), 1e-3f) << r.name;
    EXPECT_NEAR(std::sin(m.angle), std::sin(want), 1e-3f) << r.name;
}

INSTANTIATE_TEST_SUITE_P(
    Fires, ArrowPlace,
    ::testing::Values(
        PlaceRow{"ahead in the middle", {0, 0, 10}, true, {540, 960}, 0},
        PlaceRow{"ahead just inside the right edge", {0.95f * kTanX * 10, 0, 10}, true, {540 + 0.95f * 540, 960}, 0},
        PlaceRow{"right of the view", {10, 0, 5}, false, {1010, 960}, 0},
        PlaceRow{"left of the view", {-10, 0, 5}, false, {70, 960}, 180},
        PlaceRow{"above the view", {0, 10, 5}, false, {540, 1850}, 90},
        PlaceRow{"in front but under the view", {0, -10, 5}, false, {540, 70}, -90},
        PlaceRow{"straight behind", {0, 0, -5}, false, {540, 70}, -90},
        // Behind and to the left stays on the left: not mirrored through the camera.
        PlaceRow{"behind on the left", {-3, 0, -5}, false, {70, 960}, 180},
        // Equal pixel offsets right and down: 45 degrees, stopped by the right side.
        PlaceRow{"behind, right and below", {3, -3, -5}, false, {1010, 490}, -45},
        PlaceRow{"towards the top-right corner", {4.7f, 8.9f, 1}, false, {1010, 1850}, 62.17f},
        PlaceRow{"towards the bottom-left corner", {-4.7f, -8.9f, -1}, false, {70, 70}, -117.83f},
        PlaceRow{"level with the camera, to the right", {5, 0, 0}, false, {1010, 960}, 0},
        // Wider margins on one side move the spot along the same line from
        // the centre: 45 degrees up-left meets a left margin of 240 at 300
        // pixels from the centre, before the top one.
        PlaceRow{"up-left with a wide left margin", {-3, 3, 5}, false, {240, 1260}, 135, {240, 70, 70, 300}},
        PlaceRow{"up-right with a wide top margin", {3, 3, 5}, false, {1010, 1430}, 45, {70, 70, 70, 300}},
        PlaceRow{"straight up with a wide top margin", {0, 9, 5}, false, {540, 1620}, 90, {70, 70, 70, 300}}),
    [](const ::testing::TestParamInfo<PlaceRow>& info) {
        std::string s;
        for (const char* c = info.param.name; *c; ++c) s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return s;
    });

// The fake level's two fires around a firefighter at the origin, seen by a
// camera up and behind, looking down the way the follow camera does.
class ArrowGather : public LevelFlowTest {
public:
    void SetUp() override {
        Launch();
        Node* cam = MakeNode("Camera");
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 60;
        cam->SetPosition({0, 8, -6});
        cam->LookAt({0, 0, 3});
        arrows = MakeNode("Arrows")->AddComponent<FireArrows>();
        ASSERT_EQ(Fires().size(), 2u);
        a = Fires()[0];
        b = Fires()[1];
        G()->player->GetNode()->SetPosition({0, 0, 0});
    }
    int Gather() { return arrows->Gather(*camera, {0, 0, 0}, groups); }

    // The HUD's arrow pool under a canvas, as the scene has it: an arrow
    // with a label that holds the text.
    FireArrows* BuildHud() {
        world().BeginConstruction();
        Node* hud = MakeNode("HUD");
        hud->AddComponent<RectTransform>();
        hud->AddComponent<Canvas>();
        pool = MakeNode("FireArrows", hud);
        auto* rt = pool->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        Node* arrow = MakeNode("Arrow", pool);
        arrow->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
        Node* label = MakeNode("Label", arrow);
        label->AddComponent<RectTransform>();
        label->AddComponent<Text>();
        auto* shown = pool->AddComponent<FireArrows>();
        world().EndConstruction();
        world().RunCreationHooks(hud);
        return shown;
    }
    // A frame as a window draws it (the arrows are not placed headless).
    void WindowFrame() {
        Application::SetHeadless(false);
        Frame();
        Application::SetHeadless(true);
    }

    Camera* camera = nullptr;
    FireArrows* arrows = nullptr;
    FakeFire* a = nullptr;
    FakeFire* b = nullptr;
    Node* pool = nullptr;
    std::array<FireArrows::Group, FireArrows::kMaxArrows> groups{};
};

TEST_F(ArrowGather, FiresInViewOrOutGetNoArrow) {
    a->GetNode()->SetPosition({0, 0, 6});
    b->GetNode()->SetPosition({1, 0, 4});
    EXPECT_EQ(Gather(), 0);
    b->GetNode()->SetPosition({0, 0, -20});
    b->out = true;
    EXPECT_EQ(Gather(), 0) << "a fire that is out is not pointed at, wherever it is";
}

TEST_F(ArrowGather, OneFireBehindShowsItsDistanceDownTheScreen) {
    a->GetNode()->SetPosition({0, 0, 6});
    b->GetNode()->SetPosition({3, 0, -16});
    ASSERT_EQ(Gather(), 1);
    EXPECT_EQ(groups[0].count, 1);
    EXPECT_NEAR(groups[0].distance, std::sqrt(9.0f + 256.0f), 1e-3f);
    EXPECT_LT(std::sin(groups[0].mark.angle), -0.5f) << "behind the firefighter is down the screen";
}

TEST_F(ArrowGather, FiresTheSameWayShareAnArrowThatCountsThem) {
    a->GetNode()->SetPosition({-30, 0, 2});
    b->GetNode()->SetPosition({-40, 0, 3});
    ASSERT_EQ(Gather(), 1);
    EXPECT_EQ(groups[0].count, 2);
    EXPECT_NEAR(groups[0].distance, glm::length(Vec2(-30, 2)), 1e-3f) << "the nearer one's distance";
    EXPECT_LT(std::cos(groups[0].mark.angle), -0.9f) << "both to the left";
    // Opposite sides: an arrow each.
    b->GetNode()->SetPosition({40, 0, 3});
    ASSERT_EQ(Gather(), 2);
    EXPECT_EQ(groups[0].count + groups[1].count, 2);
    EXPECT_LT(std::cos(groups[0].mark.angle) * std::cos(groups[1].mark.angle), 0.0f) << "one left, one right";
}

TEST_F(ArrowGather, MoreWaysThanArrowsCountEveryFireOnTheNearestArrow) {
    a->GetNode()->SetPosition({0, 0, 6});  // in view
    b->GetNode()->SetPosition({0, 0, 6});
    // Six fires round the firefighter, 60 degrees apart, far enough to be
    // out of view every one.
    for (int i = 0; i < 6; ++i) {
        const float turn = static_cast<float>(i) * std::numbers::pi_v<float> / 3;
        Node* n = MakeNode("Ring fire");
        n->SetPosition({60 * std::cos(turn), 0, 60 * std::sin(turn)});
        G()->targets.push_back(n->AddComponent<FakeFire>());
    }
    ASSERT_EQ(Gather(), FireArrows::kMaxArrows);
    int counted = 0;
    for (int i = 0; i < FireArrows::kMaxArrows; ++i) {
        counted += groups[i].count;
        EXPECT_NEAR(groups[i].distance, 60.0f, 1e-3f);
    }
    EXPECT_EQ(counted, 6) << "every burning fire out of view is on some arrow";
}

// The arrows drawn: the pool from the first child, one shown per group at
// its mark while playing, its label the distance in the player's language.
TEST_F(ArrowGather, TheArrowStandsAtItsMarkWithTheDistanceOnItsLabel) {
    a->GetNode()->SetPosition({0, 0, 6});
    b->GetNode()->SetPosition({0, 0, -12});
    FireArrows* shown = BuildHud();
    Node* root = pool;
    ASSERT_EQ(root->ChildCount(), FireArrows::kMaxArrows) << "the pool";
    WindowFrame();
    EXPECT_EQ(shown->ShownCount(), 0) << "none over the warm-up's panels";

    G()->Play();
    WindowFrame();
    ASSERT_EQ(shown->ShownCount(), 1);
    int active = 0;
    Node* up = nullptr;
    for (int i = 0; i < root->ChildCount(); ++i)
        if (root->GetChild(i)->ActiveSelf()) ++active, up = root->GetChild(i);
    ASSERT_EQ(active, 1);
    const FireArrows::Mark& m = shown->Shown()[0].mark;
    EXPECT_NEAR(up->Position().x, m.point.x, 1.0f);
    EXPECT_NEAR(up->Position().y, m.point.y, 1.0f);
    EXPECT_EQ(up->Find("Label")->GetComponent<Text>()->text, "12 m");

    // Put out: the arrow goes.
    b->out = true;
    WindowFrame();
    EXPECT_EQ(shown->ShownCount(), 0);
    EXPECT_FALSE(up->ActiveSelf());
}

TEST_F(ArrowGather, WarmArrowsAllocateNothingWhileTheirFiresMove) {
    FireArrows* shown = BuildHud();
    a->GetNode()->SetPosition({-20, 0, 2});
    b->GetNode()->SetPosition({0, 0, -12});
    G()->Play();
    WindowFrame();
    ASSERT_EQ(shown->ShownCount(), 2);
    long allocations = 0;
    for (int i = 0; i < 40; ++i) {
        // Distances change every few frames, so the labels are rewritten.
        b->GetNode()->SetPosition({0.1f * static_cast<float>(i), 0, -12 - 0.3f * static_cast<float>(i)});
        Application::SetHeadless(false);
        StartCountingAllocations();
        shown->OnLateUpdate();
        allocations += StopCountingAllocations();
        Application::SetHeadless(true);
    }
    EXPECT_EQ(shown->ShownCount(), 2);
    EXPECT_EQ(allocations, 0);
}

// Level 1 as shipped: its one fire is in view at the start; once it lies
// behind the firefighter an arrow points back at it; put out, the arrow goes.
class FirstLevelArrow : public GameTest {};

TEST_F(FirstLevelArrow, TheOnlyFireIsNeverLost) {
    Profile::Instance()->SetLevelNumber(1);
    engine->Scenes().Load("Gameplay");
    Frames(3);
    ASSERT_NE(Gameplay::Instance, nullptr);
    ASSERT_EQ(Gameplay::Instance->targets.size(), 1u);
    auto* fire = dynamic_cast<kestrel::Fire*>(Gameplay::Instance->targets[0]);
    ASSERT_NE(fire, nullptr);
    FireArrows* arrows = World::Get().FindNode("HUD/FireArrows")->GetComponent<FireArrows>();
    ASSERT_NE(arrows, nullptr);
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    Node* body = Gameplay::Instance->player->GetNode();
    std::array<FireArrows::Group, FireArrows::kMaxArrows> groups{};
    EXPECT_EQ(arrows->Gather(*cam, body->Position(), groups), 0) << "in view at the start";

    // Play, and the fire well behind the firefighter (as after walking
    // past it): the follow camera looks ahead, away from it.
    Gameplay::Instance->Play();
    RunFor(1.5f);
    fire->GetNode()->SetPosition(body->Position() + Vec3(2, 0, -14));
    Frame();
    ASSERT_EQ(arrows->Gather(*cam, body->Position(), groups), 1);
    EXPECT_EQ(groups[0].count, 1);
    const Vec3 d = fire->Position() - body->Position();
    EXPECT_NEAR(groups[0].distance, glm::length(Vec2(d.x, d.z)), 0.01f);
    EXPECT_LT(std::sin(groups[0].mark.angle), 0.0f) << "back down the screen";

    fire->ChangeVolume(0);
    EXPECT_EQ(arrows->Gather(*cam, body->Position(), groups), 0) << "out: no arrow";
}

}  // namespace
}  // namespace orrin::test

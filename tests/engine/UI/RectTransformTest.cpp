/*
 * Checks where a RectTransform ends up, given its anchors, pivot, size and anchored position,
 * against rects worked out by hand. The fixture builds one parent rect and Child() hangs a
 * configured rect under it. The table-driven test compares corners; the others change the parent,
 * move the node or load a scene, then read the rect back. Nodes keep their state through a test,
 * so later numbers build on what earlier setters left.
 */
#include <gtest/gtest.h>

#include "Scene/SceneFile.h"
#include "UI/UITypes.h"
#include "UITest.h"

namespace orrin {
namespace {

// A 400 x 200 parent rect with its pivot at its centre, at the origin.
class RectTransformTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        parent = MakeNode("Parent")->AddComponent<RectTransform>();
        // Spans (-200, -100) to (200, 100), the edges that the expected numbers start from until a
        // test changes the parent.
        parent->SetSizeDelta({400, 200});
    }
    // The position is set last, when the anchors and pivot it is measured by are in place.
    RectTransform* Child(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size, Vec2 position) {
        auto* r = MakeNode("Child", parent->GetNode())->AddComponent<RectTransform>();
        r->SetAnchors(anchorMin, anchorMax);
        r->SetPivot(pivot);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(position);
        return r;
    }
    RectTransform* parent = nullptr;
};

// One row of the placement table. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits and underscores.
struct PlacementCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect world;  // in the parent's space, which is world space here
};

class RectPlacementTest : public RectTransformTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RectPlacementTest, AnchorsPivotAndSizePlaceTheRect) {
    const PlacementCase& c = GetParam();
    RectTransform* r = Child(c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchoredPosition);
    Vec3 corners[4];
    // Corner 0 is the lower-left, 1 the upper-left and 2 the upper-right.
    r->GetWorldCorners(corners);
    EXPECT_EQ(Vec2(corners[0]), c.world.Min());
    EXPECT_EQ(Vec2(corners[2]), c.world.Max());
    EXPECT_EQ(Vec2(corners[1]), Vec2(c.world.x, c.world.Max().y));
    EXPECT_EQ(r->GetRect().Size(), c.world.Size());
    EXPECT_EQ(r->AnchoredPosition(), c.anchoredPosition);
}

// The size is the anchor span plus sizeDelta, and the pivot is placed relative to a point between
// the anchors, picked by the pivot's own fractions. StretchedWithInset: 400 - 20 = 380 and 200 -
// 40 = 160, centred. SplitAnchorsPivotLerp: the anchors span x -100 to 100, pivot 0 picks -100,
// and adding 5 gives -95.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectPlacementTest,
    ::testing::Values(
        PlacementCase{"CentredPoint", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}},
        PlacementCase{"LowerLeftCorner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {-190, -80, 100, 50}},
        PlacementCase{"TopRightPivot", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {0, 0}, {100, 50, 100, 50}},
        PlacementCase{"StretchedWithInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {-190, -80, 380, 160}},
        PlacementCase{"StretchedAcrossTheTop", {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, 0}, {-200, 70, 400, 30}},
        PlacementCase{"SplitAnchorsPivotLerp", {0.25f, 0}, {0.75f, 1}, {0, 0}, {0, 0}, {5, 0}, {-95, -100, 200, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectTransformTest, ResizingTheParentMovesAnchoredChildrenWithIt) {
    RectTransform* topRight = Child({1, 1}, {1, 1}, {1, 1}, {50, 50}, {-10, -10});
    RectTransform* stretched = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0});
    RectTransform* inner = MakeNode("Inner", stretched->GetNode())->AddComponent<RectTransform>();
    inner->SetAnchors({0, 0}, {0, 0});
    inner->SetPivot({0, 0});
    inner->SetSizeDelta({10, 10});
    inner->SetAnchoredPosition({0, 0});
    // The parent's node stays at the origin, so with a lower-left pivot its rect becomes (0, 0) to
    // (800, 600). The corner child then starts at 800 - 10 - 50 = 740 and 600 - 10 - 50 = 540.
    parent->SetPivot({0, 0});
    parent->SetSizeDelta({800, 600});
    EXPECT_EQ(topRight->AnchoredPosition(), Vec2(-10, -10));
    EXPECT_EQ(topRight->WorldRect(), Rect(740, 540, 50, 50));
    EXPECT_EQ(stretched->WorldRect(), Rect(10, 10, 780, 580));
    EXPECT_EQ(inner->WorldRect(), Rect(10, 10, 10, 10)) << "a grandchild follows its stretched parent";

    // Only the width changes: 100 - 10 - 50 = 40 for the corner child, 100 - 20 = 80 for the
    // stretched one.
    parent->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_EQ(topRight->WorldRect(), Rect(40, 540, 50, 50));
    EXPECT_EQ(stretched->Width(), 80);
}

TEST_F(RectTransformTest, LocalPositionAndAnchoredPositionAreOneValue) {
    RectTransform* r = Child({1, 0}, {1, 0}, {0.5f, 0.5f}, {20, 20}, {-30, 15});
    // The anchor is the parent's lower-right corner, (200, -100); adding (-30, 15) gives (170,
    // -85).
    EXPECT_EQ(Vec2(r->GetNode()->LocalPosition()), Vec2(170, -85));
    // A tween or a script that moves the node moves the rect.
    r->GetNode()->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(r->AnchoredPosition(), Vec2(-200, 100));
    // The offsets were (-210, 90) and (-190, 110). Moving the lower-left one leaves the other in
    // place, so the rect grows from 20 to 60 wide.
    r->SetOffsetMin({-250, 90});
    EXPECT_EQ(r->OffsetMin(), Vec2(-250, 90));
    EXPECT_EQ(r->OffsetMax(), Vec2(-190, 110));
}

TEST_F(RectTransformTest, PositionInAnotherRectsSpaceAndScreenPoints) {
    parent->GetNode()->SetLocalPosition({500, 300, 0});
    parent->GetNode()->SetLocalScale({2, 2, 1});
    // The centre is (-200 + 50, -100 + 50) = (-150, -50) in the parent, which the scale of 2 and
    // the position turn into (200, 200) in the world. The rect covers 190 to 210 on both axes, and
    // 10 screen pixels are 5 local units.
    RectTransform* r = Child({0, 0}, {0, 0}, {0.5f, 0.5f}, {10, 10}, {50, 50});
    RectTransform* other = MakeNode("Other")->AddComponent<RectTransform>();
    other->GetNode()->SetLocalPosition({100, 100, 0});
    EXPECT_EQ(r->PositionIn(*parent), Vec2(-150, -50));
    EXPECT_EQ(r->PositionIn(*other), Vec2(100, 100));
    EXPECT_EQ(r->ScreenPointToLocalPoint({210, 210}), Vec2(5, 5));
    EXPECT_TRUE(r->ContainsScreenPoint({195, 205}));
    EXPECT_FALSE(r->ContainsScreenPoint({211, 200}));
}

TEST_F(RectTransformTest, SceneFileAnchoredPositionIsPlacedInTheParentsRect) {
    RegisterUITypes(TypeRegistry::Global());
    const Json doc = Json::parse(R"({
      "name": "Panel",
      "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 200]}}],
      "children": [{"name": "Corner", "components": [{"type": "RectTransform", "fields": {
          "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [40, 40],
          "anchoredPosition": [-5, -5]}}]}]})");
    Node* root = SceneFile::Build(doc, "test", nullptr);
    ASSERT_NE(root, nullptr);
    Node* corner = root->Find("Corner");
    // The parent's upper-right corner is (200, 100), less 5 on each axis. The result depends on
    // the parent's sizeDelta, so the child has to be placed against the size from the file.
    EXPECT_EQ(Vec2(corner->LocalPosition()), Vec2(195, 95));
    EXPECT_EQ(RectTransform::Of(corner)->AnchoredPosition(), Vec2(-5, -5));
}

}  // namespace
}  // namespace orrin

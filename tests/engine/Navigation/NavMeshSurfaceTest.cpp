/*
 * Checks when a NavMeshSurface bakes, when an earlier bake is used again and which colliders shape
 * the mesh. The tests build a level from a template or with the fixture's helpers, step frames so
 * that the navigation system can react, and then question it through its counters and point
 * sampling. Changes to a level have to come before the frame, since the assertions read the state
 * that frame leaves.
 */
#include <gtest/gtest.h>

#include "NavTestLevel.h"
#include "Navigation/NavigationTypes.h"
#include "Physics/PhysicsTypes.h"
#include "Physics/Rigidbody.h"
#include "Scene/SceneFile.h"

namespace orrin::test {
namespace {

// A level template as the game ships them, built, played and unloaded three
// times over, then another level.
TEST_F(NavTest, AReloadOfTheSameLevelDoesNotBakeAgain) {
    // The template names its components by type string, so both sets of types are registered
    // before it is built and instantiated.
    RegisterPhysicsTypes(TypeRegistry::Global());
    RegisterNavigationTypes(TypeRegistry::Global());
    const NodeTemplate level("Levels/Street", Json::parse(R"({
        "name": "Street",
        "components": [{"type": "NavMeshSurface", "fields": {"settings": {"agentRadius": 0.4}}}],
        "children": [
            {"name": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
            {"name": "Wall", "position": [0, 1, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [4, 2, 1]}}]}]})"));
    // No count is negative, so -1 marks that nothing has loaded yet; the first load sets the
    // number the later two must match.
    int polygons = -1;
    for (int load = 0; load < 3; ++load) {
        Node* copy = Instantiate(level);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetComponent<NavMeshSurface>()->settings.agentRadius, 0.4f);
        Frame();
        EXPECT_TRUE(nav().HasMesh());
        if (polygons < 0) polygons = nav().PolygonCount();
        EXPECT_EQ(nav().PolygonCount(), polygons);
        Destroy(copy);
        Frame();
        EXPECT_FALSE(nav().HasMesh());
    }
    // Three loads and one bake: the second and third got their mesh without baking.
    EXPECT_EQ(nav().BakeCount(), 1);

    // Another level is baked.
    Node* other = Level();
    Block("Wall", other, {3, 1, 0}, {4, 2, 1});
    Frame();
    EXPECT_EQ(nav().BakeCount(), 2);
    // The street's mesh is still held although its level is destroyed, so both levels count here.
    EXPECT_EQ(nav().CachedMeshCount(), 2);
}

// What counts as level geometry: static, solid, switched-on colliders only.
struct GeometryCase {
    const char* name;
    int kind;  // 0 static, 1 on a body, 2 trigger, 3 switched off, 4 under an inactive node
    bool walkableTop;
};

class GeometryRule : public NavTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryRule, OnlyStaticSolidCollidersAreBaked) {
    Node* level = Level();
    BoxCollider* block = Block("Block", level, {0, 0.5f, 0}, {4, 1, 4});
    // Kind 0 has no case and leaves the block as built, the control whose top must be found.
    switch (GetParam().kind) {
        case 1:
            block->GetNode()->AddComponent<Rigidbody>()->SetKinematic(true);
            break;
        case 2:
            block->SetTrigger(true);
            break;
        case 3:
            block->SetEnabled(false);
            break;
        case 4:
            block->GetNode()->SetActive(false);
            break;
    }
    Frame();
    Vec3 onMesh;
    // The point is 0.2 above the block's top and 1.2 above the ground, so both are within reach
    // and the height found tells which was baked.
    ASSERT_TRUE(nav().SamplePosition({0, 1.2f, 0}, 1.5f, onMesh));
    EXPECT_NEAR(onMesh.y, GetParam().walkableTop ? 1.0f : 0.0f, 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Navigation, GeometryRule,
                         ::testing::Values(GeometryCase{"Static", 0, true}, GeometryCase{"OnABody", 1, false},
                                           GeometryCase{"Trigger", 2, false},
                                           GeometryCase{"SwitchedOff", 3, false},
                                           GeometryCase{"Inactive", 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavTest, ALevelWithNothingWalkableIsWarnedAboutAndLeftWithoutAMesh) {
    Node* level = MakeNode("Cliffs");
    level->AddComponent<NavMeshSurface>();
    // Only a thin vertical wall: no floor to stand on.
    Block("Face", level, {0, 5, 0}, {10, 10, 0.1f});
    NavAgent* a = Agent("Climber", {0, 0, 0});
    Frames(3);
    EXPECT_FALSE(nav().HasMesh());
    EXPECT_TRUE(log.ContainsSubstring("NavMeshSurface on 'Cliffs': cannot bake a navigation mesh"));
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_FALSE(a->SetDestination({1, 0, 1}));
    // The rest of the world keeps working: a proper level takes over.
    Level();
    Frame();
    EXPECT_TRUE(nav().HasMesh());
    // The agent was not moved: it joins by itself once a mesh lies under it.
    EXPECT_TRUE(a->IsOnNavMesh());

    // An empty surface too.
    MakeNode("Empty")->AddComponent<NavMeshSurface>();
    Frame();
    EXPECT_TRUE(log.ContainsSubstring("NavMeshSurface on 'Empty': cannot bake a navigation mesh"));
    // The failed bake must not take away the mesh that the proper level supplied.
    EXPECT_TRUE(a->IsOnNavMesh());
}

}  // namespace
}  // namespace orrin::test

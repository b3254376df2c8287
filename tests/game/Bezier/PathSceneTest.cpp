/*
 * Makes path objects from JSON and from the game's own templates instead of by code, and checks
 * that they arrive built. KerbNode gives a valid description, which tests use as it is or alter in
 * one field. SceneFile::Build and Instantiate return nodes whose meshes already exist, while the
 * ray tests run a Frame first so that the physics world has the boxes. The remaining tests cover
 * each path template, the showcase scene and the reading of mesh texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ExtrudeMeshAlongBezierTool/Scripts/PathObject.h"
#include "Physics/MeshCollider.h"
#include "Physics/PhysicsWorld.h"
#include "Physics/RaycastHit.h"
#include "Render/Mesh.h"
#include "Render/MeshFile.h"
#include "Render/MeshFilter.h"
#include "Scene/SceneFile.h"
#include "support/GameFixture.h"

using namespace orrin;

namespace {

class PathSceneTest : public test::GameTest {};

// A kerb of unit cubes along a straight 6-unit path authored at the origin.
Json KerbNode() {
    // Parsed anew on each call, so a test can change its copy without affecting others. Six units
    // hold six unit cubes.
    return Json::parse(R"({
        "name": "Kerb",
        "components": [
            {"type": "PathObject", "fields": {
                "bezier": {"points": [[0, 0, 0], [0, 0, 2], [0, 0, 4], [0, 0, 6]]},
                "mesh": "Cube",
                "material": "Paths/Materials/Painted",
                "extrusionAxis": "Z"
            }}
        ]
    })");
}

}  // namespace

TEST_F(PathSceneTest, PathFromAFileIsBuiltWhenTheObjectIsMade) {
    // No frame runs between this call and the checks, so the mesh has to be built while the object
    // is being made.
    Node* node = SceneFile::Build(KerbNode(), "kerb.json", nullptr);
    ASSERT_NE(node, nullptr);
    auto* path = node->GetComponent<PathObject>();
    ASSERT_NE(path, nullptr);
    ASSERT_TRUE(path->bezier);
    EXPECT_EQ(path->bezier->NumSegments(), 1);
    EXPECT_EQ(path->bezier->NumMeshes, 6);
    EXPECT_EQ(path->VertCount, 6 * 24);
    ASSERT_NE(node->GetComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(node->GetComponent<MeshFilter>()->mesh->VertexCount(), 6 * 24);
    ASSERT_NE(node->GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(node->GetComponent<MeshCollider>()->Vertices().size(), 6u * 24u);
    // The curve read from the file must be the one the path listens to, or later edits to it would
    // not rebuild the mesh.
    EXPECT_TRUE(path->bezier->UpdateMeshEvent.IsSubscribed(path));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(PathSceneTest, PathMovesWithWhereItsObjectIsPlaced) {
    NodeTemplate kerb("Paths/TestKerb", KerbNode());
    Node* placed = Instantiate(kerb, Vec3(10, 0, 5), Quat(1, 0, 0, 0));
    ASSERT_NE(placed, nullptr);
    auto* path = placed->GetComponent<PathObject>();
    // The mesh is the same, relative to its object, wherever that stands.
    const std::vector<Vec3> built = placed->GetComponent<MeshFilter>()->mesh->Vertices();
    // `built` is a copy, not a reference, because the rebuild further down refills the same node's
    // mesh.
    for (const Vec3& v : built) {
        EXPECT_LE(std::fabs(v.x), 0.5f + 1e-5f);
        EXPECT_GE(v.z, -1e-5f);
        EXPECT_LE(v.z, 6.1f);
    }
    // The collision boxes stand where the kerb is shown.
    Frame();
    RaycastHit hit;
    // World z = 8 is 3 units along the kerb placed at z = 5. The second ray comes down at (0, 3),
    // where the kerb would be if its placement were ignored, and must miss.
    EXPECT_TRUE(PhysicsWorld::Get().Raycast(Vec3(10, 5, 8), Vec3(0, -1, 0), hit, 10, LayerMask::Everything()));
    EXPECT_FALSE(PhysicsWorld::Get().Raycast(Vec3(0, 5, 3), Vec3(0, -1, 0), hit, 10, LayerMask::Everything()));

    // A rebuild brings the path's own points to the object first.
    path->UpdateMesh();
    // The authored ends (0, 0, 0) and (0, 0, 6) have moved by the node's position (10, 0, 5).
    EXPECT_EQ(path->bezier->points[0], Vec3(10, 0, 5));
    EXPECT_EQ(path->bezier->points[3], Vec3(10, 0, 11));
    const std::vector<Vec3>& rebuilt = placed->GetComponent<MeshFilter>()->mesh->Vertices();
    ASSERT_EQ(rebuilt.size(), built.size());
    // Points and node have moved together, so the vertices relative to the node stay as they were.
    for (size_t i = 0; i < built.size(); ++i) EXPECT_LT(glm::length(rebuilt[i] - built[i]), 1e-5f) << i;

    // A copy of the live object made in the same place keeps its path.
    Node* copy = Instantiate(placed);
    // The points were already brought to the object, so copying it must not shift them a second
    // time. The copy has its own curve, and editing one leaves the other alone.
    EXPECT_EQ(copy->GetComponent<PathObject>()->bezier->points, path->bezier->points);
    EXPECT_NE(copy->GetComponent<PathObject>()->bezier, path->bezier);
}

TEST_F(PathSceneTest, MalformedPathsAreRefusedWithTheirPlace) {
    struct Case {
        const char* name;
        const char* bezier;
    };
    // One point would fit the 3k + 1 rule with k = 0 but makes no segment. In the third case the
    // entry [0,0] lacks a coordinate.
    const Case cases[] = {
        {"five points", R"({"points": [[0,0,0],[0,0,1],[0,0,2],[0,0,3],[0,0,4]]})"},
        {"one point", R"({"points": [[0,0,0]]})"},
        {"not a point", R"({"points": [[0,0,0],[0,0,1],[0,0],[0,0,3]]})"},
        {"no points", R"({"anchors": []})"},
    };
    for (const Case& c : cases) {
        log.Clear();
        Json node = KerbNode();
        // The other fields stay valid, so the curve alone can cause the refusal.
        node["components"][0]["fields"]["bezier"] = Json::parse(c.bezier);
        EXPECT_EQ(SceneFile::Build(node, "kerb.json", nullptr), nullptr) << c.name;
        EXPECT_TRUE(log.ContainsSubstring("kerb.json")) << c.name;
        // One bad curve gives one error, with no further ones following from it.
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.name;
    }
}

TEST_F(PathSceneTest, EditorSettingsRoundTrip) {
    Json node = KerbNode();
    // Just two settings are given; displaySegmentNumbers is left out and must keep its default of
    // true. The two fold entries are kept as written although the path has one segment.
    node["components"][0]["fields"]["editorData"] =
        Json::parse(R"({"foldOutSegmentDataInInspector": [true, false], "drawTangents": true})");
    Node* built = SceneFile::Build(node, "kerb.json", nullptr);
    ASSERT_NE(built, nullptr);
    auto* path = built->GetComponent<PathObject>();
    EXPECT_EQ(path->editorData.foldOutSegmentDataInInspector, (std::vector<bool>{true, false}));
    EXPECT_TRUE(path->editorData.drawTangents);
    EXPECT_TRUE(path->editorData.displaySegmentNumbers);

    const Json written = SceneFile::Serialize(built);
    const Json& fields = written["components"][0]["fields"];
    EXPECT_EQ(fields["editorData"]["foldOutSegmentDataInInspector"], Json::parse("[true, false]"));
    EXPECT_EQ(fields["bezier"]["points"].size(), 4u);
    // The axis is written by name, in the form the file reader accepts.
    EXPECT_EQ(fields["extrusionAxis"], "Z");
}

// `collides` says whether the piece should end up with an enabled collider that holds boxes.
struct ContentCase {
    const char* path;
    bool collides;
};

class PathContentTest : public test::GameTest, public ::testing::WithParamInterface<ContentCase> {};

// The path pieces that levels place: each builds from its own template mesh
// and material without a complaint.
TEST_P(PathContentTest, TemplateBuildsItsPiece) {
    const ContentCase& c = GetParam();
    auto templ = Resources::Load<NodeTemplate>(c.path);
    ASSERT_TRUE(templ) << c.path;
    Node* node = Instantiate(*templ, Vec3(4, 0, -3), Quat(1, 0, 0, 0));
    ASSERT_NE(node, nullptr);
    // The component may sit on a child of the template's root, so the checks below go through
    // path->GetNode() rather than `node`.
    auto* path = node->GetComponentInChildren<PathObject>();
    ASSERT_NE(path, nullptr);
    ASSERT_TRUE(path->mesh);
    // Pieces are centred on their path, which runs at half their height, so
    // the collision boxes (centred on the path) stand on the ground with them.
    float lowest = INFINITY;
    for (const Vec3& v : path->GetNode()->GetComponent<MeshFilter>()->mesh->Vertices())
        lowest = std::min(lowest, path->GetNode()->TransformPoint(v).y);
    // The road is expected 0.05 below the ground. Building a std::string makes this a comparison
    // of text, where two `const char*` would compare addresses.
    EXPECT_NEAR(lowest, c.path == std::string("Paths/Road") ? -0.05f : 0.0f, 1e-3f) << c.path;
    EXPECT_FALSE(path->mesh->Normals().empty());
    EXPECT_GT(path->bezier->NumMeshes, 3) << c.path;
    EXPECT_EQ(path->VertCount, path->bezier->NumMeshes * path->mesh->VertexCount());
    // The pieces are painted with vertex colours, repeated on every copy.
    const Mesh& built = *path->GeneratedMesh();
    ASSERT_EQ(built.Colors().size(), static_cast<size_t>(path->VertCount));
    const size_t perCopy = path->mesh->Colors().size();
    ASSERT_EQ(perCopy, static_cast<size_t>(path->mesh->VertexCount()));
    // Colours repeat with the template's vertex count: with 24 per copy, vertex 30 takes colour 6.
    // ASSERT stops at the first mismatch instead of reporting each one.
    for (size_t i = 0; i < built.Colors().size(); ++i) ASSERT_EQ(built.Colors()[i], path->mesh->Colors()[i % perCopy]);
    auto* collider = path->GetNode()->GetComponent<MeshCollider>();
    // The null check comes first, so a piece without a collider counts as not colliding.
    EXPECT_EQ(collider != nullptr && collider->Enabled() && !collider->Vertices().empty(), c.collides) << c.path;
    Frame();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << c.path;
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << c.path;
}

// The last argument names the tests. Dropping the six characters of "Paths/" also removes the
// slash, which is not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Paths, PathContentTest,
                         ::testing::Values(ContentCase{"Paths/Kerb", true}, ContentCase{"Paths/Fence", true},
                                           ContentCase{"Paths/GardenWall", true}, ContentCase{"Paths/Road", false},
                                           ContentCase{"Paths/Hose", false}),
                         [](const auto& info) { return std::string(info.param.path).substr(6); });

TEST(MeshFile, BrokenMeshTextsAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Positions in the messages count from 0: "triangle index 2" is the third index, whose value 3
    // is out of range for three vertices, and "entry 2" is the third vertex. "1 entries" is the
    // length of a normal list that should match the three vertices.
    const Case cases[] = {
        {R"({"triangles": [0, 1, 2]})", "needs"},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 3]})", "triangle index 2"},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1]})", "multiple of three"},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1]], "triangles": [0, 1, 2]})", "entry 2"},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "normals": [[0,1,0]], "triangles": [0, 1, 2]})", "1 entries"},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        std::string error;
        EXPECT_FALSE(MeshFile::FromJson(Json::parse(c.text), mesh, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(MeshFile::FromJson(Json::parse(R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "uvs": [[0,0],[1,0],[0,1]],
                                                  "triangles": [0, 1, 2]})"),
                                   mesh, error))
        << error;
    EXPECT_EQ(mesh.VertexCount(), 3);
    EXPECT_EQ(mesh.UVs()[2], Vec2(0, 1));
    Mesh again;
    // Writing the mesh out and reading it back must keep the vertices and the index order.
    ASSERT_TRUE(MeshFile::FromJson(MeshFile::ToJson(mesh), again, error));
    EXPECT_EQ(again.Vertices(), mesh.Vertices());
    EXPECT_EQ(again.Indices(), mesh.Indices());
}

TEST_F(PathSceneTest, ShowcaseYardBuildsEveryPiece) {
    auto yard = Resources::Load<NodeTemplate>("Paths/Showcase");
    ASSERT_TRUE(yard);
    Node* root = Instantiate(*yard);
    ASSERT_NE(root, nullptr);
    const auto pieces = root->GetComponentsInChildren<PathObject>();
    ASSERT_EQ(pieces.size(), 6u);
    for (PathObject* p : pieces) EXPECT_GT(p->VertCount, 0) << p->GetNode()->GetName();
    // The right kerb runs beside the road's edge, not on it.
    Frame();
    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::Get().Raycast(Vec3(3.15f, 5, -3), Vec3(0, -1, 0), hit, 10, LayerMask::Everything()));
    // The collider belongs to a node below the placed piece, so the name to compare is its
    // parent's.
    EXPECT_EQ(hit.node()->GetParent()->GetName(), "KerbRight");
    // Hitting at 0.18 means that the ray met the kerb's top, not the ground or the road.
    EXPECT_NEAR(hit.point.y, 0.18f, 1e-3f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

/*
 * Lays small template meshes along paths and checks the rings, the generated vertices, the
 * collision boxes and the log. Most tests use Build, which fills in the curve, template and
 * material and then calls UpdateNewMesh; that reads the template's depths, offsets and sizes
 * before building. UpdateMesh builds from what was last read, so a changed template needs
 * UpdateNewMesh first. Ring points are in world space while the generated vertices are relative to
 * the node, and the tests convert between the two where they compare them.
 */
#include "ExtrudeMeshAlongBezierTool/Scripts/PathObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Physics/MeshCollider.h"
#include "Physics/PhysicsWorld.h"
#include "Physics/RaycastHit.h"
#include "Render/Material.h"
#include "Render/Mesh.h"
#include "Render/MeshFilter.h"
#include "Render/MeshRenderer.h"
#include "Render/Primitives.h"
#include "support/GameFixture.h"

using namespace orrin;

namespace {

// Compares each component on its own, so a failure shows which axis is off; the tolerance is
// absolute.
void ExpectNearWithin(const Vec3& actual, const Vec3& expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A flat strip, two triangles per step, with vertices at the given depths
// along z and the given offsets across in x. `swap` lays it along x instead
// (x <- z, z <- -x), for the X extrusion axis.
std::shared_ptr<Mesh> Strip(const std::vector<float>& depths, float left, float right, bool swap = false) {
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    // Each depth adds its left vertex and then its right one, so vertex j belongs to ring j / 2.
    // Tests below rely on this order.
    for (size_t i = 0; i < depths.size(); ++i) {
        for (float across : {left, right}) {
            Vec3 v(across, 0.0f, depths[i]);
            if (swap) v = Vec3(depths[i], 0.0f, -across);
            vertices.push_back(v);
            normals.push_back(Vec3(0, 1, 0));
            // The second coordinate is the ring's number, not its depth, so it tells rings apart
            // even when their depths nearly coincide.
            uvs.push_back(Vec2(across == left ? 0.0f : 1.0f, static_cast<float>(i)));
        }
        if (i > 0) {
            // For i = 1, a is 0 and the triangles are (0, 2, 1) and (1, 2, 3). With this winding
            // the cross product of their edges points to +y, in line with the normals.
            const uint32_t a = static_cast<uint32_t>(2 * (i - 1));
            indices.insert(indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
        }
    }
    auto mesh = std::make_shared<Mesh>("Strip");
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetUVs(uvs);
    mesh->SetTriangles(indices);
    return mesh;
}

// An evenly parametrised straight segment from `start` along +z.
std::vector<Vec3> StraightAlongZ(const Vec3& start, float length) {
    // With the inner control points at thirds the cubic reduces to start + length * t, so arc
    // length grows evenly with t and the expected ring positions can be written down directly.
    return {start, start + Vec3(0, 0, length / 3), start + Vec3(0, 0, 2 * length / 3), start + Vec3(0, 0, length)};
}

class PathObjectTest : public test::GameTest {
public:
    PathObject* MakePath(const Vec3& position = Vec3(0.0f)) {
        Node* node = MakeNode("Path");
        // The position has to be set before the component is added, because a new PathObject
        // starts its path where its node stands.
        node->SetPosition(position);
        return node->AddComponent<PathObject>();
    }
    // A path laid with a template and a material, built.
    PathObject* Build(std::vector<Vec3> pathPoints, std::shared_ptr<Mesh> templateMesh,
                      const Vec3& position = Vec3(0.0f)) {
        PathObject* path = MakePath(position);
        // Writing to the points directly announces nothing, so the mesh is built by the
        // UpdateNewMesh call below, which needs the template and material in place.
        path->bezier->points = std::move(pathPoints);
        path->mesh = std::move(templateMesh);
        path->material = std::make_shared<Material>();
        path->UpdateNewMesh();
        return path;
    }
    // Dereferences without a check, so call it only after a build has put a MeshFilter on the
    // node.
    static const Mesh& Generated(PathObject* path) { return *path->GetNode()->GetComponent<MeshFilter>()->mesh; }
    // Returns null while the node has no collider.
    static MeshCollider* CollisionOf(PathObject* path) { return path->GetNode()->GetComponent<MeshCollider>(); }
};

}  // namespace

TEST_F(PathObjectTest, NewObjectGetsAPathAtItsPositionAndFollowsItsEdits) {
    PathObject* path = MakePath(Vec3(2, 0, 3));
    ASSERT_TRUE(path->bezier);
    EXPECT_EQ(path->bezier->points[0], Vec3(2, 0, 3));
    // The default path is one segment that ends 40 units along +x from the node, hence also the
    // single fold entry.
    EXPECT_EQ(path->bezier->points[3], Vec3(42, 0, 3));
    EXPECT_EQ(path->editorData.foldOutSegmentDataInInspector.size(), 1u);
    EXPECT_TRUE(path->bezier->UpdateMeshEvent.IsSubscribed(path));
    EXPECT_TRUE(path->UseMeshCollider);
    EXPECT_EQ(path->extrusionAxis, ExtrusionAxis::Z);

    // A fresh path replaces the old one and only the new one rebuilds the mesh.
    std::shared_ptr<Bezier> old = path->bezier;
    path->CreateNewPath();
    EXPECT_NE(path->bezier, old);
    // The local pointer keeps the old curve alive after its replacement, so a subscription left
    // behind would show here.
    EXPECT_FALSE(old->UpdateMeshEvent.HasSubscribers());
    EXPECT_TRUE(path->bezier->UpdateMeshEvent.IsSubscribed(path));
}

TEST_F(PathObjectTest, ReadsTheTemplateAlongItsAxis) {
    struct Case {
        const char* name;
        ExtrusionAxis axis;
        bool swap;
    };
    for (const Case& c : {Case{"Z", ExtrusionAxis::Z, false}, Case{"X", ExtrusionAxis::X, true}}) {
        PathObject* path = MakePath();
        path->extrusionAxis = c.axis;
        // Depths from 3 to 5 start at 0; 4.00004 snaps onto 4.
        path->mesh = Strip({3.0f, 4.0f, 4.00004f, 5.0f}, -0.3f, 0.7f, c.swap);
        path->UpdateNewMesh();
        // Less the lowest depth 3, the four depths are 0, 1, about 1.00004 and 2. The middle two
        // merge, so four pairs of vertices give three rings.
        EXPECT_EQ(path->distinctVertexPositions, (std::vector<float>{0.0f, 1.0f, 2.0f})) << c.name;
        EXPECT_EQ(path->MeshLength, 2.0f) << c.name;
        EXPECT_FLOAT_EQ(path->MeshWidth, 1.0f) << c.name;
        EXPECT_EQ(path->MeshHeight, 0.0f) << c.name;
        // Reading a template also sets the collider width to the width just measured.
        EXPECT_EQ(path->CustomWidthOfCollider, path->MeshWidth) << c.name;
        ASSERT_EQ(path->verticesOffset.size(), 8u) << c.name;
        // Index 2 is the left vertex of the second pair. Along z, (-0.3, 0, 4) becomes (-0.3, 0,
        // 1); laid along x, (4, 0, 0.3) becomes (1, 0, 0.3). Just the coordinate along the
        // extrusion axis is shifted.
        const Vec3 moved = path->verticesOffset[2];  // depth 4, across -0.3
        EXPECT_EQ(moved, c.swap ? Vec3(1.0f, 0.0f, 0.3f) : Vec3(-0.3f, 0.0f, 1.0f)) << c.name;
    }
}

TEST_F(PathObjectTest, TwoCopiesOfAThreeRingTemplateOnFiveAndAHalfUnits) {
    PathObject* path = Build(StraightAlongZ(Vec3(0.0f), 5.5f), Strip({0, 1, 2}, -0.5f, 0.5f));
    // The template is 2 long, and 5.5 / 2 = 2.75 leaves two whole copies. Its depths are 1 apart,
    // so rings fall near 0, 1, 2, 3, 4 and 5.
    EXPECT_EQ(path->bezier->NumMeshes, 2);
    EXPECT_EQ(path->bezier->NumMeshesPerSegment, std::vector<int32_t>{2});
    ASSERT_EQ(path->points.size(), 6u);
    // Rings sit a quarter per cent short of their arc length: the table's
    // entries stand for t = i / 401 although they were sampled at 0.0025 i.
    for (int k = 0; k < 6; ++k) ExpectNearWithin(path->points[k], Vec3(0, 0, k / 1.0025f), 1e-3f, "ring " + std::to_string(k));

    const Mesh& mesh = Generated(path);
    // Two copies of six vertices and four triangles.
    EXPECT_EQ(path->VertCount, 12);
    ASSERT_EQ(mesh.VertexCount(), 12);
    ASSERT_EQ(mesh.TriangleCount(), 8);
    ASSERT_EQ(mesh.UVs().size(), 12u);
    // Texture coordinates start afresh on each copy; they are not stretched over the whole path.
    for (int j = 0; j < 6; ++j) EXPECT_EQ(mesh.UVs()[6 + j], mesh.UVs()[j]);
    // The second copy's indices are shifted by the template's six vertices. Copies therefore share
    // no vertices, even where they touch.
    const std::vector<uint32_t>& templ = path->mesh->Indices();
    for (size_t i = 0; i < templ.size(); ++i) {
        EXPECT_EQ(mesh.Indices()[i], templ[i]);
        EXPECT_EQ(mesh.Indices()[templ.size() + i], templ[i] + 6);
    }
    // The second copy starts on the ring where the first one ends.
    const std::vector<Vec3>& v = mesh.Vertices();
    // Exact equality holds because both vertices are computed from the same ring, number 2, with
    // the same offset across.
    EXPECT_EQ(v[6], v[4]);
    EXPECT_EQ(v[7], v[5]);
    // Vertex 6 is the left one on the second copy's first ring, ring 2 of the path, and vertex 11
    // the right one on its last, ring 4.
    ExpectNearWithin(v[6], Vec3(-0.5f, 0, path->points[2].z), 1e-5f);
    ExpectNearWithin(v[11], Vec3(0.5f, 0, path->points[4].z), 1e-5f);
    // The ring at 5 is worked out but carries no geometry.
    for (const Vec3& p : v) EXPECT_LT(p.z, path->points[5].z - 0.5f);
}

TEST_F(PathObjectTest, RingsBendToThePathAroundTheObject) {
    const Vec3 at(3, 0, 4);
    // The curve's points are world positions, so they start from `at`, where the node stands.
    std::vector<Vec3> curve{at, at + Vec3(10, 0, 20), at + Vec3(30, 0, 20), at + Vec3(40, 0, 0)};
    PathObject* path = Build(curve, Strip({0, 1, 2}, -0.5f, 0.5f), at);
    const Mesh& mesh = Generated(path);
    ASSERT_GT(path->bezier->NumMeshes, 20);
    const std::vector<Vec3>& templ = path->mesh->Vertices();
    // The template has three rings, but a copy moves on by two because its last ring is the next
    // copy's first.
    const int ringsPerCopy = 2;
    for (int c = 0; c < path->bezier->NumMeshes; ++c)
        for (size_t j = 0; j < templ.size(); ++j) {
            // Vertex 5 of copy 3, for example, lies on ring 5 / 2 + 3 * 2 = 8.
            const size_t k = static_cast<size_t>(j / 2) + c * ringsPerCopy;
            // Adding `at` takes the vertex from the node's space to world space, which is enough
            // because the node is neither turned nor scaled.
            const Vec3 offset = mesh.Vertices()[c * templ.size() + j] + at - path->points[k];
            // Each vertex lies across the path at its ring, as far out as in the template.
            EXPECT_NEAR(glm::dot(offset, path->tangents[k]), 0.0f, 1e-4f);
            // The strip is flat, so its x times the ring's binormal is the whole offset, with no
            // share along the normal.
            ExpectNearWithin(offset, templ[j].x * path->binorms[k], 1e-4f);
            // The template's normals are all +y, which maps onto the ring's own normal.
            ExpectNearWithin(mesh.Normals()[c * templ.size() + j], path->normals[k], 1e-4f);
        }
    // The path turns: the ends point different ways.
    EXPECT_LT(glm::dot(path->tangents.front(), path->tangents.back()), 0.0f);
}

TEST_F(PathObjectTest, InnerRingsAverageTheirTangentWithThePreviousOne) {
    // Straight along +z, then a sharp turn to +x.
    std::vector<Vec3> corner = StraightAlongZ(Vec3(0.0f), 3.0f);
    // The three points continue from the shared anchor at (0, 0, 3), giving 7 points for two
    // segments.
    for (float x : {1.0f, 2.0f, 3.0f}) corner.push_back(Vec3(x, 0, 3));
    PathObject* path = Build(corner, Strip({0, 1}, -0.5f, 0.5f));
    // Rings 0-3 lie on the first segment, ring 4 on the second.
    ASSERT_GE(path->tangents.size(), 6u);
    // Ring 3 falls just short of 3 units, so it is still on the first segment although the corner
    // is at 3.
    EXPECT_LT(path->points[3].x, 1e-4f);
    EXPECT_GT(path->points[4].x, 0.5f);
    ExpectNearWithin(path->tangents[0], Vec3(0, 0, 1), 1e-5f);
    ExpectNearWithin(path->tangents[3], Vec3(0, 0, 1), 1e-5f);
    // Ring 4's own direction is +x and ring 3's is +z; their normalised sum is about (0.707, 0,
    // 0.707).
    ExpectNearWithin(path->tangents[4], glm::normalize(Vec3(1, 0, 1)), 1e-5f);
    // The average uses the previous ring's direction before averaging. Had it used ring 4's
    // averaged tangent, ring 5 would still lean, at about (0.924, 0, 0.383).
    ExpectNearWithin(path->tangents[5], Vec3(1, 0, 0), 1e-5f);
    ExpectNearWithin(path->tangents.back(), Vec3(1, 0, 0), 1e-5f);
    EXPECT_EQ(path->tangentsAveraged, path->tangents);
    EXPECT_EQ(path->binorms.size(), path->tangents.size());
    // The binormal is +y cross the tangent: for a path along +x that is -z, and for one along +z
    // it is +x, the side of the strip's right edge.
    ExpectNearWithin(path->binorms[5], Vec3(0, 0, -1), 1e-5f);
    ExpectNearWithin(path->normals[5], Vec3(0, 1, 0), 1e-5f);
}

TEST_F(PathObjectTest, AxisXLaysTheTemplatesXAlongThePathAndZAcross) {
    std::vector<Vec3> curve{Vec3(0.0f), Vec3(10, 0, 20), Vec3(30, 0, 20), Vec3(40, 0, 0)};
    // The strip reaches 0.3 to one side and 0.7 to the other, so a mirrored result would not
    // match.
    PathObject* alongZ = Build(curve, Strip({0, 1, 2}, -0.3f, 0.7f));
    PathObject* alongX = MakePath();
    // The axis has to be chosen before UpdateNewMesh, which measures length and width along it.
    alongX->ChangeExtrusionAxis("X");
    ASSERT_EQ(alongX->extrusionAxis, ExtrusionAxis::X);
    alongX->bezier->points = curve;
    alongX->mesh = Strip({0, 1, 2}, -0.3f, 0.7f, true);
    alongX->UpdateNewMesh();

    EXPECT_EQ(alongX->MeshLength, alongZ->MeshLength);
    EXPECT_EQ(alongX->MeshWidth, alongZ->MeshWidth);
    const Mesh& z = Generated(alongZ);
    const Mesh& x = Generated(alongX);
    ASSERT_EQ(x.VertexCount(), z.VertexCount());
    // Vertices are compared index by index, so the two axes must agree in order as well as in
    // shape.
    for (int i = 0; i < z.VertexCount(); ++i) ExpectNearWithin(x.Vertices()[i], z.Vertices()[i], 1e-4f, std::to_string(i));
}

TEST_F(PathObjectTest, ChangeExtrusionAxisKnowsOnlyXAndZ) {
    PathObject* path = MakePath();
    struct Case {
        const char* text;
        ExtrusionAxis expected;
        int warnings;
    };
    // All cases run on one path, in this order, and a refused text keeps the axis from before: "Y"
    // leaves X in place and "x" leaves Z. Letter case matters.
    const Case cases[] = {{"X", ExtrusionAxis::X, 0}, {"Y", ExtrusionAxis::X, 1}, {"Z", ExtrusionAxis::Z, 0},
                          {"x", ExtrusionAxis::Z, 1}, {"", ExtrusionAxis::Z, 1}};
    for (const Case& c : cases) {
        log.Clear();
        path->ChangeExtrusionAxis(c.text);
        EXPECT_EQ(path->extrusionAxis, c.expected) << '"' << c.text << '"';
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings) << '"' << c.text << '"';
    }
}

TEST_F(PathObjectTest, OneStraightBoxPerCopyOfTheChosenSize) {
    PathObject* path = Build(StraightAlongZ(Vec3(0.0f), 5.5f), Primitives::Create(PrimitiveType::Cube));
    // The cube's two depths shift to 0 and 1, so a copy moves on by one ring and copy c starts at
    // ring c.
    ASSERT_EQ(path->distinctVertexPositions, (std::vector<float>{0.0f, 1.0f}));
    const int copies = path->bezier->NumMeshes;
    ASSERT_EQ(copies, 5);
    MeshCollider* collider = CollisionOf(path);
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->Enabled());

    // ASSERT macros need a function returning void, which this lambda is; a failed one leaves the
    // lambda, not the test.
    auto expectBoxes = [&](float width, float height) {
        ASSERT_EQ(collider->Vertices().size(), 24u * copies);
        ASSERT_EQ(collider->Triangles().size(), 36u * copies);
        const auto& cubeIndices = Primitives::Shared(PrimitiveType::Cube)->Indices();
        for (int c = 0; c < copies; ++c) {
            // The bounds start inside out, so the first vertex replaces both of them.
            Vec3 lo(INFINITY), hi(-INFINITY);
            for (int i = 0; i < 24; ++i) {
                lo = glm::min(lo, collider->Vertices()[24 * c + i]);
                hi = glm::max(hi, collider->Vertices()[24 * c + i]);
            }
            // Each box runs from its copy's first ring, one template length on.
            ExpectNearWithin(lo, Vec3(-width / 2, -height / 2, path->points[c].z), 1e-5f, "box " + std::to_string(c));
            ExpectNearWithin(hi, Vec3(width / 2, height / 2, path->points[c].z + 1.0f), 1e-5f, "box " + std::to_string(c));
            // Each box repeats the cube's indices moved on by 24 vertices per copy, so box 2 adds
            // 48. One index per box is sampled.
            EXPECT_EQ(collider->Triangles()[36 * c + 5], static_cast<int32_t>(cubeIndices[5]) + 24 * c);
        }
    };
    expectBoxes(1.0f, 1.0f);

    // The size is spread evenly about the path: x runs from -1 to 1 and y from -0.125 to 0.125.
    // The length of a box stays that of the template.
    path->CustomWidthOfCollider = 2.0f;
    path->CustomHeightOfCollider = 0.25f;
    path->UpdateCollider();
    expectBoxes(2.0f, 0.25f);

    // ResetCollider puts the measured sizes back and lays the boxes again itself, so no
    // UpdateCollider call follows.
    path->ResetCollider();
    EXPECT_EQ(path->CustomWidthOfCollider, path->MeshWidth);
    EXPECT_EQ(path->CustomHeightOfCollider, path->MeshHeight);
    expectBoxes(1.0f, 1.0f);
}

TEST_F(PathObjectTest, BoxesStandInThePhysicsWorldUntilSwitchedOff) {
    PathObject* path =
        Build(StraightAlongZ(Vec3(7, 0, 0), 5.5f), Primitives::Create(PrimitiveType::Cube), Vec3(7, 0, 0));
    // A frame has to pass before the ray can find the new boxes in the physics world; the same
    // goes for their removal below.
    Frame();
    RaycastHit hit;
    auto& physics = PhysicsWorld::Get();
    // At z = 2.5 the ray comes down on the third box, whose top is half the cube's height above
    // the path. The second ray, at z = 8, is past the path's end at 5.5.
    ASSERT_TRUE(physics.Raycast(Vec3(7, 10, 2.5f), Vec3(0, -1, 0), hit, 20.0f, LayerMask::Everything()));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_EQ(hit.node(), path->GetNode());
    EXPECT_FALSE(physics.Raycast(Vec3(7, 10, 8.0f), Vec3(0, -1, 0), hit, 20.0f, LayerMask::Everything()));

    path->UseMeshCollider = false;
    path->UpdateCollider();
    Frame();
    EXPECT_TRUE(CollisionOf(path)->Vertices().empty());
    EXPECT_FALSE(physics.Raycast(Vec3(7, 10, 2.5f), Vec3(0, -1, 0), hit, 20.0f, LayerMask::Everything()));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    // Rebuilding the mesh leaves a collision mesh that was switched off alone.
    path->UpdateMesh();
    EXPECT_TRUE(CollisionOf(path)->Vertices().empty());
}

TEST_F(PathObjectTest, MissingTemplateOrMaterialIsReported) {
    PathObject* path = MakePath();
    path->UpdateNewMesh();
    EXPECT_EQ(log.Count("No mesh chosen"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    path->UpdateMesh();
    // This message has a capital M, unlike the one from UpdateNewMesh, so each text is counted
    // once.
    EXPECT_EQ(log.Count("No Mesh chosen"), 1);
    // A refused build stops before it adds any MeshFilter to the node.
    EXPECT_EQ(path->GetNode()->GetComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(path->VertCount, 0);

    log.Clear();
    path->bezier->points = StraightAlongZ(Vec3(0.0f), 5.5f);
    path->mesh = Strip({0, 1, 2}, -0.5f, 0.5f);
    path->UpdateNewMesh();
    EXPECT_EQ(log.Count("No material chosen"), 1);
    EXPECT_EQ(log.Entries().front().level, LogLevel::Warning);
    // Built and shown all the same, without a material.
    EXPECT_EQ(path->VertCount, 12);
    EXPECT_EQ(path->GetNode()->GetComponent<MeshRenderer>()->material, nullptr);
}

TEST_F(PathObjectTest, ShapeEditsRebuildTheMeshUntilTheObjectGoes) {
    PathObject* path = Build(StraightAlongZ(Vec3(0.0f), 5.5f), Primitives::Create(PrimitiveType::Cube));
    EXPECT_EQ(path->VertCount, 5 * 24);
    // Holding the curve here lets it outlive the object, so its event can still be examined after
    // the node is destroyed.
    std::shared_ptr<Bezier> bezier = path->bezier;
    // Reshaping through anchors raises the event, and the path rebuilds without being called: 11
    // units now hold 11 cubes, in the mesh and in the collider.
    bezier->AnchorPoints(std::vector<Vec3>{Vec3(0.0f), Vec3(0, 0, 11)});
    EXPECT_EQ(path->VertCount, 11 * 24);
    EXPECT_EQ(CollisionOf(path)->Vertices().size(), 11u * 24u);
    // Moving a single point is not announced: the mesh waits for the next rebuild.
    bezier->MovePoint(3, Vec3(0, 0, 3));
    EXPECT_EQ(path->VertCount, 11 * 24);

    world().Destroy(path->GetNode());
    Frame();
    EXPECT_FALSE(bezier->UpdateMeshEvent.HasSubscribers());
    // Nothing is expected of the result; the call just has to return now that the destroyed object
    // no longer listens.
    bezier->StraightenCurve("Y");
}

TEST_F(PathObjectTest, RebuildingReusesTheGeneratedMesh) {
    PathObject* path = Build(StraightAlongZ(Vec3(0.0f), 5.5f), Primitives::Create(PrimitiveType::Cube));
    // The same address with a higher version shows that the mesh was refilled in place, so holders
    // of the pointer see the new shape.
    const Mesh* first = &Generated(path);
    const uint64_t version = first->Version();
    path->UpdateMesh();
    EXPECT_EQ(&Generated(path), first);
    EXPECT_GT(Generated(path).Version(), version);
    EXPECT_EQ(path->GeneratedMesh().get(), first);
}

TEST_F(PathObjectTest, TemplatesThatCannotBeLaidAreRefused) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        ExtrusionAxis axis;
    };
    // With a single depth the template has length 0, which gives no step to place copies by.
    auto flat = std::make_shared<Mesh>("Flat");  // every vertex at depth 0
    flat->SetVertices(std::vector<Vec3>{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)});
    flat->SetTriangles(std::vector<uint32_t>{0, 1, 2});
    const Case cases[] = {
        {"single depth", flat, ExtrusionAxis::Z},
        {"no vertices", std::make_shared<Mesh>("Empty"), ExtrusionAxis::Z},
        {"unknown axis", Strip({0, 1, 2}, -0.5f, 0.5f), static_cast<ExtrusionAxis>(2)},
    };
    for (const Case& c : cases) {
        log.Clear();
        // A new path for each case starts with VertCount 0, so the zero below means that nothing
        // was built.
        PathObject* path = MakePath();
        path->material = std::make_shared<Material>();
        path->extrusionAxis = c.axis;
        path->mesh = c.mesh;
        path->UpdateNewMesh();
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.name;
        EXPECT_EQ(path->VertCount, 0) << c.name;
    }
}

TEST_F(PathObjectTest, TemplateChangedWithoutBeingReadIsNotMixedUp) {
    PathObject* path = Build(StraightAlongZ(Vec3(0.0f), 5.5f), Strip({0, 1, 2}, -0.5f, 0.5f));
    // The offsets last read belong to the strip's 6 vertices while the cube has 24. UpdateMesh
    // refuses the mismatch and keeps the old 12 vertices until UpdateNewMesh reads the cube.
    path->mesh = Primitives::Create(PrimitiveType::Cube);
    log.Clear();
    path->UpdateMesh();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(path->VertCount, 12);
    path->UpdateNewMesh();
    EXPECT_EQ(path->VertCount, 5 * 24);
}

TEST_F(PathObjectTest, PathOfCoincidentPointsGivesNoCopies) {
    PathObject* path = Build(std::vector<Vec3>(4, Vec3(1, 2, 3)), Primitives::Create(PrimitiveType::Cube));
    EXPECT_EQ(path->bezier->NumMeshes, 0);
    // A path of length 0 still yields its starting ring, but a copy needs two.
    EXPECT_EQ(path->points.size(), 1u);
    EXPECT_EQ(path->VertCount, 0);
    EXPECT_EQ(Generated(path).TriangleCount(), 0);
    // Both outcomes are accepted: no collider at all, or one that is disabled.
    EXPECT_FALSE(CollisionOf(path) && CollisionOf(path)->Enabled());
    Frame();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PathObjectTest, RotatePathTurnsThePathByItsAngle) {
    PathObject* path = MakePath();
    path->RotationAngle = 90;
    path->RotatePath();
    // The default path runs from the origin to (40, 0, 0) and turns about its middle, (20, 0, 0).
    // A quarter turn about y swings the start, 20 units away, round to z = 20.
    ExpectNearWithin(path->bezier->points[0], Vec3(20, 0, 20), 1e-4f);
}

TEST_F(PathObjectTest, GuideLinesFollowTheirSwitches) {
    PathObject* path = Build(StraightAlongZ(Vec3(0.0f), 5.5f), Strip({0, 1, 2}, -0.5f, 0.5f));
    std::vector<PathObject::GuideLine> lines;
    path->CollectGuideLines(lines);
    EXPECT_TRUE(lines.empty());

    path->editorData.drawTangents = true;
    path->CollectGuideLines(lines);
    ASSERT_EQ(lines.size(), path->points.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].from, path->points[i]);
        // A guide line is 15 units long and starts on its ring.
        ExpectNearWithin(lines[i].to, path->points[i] + Vec3(0, 0, 15), 1e-4f);
        EXPECT_EQ(lines[i].color, (Color{1, 0, 0, 1}));
    }
    path->editorData.drawNormals = true;
    path->editorData.drawBinormals = true;
    path->CollectGuideLines(lines);
    // Three lines per ring and no more: each call replaces what the list held before.
    ASSERT_EQ(lines.size(), 3 * path->points.size());
    // Lines come ring by ring, normal first and binormal third, so index 2 is still on the first
    // ring. Grouped by kind, it would be another blue normal.
    EXPECT_EQ(lines[0].color, (Color{0, 0, 1, 1}));
    ExpectNearWithin(lines[0].to, path->points[0] + Vec3(0, 15, 0), 1e-4f);
    EXPECT_EQ(lines[2].color, (Color{0, 1, 1, 1}));
}

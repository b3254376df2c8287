/*
 * Checks the geometry that the mesh builders compute, with no window or engine running: primitive
 * shapes, tubes along a path and quads that face a camera, together with the mesh's own
 * validation, normals and bounds. Each test builds into a Mesh and reads its arrays back. Counts
 * are worked out from rings, sides and corners, and positions are tested against the shape they
 * should lie on. The direction a face shows is taken from the order of its indices through one
 * shared helper, so the shapes, tubes and billboards are all held to the same winding rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Render/Billboards.h"
#include "Render/Mesh.h"
#include "Render/Primitives.h"
#include "Render/TubeBuilder.h"

namespace orrin::test {
namespace {

// Compares axis by axis, so a failure tells which component is off.
void ExpectVec3Near(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Here t is the position of the triangle's first index, not the triangle's number, so callers step
// by three. The result is not normalised: its length is twice the area. For (0, 0, 0), (0, 1, 0),
// (1, 0, 0) it gives (0, 0, -1), towards a viewer on the -z side who sees those corners run
// clockwise.
Vec3 FaceNormal(const Mesh& m, size_t t) {
    const auto& v = m.Vertices();
    const auto& i = m.Indices();
    return glm::cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]);
}

// ---- primitives ----

struct PrimitiveCase {
    PrimitiveType type;
    int vertices;
    int indices;
    // Half the size along each axis, as the bounds give it: 0.5 for a cube one unit wide.
    Vec3 extents;
    bool closed;  // a convex solid around the origin
    Vec3 facing;  // for open shapes: the side their faces show
};

class Primitive : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitive, HasItsSizeCountsAndUnitNormals) {
    const PrimitiveCase& c = GetParam();
    auto mesh = Primitives::Create(c.type);
    EXPECT_EQ(mesh->VertexCount(), c.vertices);
    EXPECT_EQ(mesh->IndexCount(), c.indices);
    // An empty string means that the mesh can be drawn.
    EXPECT_EQ(mesh->Validate(), "");
    ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size());
    ASSERT_EQ(mesh->UVs().size(), mesh->Vertices().size());
    for (const Vec3& n : mesh->Normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (const Vec2& uv : mesh->UVs()) {
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.x, 1.0f);
        EXPECT_GE(uv.y, 0.0f);
        EXPECT_LE(uv.y, 1.0f);
    }
    // Every shape is centred on the origin; the solid shapes' inside-or-outside test further down
    // depends on it.
    ExpectVec3Near(mesh->GetBounds().center, Vec3(0.0f));
    ExpectVec3Near(mesh->GetBounds().extents, c.extents);
}

// Front faces wind clockwise seen from outside: the winding's normal must
// agree with the vertex normals and, for solids, point away from the inside.
TEST_P(Primitive, FacesPointOutwardsAndAgreeWithTheirNormals) {
    const PrimitiveCase& c = GetParam();
    auto mesh = Primitives::Create(c.type);
    const auto& v = mesh->Vertices();
    const auto& n = mesh->Normals();
    const auto& idx = mesh->Indices();
    int checked = 0;
    for (size_t t = 0; t < idx.size(); t += 3) {
        Vec3 face = FaceNormal(*mesh, t);
        // A triangle without area has no direction, so the checks after this one would mean
        // nothing. This also rules out collapsed triangles where a ring shrinks to a point, as at
        // the sphere's poles.
        ASSERT_GT(glm::length(face), 1e-9f) << "degenerate triangle at " << t;
        // Only the sign of the dot product matters, so the sum does not need to be averaged.
        Vec3 vertexNormals = n[idx[t]] + n[idx[t + 1]] + n[idx[t + 2]];
        EXPECT_GT(glm::dot(face, vertexNormals), 0.0f) << "triangle " << t / 3;
        if (c.closed) {
            // With the origin inside a convex solid, the way from it to any point on a face leads
            // outwards, so an outward normal has a positive dot product with the centroid.
            Vec3 centroid = (v[idx[t]] + v[idx[t + 1]] + v[idx[t + 2]]) / 3.0f;
            EXPECT_GT(glm::dot(face, centroid), 0.0f) << "triangle " << t / 3 << " faces inwards";
        } else {
            // Open shapes lie in a plane through the origin, where the centroid test would give
            // zero, so they are compared with a known direction, to within about 8 degrees.
            EXPECT_GT(glm::dot(glm::normalize(face), c.facing), 0.99f);
        }
        ++checked;
    }
    // A mesh with no triangles would pass the loop unchecked; the cube's 36 indices need 12
    // checked faces.
    EXPECT_EQ(checked * 3, c.indices);
}

// Round shapes have 16 segments, and a full ring has 17 vertices because the seam is doubled for
// the texture. The sphere's 11 rings make 10 bands: 8 of quads with 16 x 6 indices and 2 at the
// poles with 16 x 3, so 768 + 96 = 864. The capsule's 10 rings give 7 x 96 + 2 x 48 = 768 in the
// same way. The plane is a grid of 10 x 10 cells with 11 x 11 vertices. The last argument names
// each test after its shape.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Primitive,
    ::testing::Values(
        PrimitiveCase{PrimitiveType::Cube, 24, 36, {0.5f, 0.5f, 0.5f}, true, {}},
        PrimitiveCase{PrimitiveType::Sphere, 17 * 11, 6 * 16 * 9, {0.5f, 0.5f, 0.5f}, true, {}},
        PrimitiveCase{PrimitiveType::Cylinder, 2 * 17 + 2 * 17, 12 * 16, {0.5f, 1.0f, 0.5f}, true, {}},
        PrimitiveCase{PrimitiveType::Capsule, 10 * 17, 12 * 16 * 4, {0.5f, 1.0f, 0.5f}, true, {}},
        PrimitiveCase{PrimitiveType::Cone, 17 + 16 + 17, 6 * 16, {0.5f, 0.5f, 0.5f}, true, {}},
        PrimitiveCase{PrimitiveType::Plane, 121, 600, {5.0f, 0.0f, 5.0f}, false, {0, 1, 0}},
        PrimitiveCase{PrimitiveType::Quad, 4, 6, {0.5f, 0.5f, 0.0f}, false, {0, 0, -1}}),
    [](const auto& info) { return std::string(Primitives::Name(info.param.type)); });

TEST(Primitives, SphereAndCapsuleSurfacesLieAtTheirRadius) {
    auto sphere = Primitives::Create(PrimitiveType::Sphere);
    for (const Vec3& p : sphere->Vertices()) EXPECT_NEAR(glm::length(p), 0.5f, 1e-5f);
    auto capsule = Primitives::Create(PrimitiveType::Capsule);
    for (const Vec3& p : capsule->Vertices()) {
        // Distance to the segment from y = -0.5 to 0.5 on the axis.
        Vec3 axis(0, std::clamp(p.y, -0.5f, 0.5f), 0);
        // The top at y = 1 clamps to 0.5 and lies 0.5 above it; a point on the straight side
        // clamps to its own height, which leaves just its distance from the axis.
        EXPECT_NEAR(glm::length(p - axis), 0.5f, 1e-5f);
    }
}

TEST(Primitives, NamesRoundTripAndSharedMeshesAreOnePerShape) {
    for (auto t : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                   PrimitiveType::Capsule, PrimitiveType::Cone, PrimitiveType::Plane, PrimitiveType::Quad}) {
        EXPECT_EQ(Primitives::FromName(Primitives::Name(t)), t);
        // Equal pointers, not merely equal contents: the second call must return the mesh of the
        // first.
        EXPECT_EQ(Primitives::Shared(t), Primitives::Shared(t));
    }
    EXPECT_FALSE(Primitives::FromName("Teapot").has_value());
    EXPECT_EQ(Mesh::LoadResource("Teapot"), nullptr);
    // Meshes load as resources by the same shape names; 50 is the cone's 17 + 16 + 17 from the
    // table above.
    EXPECT_EQ(Mesh::LoadResource("Cone")->VertexCount(), 50);
}

// ---- mesh ----

TEST(MeshData, ValidateNamesWhatCannotBeDrawn) {
    Mesh m;
    const std::vector<Vec3> v{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m.SetVertices(v);
    m.SetTriangles(std::vector<uint32_t>{0, 1, 2});
    EXPECT_EQ(m.Validate(), "");
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
    m.SetTriangles(std::vector<uint32_t>{0, 1, 3});
    EXPECT_NE(m.Validate().find("out of range"), std::string::npos);
    // Signed indices have their own overload, and the message must show the -1 as it was given,
    // not as a huge unsigned number.
    m.SetTriangles(std::vector<int32_t>{0, -1, 2});
    EXPECT_NE(m.Validate().find("index -1"), std::string::npos);
    m.SetTriangles(std::vector<uint32_t>{0, 1});
    EXPECT_NE(m.Validate().find("multiple of three"), std::string::npos);
}

TEST(MeshData, RecalculatedNormalsFollowTheWindingAndBoundsFollowEdits) {
    Mesh m;
    Primitives::BuildQuad(m);
    // Wrong normals go in first, so the test passes only if they are really recomputed from the
    // winding.
    m.EditNormals().assign(4, Vec3(1, 0, 0));
    m.RecalculateNormals();
    for (const Vec3& n : m.Normals()) ExpectVec3Near(n, Vec3(0, 0, -1));
    const uint64_t before = m.Version();
    m.EditVertices()[0] = Vec3(-3, -0.5f, 0);
    // Asking for the vertices to edit raises the version, which lets a holder of older data notice
    // the change.
    EXPECT_GT(m.Version(), before);
    EXPECT_NEAR(m.GetBounds().Min().x, -3.0f, 1e-6f);
    // Only the corner at index 0 moved out to x = -3; the right-hand corners still end at 0.5.
    EXPECT_NEAR(m.GetBounds().Max().x, 0.5f, 1e-6f);
}

// ---- tube ----

TEST(Tube, StraightTubeHasRingsAtItsRadiusFacingOut) {
    const std::vector<Vec3> pts{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}};
    Mesh m;
    BuildTube(pts, 0.2f, 8, m);
    // Five rings of 9 vertices, 8 sides plus a doubled seam, joined by 4 spans of 8 quads. The
    // counts leave no room for end caps.
    EXPECT_EQ(m.VertexCount(), 5 * 9);
    EXPECT_EQ(m.IndexCount(), 4 * 8 * 6);
    EXPECT_EQ(m.Validate(), "");
    for (int i = 0; i < m.VertexCount(); ++i) {
        const Vec3 p = m.Vertices()[static_cast<size_t>(i)];
        // The path runs along z, so dropping z leaves the offset from the axis; divided by the
        // radius, it is the expected normal.
        const Vec3 radial = Vec3(p.x, p.y, 0);
        EXPECT_NEAR(glm::length(radial), 0.2f, 1e-5f);
        EXPECT_NEAR(glm::length(m.Normals()[static_cast<size_t>(i)]), 1.0f, 1e-5f);
        ExpectVec3Near(m.Normals()[static_cast<size_t>(i)], radial / 0.2f);
        EXPECT_NEAR(m.UVs()[static_cast<size_t>(i)].y, p.z, 1e-5f);  // one v per unit of length
    }
    for (size_t t = 0; t < m.Indices().size(); t += 3) {
        const auto& v = m.Vertices();
        Vec3 c = (v[m.Indices()[t]] + v[m.Indices()[t + 1]] + v[m.Indices()[t + 2]]) / 3.0f;
        EXPECT_GT(glm::dot(FaceNormal(m, t), Vec3(c.x, c.y, 0)), 0.0f);
    }
}

// On a flat path the carried frame must keep pointing straight up: a tube
// whose rings turn about the path would twist its texture and shading.
TEST(Tube, BendsWithoutTwisting) {
    std::vector<Vec3> pts;
    for (int i = 0; i <= 12; ++i) {
        float a = static_cast<float>(i) / 12.0f * 3.0f;  // most of a half circle in the ground plane
        pts.push_back(Vec3(std::sin(a) * 3.0f, 0, std::cos(a) * 3.0f));
    }
    Mesh m;
    BuildTube(pts, 0.1f, 6, m);
    ASSERT_EQ(m.VertexCount(), 13 * 7);
    for (size_t r = 0; r < pts.size(); ++r) {
        // Seven vertices per ring, 6 sides and the seam, so ring r starts at r * 7. Its first
        // vertex must sit straight above the path point at every bend.
        ExpectVec3Near(m.Vertices()[r * 7], pts[r] + Vec3(0, 0.1f, 0));
        for (size_t s = 0; s < 7; ++s)
            EXPECT_NEAR(glm::length(m.Vertices()[r * 7 + s] - pts[r]), 0.1f, 1e-5f);
    }
}

TEST(Tube, RepeatedPointsCountOnceAndTooFewPointsLeaveItEmpty) {
    Mesh once, repeated;
    BuildTube(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0.1f, 5, once);
    BuildTube(std::vector<Vec3>{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0.1f, 5, repeated);
    // Compared exactly, without a tolerance: once the repeats are dropped, both builds work on the
    // same three points.
    EXPECT_EQ(repeated.Vertices(), once.Vertices());
    EXPECT_EQ(repeated.Indices(), once.Indices());
    // No points, one point, and two equal points that count as one: none of them gives a direction
    // to build along.
    for (const auto& pts :
         {std::vector<Vec3>{}, std::vector<Vec3>{{1, 2, 3}}, std::vector<Vec3>{{1, 2, 3}, {1, 2, 3}}}) {
        Mesh m;
        // The mesh gets a real tube first, so the second build has to clear it and cannot pass by
        // leaving it untouched.
        BuildTube(std::vector<Vec3>{{0, 0, 0}, {0, 0, 1}}, 0.1f, 4, m);
        BuildTube(pts, 0.1f, 4, m);
        EXPECT_TRUE(m.IsEmpty());
        EXPECT_EQ(m.VertexCount(), 0);
    }
}

TEST(Tube, RebuildingWithFewerPointsKeepsTheArrays) {
    std::vector<Vec3> pts;
    for (int i = 0; i < 40; ++i) pts.push_back(Vec3(0, 0, static_cast<float>(i)));
    Mesh m;
    BuildTube(pts, 0.1f, 8, m);
    // The addresses are noted after the larger build. Going from 40 points to 25 must fit in the
    // same storage, so a tube that gets shorter needs no new memory for its vertices and indices.
    const Vec3* data = m.Vertices().data();
    const size_t capacity = m.Vertices().capacity();
    const uint32_t* idx = m.Indices().data();
    pts.resize(25);
    BuildTube(pts, 0.1f, 8, m);
    EXPECT_EQ(m.VertexCount(), 25 * 9);
    EXPECT_EQ(m.Vertices().data(), data);
    EXPECT_EQ(m.Vertices().capacity(), capacity);
    EXPECT_EQ(m.Indices().data(), idx);
}

// ---- billboards ----

TEST(Billboards, QuadsFaceTheCameraAtTheirSizeAndColour) {
    const std::vector<Vec3> pos{{0, 0, 5}, {2, 1, 6}};
    const std::vector<float> sizes{1.0f, 3.0f};
    const std::vector<Color> colors{{1, 0, 0, 1}, {0, 1, 0, 0.5f}};
    Mesh m;
    // A camera looking along +x: right is -z, up is +y.
    const Vec3 right(0, 0, -1), up(0, 1, 0), forward(1, 0, 0);
    BuildBillboards({pos, sizes, colors, {}}, right, up, m);
    ASSERT_EQ(m.VertexCount(), 8);
    ASSERT_EQ(m.IndexCount(), 12);
    EXPECT_EQ(m.Validate(), "");
    for (int q = 0; q < 2; ++q) {
        const auto* v = &m.Vertices()[static_cast<size_t>(q) * 4];
        // Corners run bottom-left, top-left, top-right, bottom-right, so 0 and 2 are opposite and
        // their midpoint is the quad's centre.
        ExpectVec3Near((v[0] + v[2]) * 0.5f, pos[static_cast<size_t>(q)]);
        EXPECT_NEAR(glm::length(v[3] - v[0]), sizes[static_cast<size_t>(q)], 1e-5f);  // width along right
        EXPECT_NEAR(glm::length(v[1] - v[0]), sizes[static_cast<size_t>(q)], 1e-5f);  // height along up
        EXPECT_EQ(m.Colors()[static_cast<size_t>(q) * 4 + 2], colors[static_cast<size_t>(q)]);
        for (int k = 0; k < 4; ++k) ExpectVec3Near(m.Normals()[static_cast<size_t>(q * 4 + k)], -forward);
        // Each quad has six indices; both of its triangles, the second starting at + 3, must face
        // the camera.
        EXPECT_GT(glm::dot(FaceNormal(m, static_cast<size_t>(q) * 6), -forward), 0.0f);
        EXPECT_GT(glm::dot(FaceNormal(m, static_cast<size_t>(q) * 6 + 3), -forward), 0.0f);
    }
}

TEST(Billboards, ShortArraysRepeatTheirLastValueAndEmptyOnesTakeDefaults) {
    const std::vector<Vec3> pos{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    const std::vector<Color> colors{{1, 0, 0, 1}, {0, 0, 1, 1}};
    const std::vector<float> oneSize{2.0f};
    Mesh m;
    BuildBillboards({pos, oneSize, colors, {}}, {1, 0, 0}, {0, 1, 0}, m);
    for (int q = 0; q < 3; ++q)
        EXPECT_NEAR(
            m.Vertices()[static_cast<size_t>(q) * 4 + 2].x - m.Vertices()[static_cast<size_t>(q) * 4].x, 2.0f,
            1e-5f);
    EXPECT_EQ(m.Colors()[0], (Color{1, 0, 0, 1}));
    EXPECT_EQ(m.Colors()[4], (Color{0, 0, 1, 1}));
    // Vertex 8 is the first corner of the third quad, which has no colour of its own and takes the
    // second one again.
    EXPECT_EQ(m.Colors()[8], (Color{0, 0, 1, 1}));
    BuildBillboards({pos, {}, {}, {}}, {1, 0, 0}, {0, 1, 0}, m);
    EXPECT_EQ(m.Colors()[8], Color{});
    // With no sizes given, quads are one unit wide.
    EXPECT_NEAR(m.Vertices()[2].x - m.Vertices()[0].x, 1.0f, 1e-5f);
}

TEST(Billboards, RotationTurnsTheQuadClockwiseOnScreen) {
    const std::vector<Vec3> pos{{0, 0, 0}};
    const std::vector<float> rot{90.0f};
    Mesh m;
    // The angle is in degrees. Clockwise by 90 takes (x, y) to (y, -x), so corner 1 goes from
    // (-0.5, 0.5) to (0.5, 0.5).
    BuildBillboards({pos, {}, {}, rot}, {1, 0, 0}, {0, 1, 0}, m);
    // The corner that is top-left unturned ends top-right after a quarter turn clockwise.
    ExpectVec3Near(m.Vertices()[1], Vec3(0.5f, 0.5f, 0));
    ExpectVec3Near(m.Vertices()[0], Vec3(-0.5f, 0.5f, 0));
}

// A 4 x 2 flip-book: cells run left to right from the top row, and the
// quad's corners take the cell's corners in the order a whole-texture quad
// takes (0, 0), (0, 1), (1, 1), (1, 0).
TEST(Billboards, FlipBookFramesPickTheirCellFromTheTopRowDown) {
    struct Case {
        // A fraction of the whole sheet, not a cell number: it is multiplied by the 8 cells and
        // rounded down, so 0.99 gives 7.92 and cell 7.
        float frame;
        // Texture coordinates with v growing upwards, which is why the top row has v from 0.5 to
        // 1.
        Vec2 min, max;
    };
    const Case cases[] = {
        {0.0f, {0.0f, 0.5f}, {0.25f, 1.0f}},   // first cell: top-left
        {0.2f, {0.25f, 0.5f}, {0.5f, 1.0f}},   // 0.2 x 8 = cell 1
        {0.5f, {0.0f, 0.0f}, {0.25f, 0.5f}},   // cell 4 starts the bottom row
        {0.99f, {0.75f, 0.0f}, {1.0f, 0.5f}},  // the last cell
        {1.0f, {0.75f, 0.0f}, {1.0f, 0.5f}},   // the end is still the last cell
        {7.0f, {0.75f, 0.0f}, {1.0f, 0.5f}},   // past the end: clamped
        {-3.0f, {0.0f, 0.5f}, {0.25f, 1.0f}},  // before the start: clamped
    };
    for (const Case& c : cases) {
        const std::vector<Vec3> pos{{0, 0, 0}};
        const std::vector<float> frames{c.frame};
        BillboardData data{pos, {}, {}, {}, frames, 4, 2};
        Mesh m;
        BuildBillboards(data, {1, 0, 0}, {0, 1, 0}, m);
        ASSERT_EQ(m.UVs().size(), 4u);
        const auto& uv = m.UVs();
        const std::string what = "frame " + std::to_string(c.frame);
        EXPECT_NEAR(uv[0].x, c.min.x, 1e-6f) << what;
        EXPECT_NEAR(uv[0].y, c.min.y, 1e-6f) << what;
        EXPECT_NEAR(uv[1].x, c.min.x, 1e-6f) << what;
        EXPECT_NEAR(uv[1].y, c.max.y, 1e-6f) << what;
        EXPECT_NEAR(uv[2].x, c.max.x, 1e-6f) << what;
        EXPECT_NEAR(uv[2].y, c.max.y, 1e-6f) << what;
        EXPECT_NEAR(uv[3].x, c.max.x, 1e-6f) << what;
        EXPECT_NEAR(uv[3].y, c.min.y, 1e-6f) << what;
    }
    // A one-cell sheet, or no frames, keeps the whole texture.
    const std::vector<Vec3> pos{{0, 0, 0}, {1, 0, 0}};
    const std::vector<float> frames{0.6f};
    Mesh whole;
    BuildBillboards({pos, {}, {}, {}, frames, 1, 1}, {1, 0, 0}, {0, 1, 0}, whole);
    // Index 6 is the top-right corner of the second quad, which shares the single frame value
    // given.
    EXPECT_EQ(whole.UVs()[6], Vec2(1, 1));
    BuildBillboards({pos, {}, {}, {}, {}, 4, 4}, {1, 0, 0}, {0, 1, 0}, whole);
    // Without frames the 4 x 4 grid is ignored and the corner stays at (1, 1) instead of (0.25,
    // 1).
    EXPECT_EQ(whole.UVs()[2], Vec2(1, 1));
}

TEST(Billboards, BackToFrontOrderDrivesTheQuadOrder) {
    // The last point is farther away in a straight line, about 5.8, but has the same depth of 5
    // along the view direction as the third. Sorting by distance would put it before the third.
    const std::vector<Vec3> pos{{0, 0, 2}, {0, 0, 9}, {0, 0, 5}, {3, 0, 5}};
    std::vector<uint32_t> order;
    std::vector<float> depths;
    SortBackToFront(pos, Vec3(0.0f), Vec3(0, 0, 1), order, depths);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3, 0}));  // equal depths keep their own order
    Mesh m;
    // The positions stay as they were; the order alone decides which one each quad takes. The
    // first quad is point 1 at z = 9, and the last, from vertex 12, is point 0 at z = 2.
    BuildBillboards({pos, {}, {}, {}}, {1, 0, 0}, {0, 1, 0}, m, order);
    ASSERT_EQ(m.VertexCount(), 16);
    EXPECT_NEAR(m.Vertices()[0].z, 9.0f, 1e-6f);
    EXPECT_NEAR(m.Vertices()[12].z, 2.0f, 1e-6f);
}

}  // namespace
}  // namespace orrin::test

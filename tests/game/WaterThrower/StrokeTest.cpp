/*
 * Builds a stream object in code, hands lists of points to its Stroke and reads back the mesh the
 * stream would show. Make wires the outline, curve and mesh filter before Init, which turns the
 * outline into the section points; CreateMesh or ShowPoints then sweeps that section along the
 * points. The expectations rest on one vertex layout: four vertices per quad, the quads of one
 * ring side by side, ring after ring along the stream. Straight lines along z are used where a
 * vertex's distance from that axis has to equal the ring width.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Core/Application.h"
#include "Core/Math.h"
#include "Core/Time.h"
#include "WaterTestScene.h"

namespace orrin::test {
namespace {

using kestrel::Stroke;

// A stream object with a mesh filter and an outline of `outline` points, the
// outline's node scaled by `sectionScale`; Init has run.
class StrokeTest : public GameTest {
protected:
    // The outline and the curve are set before Init because Init derives the section points from
    // the outline. Each call also points `filter` at the new object, so after a second Make it no
    // longer refers to the first stream.
    Stroke* Make(std::vector<Vec2> outline, Vec3 sectionScale = Vec3(1.0f)) {
        Node* n = MakeNode("Stream");
        filter = n->AddComponent<MeshFilter>();
        Stroke* s = n->AddComponent<Stroke>();
        Node* section = MakeNode("Section", n);
        section->SetLocalScale(sectionScale);
        auto* o = section->AddComponent<kestrel::PolygonOutline>();
        o->points = std::move(outline);
        s->polygon = o;
        s->curve = Curve::Constant(0, 1, 1);
        s->Init();
        return s;
    }
    // The first point lies at (radius, 0) and is not repeated at the end, so `count` points close
    // into `count` sides.
    static std::vector<Vec2> Circle(int count, float radius) {
        std::vector<Vec2> out;
        for (int i = 0; i < count; ++i) {
            float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(count);
            out.push_back({radius * std::cos(a), radius * std::sin(a)});  // counter-clockwise
        }
        return out;
    }
    // Starts at the origin and runs along +z, so Line(5) ends at z = 2 and has four segments.
    static std::vector<Vec3> Line(int count, float spacing = 0.5f) {
        std::vector<Vec3> out;
        for (int i = 0; i < count; ++i) out.push_back({0, 0, spacing * static_cast<float>(i)});
        return out;
    }
    // Distance of a vertex from the z axis.
    static float Radius(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

    MeshFilter* filter = nullptr;
};

TEST_F(StrokeTest, CrossSectionIsTheOutlineReversedAndScaledByItsNode) {
    Stroke* s = Make({{1, 0}, {0, 2}, {-3, 0}}, Vec3(2, 0.5f, 7));
    ASSERT_EQ(s->segments.size(), 3u);
    // The outline's last point comes first: (-3, 0) scaled by (2, 0.5) gives (-6, 0). The node's z
    // scale of 7 has no effect on a flat outline.
    ExpectVecNear(s->segments[0], {-6, 0, 0}, 1e-6f);
    ExpectVecNear(s->segments[1], {0, 1, 0}, 1e-6f);
    ExpectVecNear(s->segments[2], {2, 0, 0}, 1e-6f);
    // Init builds the mesh but does not show it yet.
    ASSERT_TRUE(s->mesh);
    EXPECT_FALSE(filter->mesh);
}

// `points` is the number of points along the stream, `section` the number around it.
struct CountCase {
    int points;
    int section;
};
// The thrower's points reach the stream every frame; the tube is built from
// them where a window draws it, and headless only the points are kept.
TEST_F(StrokeTest, ShownPointsBuildTheTubeOnlyWhereItIsDrawn) {
    Stroke* s = Make(Circle(6, 0.2f));
    s->ShowPoints(Line(5));
    EXPECT_EQ(s->Points.size(), 5u);
    EXPECT_TRUE(s->mesh->IsEmpty()) << "headless, a tube nobody draws was built";

    Application::SetHeadless(false);
    s->ShowPoints(Line(7));
    // Headless mode is global state, so it is switched back before the checks: a failing ASSERT
    // returns at once and would leave it off for later tests.
    Application::SetHeadless(true);
    EXPECT_EQ(s->Points.size(), 7u);
    ASSERT_EQ(filter->mesh, s->mesh);
    // Four vertices for each of 6 sides on each of the 6 segments between 7 points, 144 in all.
    EXPECT_EQ(s->mesh->VertexCount(), 4 * 6 * 6);
}

class StrokeCounts : public StrokeTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(StrokeCounts, FourVerticesPerQuadAndTwoTrianglesInQuadOrder) {
    const auto [N, S] = GetParam();
    Stroke* s = Make(Circle(S, 0.2f));
    s->CreateMesh(Line(N));
    ASSERT_EQ(filter->mesh, s->mesh);
    const Mesh& m = *filter->mesh;
    const int quads = (N - 1) * S;
    ASSERT_EQ(m.VertexCount(), 4 * quads);
    ASSERT_EQ(m.Normals().size(), static_cast<size_t>(4 * quads));
    ASSERT_EQ(m.UVs().size(), static_cast<size_t>(4 * quads));
    ASSERT_EQ(m.IndexCount(), 6 * quads);
    // Quads share no vertices, so quad q owns 4q to 4q + 3. Quad 1 must give the indices 4, 5, 6,
    // 4, 6, 7.
    const uint32_t pattern[6] = {0, 1, 2, 0, 2, 3};
    for (int q = 0; q < quads; ++q)
        for (int t = 0; t < 6; ++t) ASSERT_EQ(m.Indices()[6 * q + t], static_cast<uint32_t>(4 * q) + pattern[t]);
    EXPECT_TRUE(m.Validate().empty()) << m.Validate();
}

// From the smallest tube, one segment with three sides, up to 79 segments of 12 sides, which is
// 948 quads and 3792 vertices.
INSTANTIATE_TEST_SUITE_P(Shapes, StrokeCounts,
                         ::testing::Values(CountCase{2, 3}, CountCase{5, 3}, CountCase{9, 8}, CountCase{80, 12}),
                         [](const auto& info) {
                             return std::to_string(info.param.points) + "Points" + std::to_string(info.param.section) +
                                    "Sides";
                         });

TEST_F(StrokeTest, TextureCoordinatesRunZeroToOneAroundAndAlong) {
    const int N = 6, S = 4;
    Stroke* s = Make(Circle(S, 0.2f));
    s->CreateMesh(Line(N));
    const auto& uv = s->mesh->UVs();
    for (int i = 0; i < N - 1; ++i)
        for (int j = 0; j < S; ++j) {
            // Side j of segment i; with S = 4, side 2 of segment 1 starts at vertex 24. Within a
            // quad the corners go start ring, end ring, then end ring and start ring on the next
            // side.
            const int v = 4 * (j + i * S);
            const float u0 = static_cast<float>(j) / S, u1 = static_cast<float>(j + 1) / S;
            const float v0 = static_cast<float>(i) / (N - 1), v1 = static_cast<float>(i + 1) / (N - 1);
            EXPECT_EQ(uv[v], Vec2(u0, v0));
            EXPECT_EQ(uv[v + 1], Vec2(u0, v1));
            EXPECT_EQ(uv[v + 2], Vec2(u1, v1));
            EXPECT_EQ(uv[v + 3], Vec2(u1, v0));
        }
    // The ring's last quad and the stream's last segment reach exactly 1.
    const int last = 4 * ((S - 1) + (N - 2) * S);
    // Here `last` is 4 * (3 + 16) = 76, so this is vertex 78 of 80, the far corner on the end
    // ring.
    EXPECT_EQ(uv[last + 2], Vec2(1, 1));
}

TEST_F(StrokeTest, CounterClockwiseOutlineFacesOutwards) {
    Stroke* s = Make(Circle(10, 0.3f));
    // A bent stream, so segments turn.
    std::vector<Vec3> pts = {{0, 0, 0}, {0, 0, 1}, {0.5f, 0.2f, 2}, {1.5f, 0.3f, 2.6f}, {2.5f, 0, 3}};
    s->CreateMesh(pts);
    const Mesh& m = *s->mesh;
    const auto& v = m.Vertices();
    const auto& n = m.Normals();
    for (int t = 0; t + 2 < m.IndexCount(); t += 3) {
        const Vec3 a = v[m.Indices()[t]], b = v[m.Indices()[t + 1]], c = v[m.Indices()[t + 2]];
        // The cross product's direction follows the order of the corners, so a reversed winding
        // would turn it against the stored normal.
        const Vec3 face = glm::cross(b - a, c - a);
        const Vec3 normal = n[m.Indices()[t]];
        EXPECT_NEAR(glm::length(normal), 1.0f, 1e-4f);
        // The triangle faces where its normal points...
        EXPECT_GT(glm::dot(face, normal), 0.0f) << "triangle " << t / 3;
        // ...and that is away from the segment's axis.
        const int quad = static_cast<int>(m.Indices()[t]) / 4;
        // Ten sides make ten quads per segment: quad 23 belongs to segment 2.
        const int seg = quad / 10;
        const Vec3 axisPoint = 0.5f * (pts[seg] + pts[seg + 1]);
        const Vec3 centre = 0.25f * (v[4 * quad] + v[4 * quad + 1] + v[4 * quad + 2] + v[4 * quad + 3]);
        EXPECT_GT(glm::dot(centre - axisPoint, normal), 0.0f) << "triangle " << t / 3;
    }
}

TEST_F(StrokeTest, RingWidthsFollowTheCurveAtIOverN) {
    const int N = 5;
    Stroke* s = Make(Circle(6, 1.0f));
    // With N = 5 the segments end at widths 1, 1.4, 1.8 and 2.2. The curve's final 3 is not
    // reached, because the divisor is N and i stops at N - 2.
    s->curve = Curve::Linear(0, 1, 1, 3);  // width 1 + 2t
    // Without noise the radius of a vertex is the curve's width alone, as the outline has radius
    // 1.
    s->noiseScale = 0;
    s->CreateMesh(Line(N, 2.0f));
    const auto& v = s->mesh->Vertices();
    for (int i = 0; i < N - 1; ++i) {
        // Segment i ends at curve(i / N) and starts where segment i - 1 ended.
        const float end = 1 + 2.0f * static_cast<float>(i) / N;
        const float start = i == 0 ? 1.0f : 1 + 2.0f * static_cast<float>(i - 1) / N;
        const int q = 4 * (i * 6);
        EXPECT_NEAR(Radius(v[q]), start, 1e-5f) << "segment " << i;
        EXPECT_NEAR(Radius(v[q + 1]), end, 1e-5f) << "segment " << i;
    }
}

TEST_F(StrokeTest, WobbleScalesEachEndRingAndCarriesIntoTheNextSegment) {
    Frames(7);  // a time away from zero
    const int N = 4;
    Stroke* s = Make(Circle(5, 1.0f));
    s->noiseScale = 0.8f;
    s->noiseFrequence = 0.37f;
    s->CreateMesh(Line(N));
    const auto& v = s->mesh->Vertices();
    // The very first ring has no wobble; from then on a segment starts with the width its
    // predecessor ended with, which keeps the tube closed at the joints.
    float previousEnd = 1;
    for (int i = 0; i < N - 1; ++i) {
        // No frame runs between CreateMesh and this line, so Time::time is still the value the
        // mesh was built with and the noise can be computed again.
        const float w = 1 + 0.8f * Math::PerlinNoise(Time::time + 0.37f * static_cast<float>(i), 0);
        const int q = 4 * (i * 5);
        EXPECT_NEAR(Radius(v[q]), previousEnd, 1e-5f) << "segment " << i;
        EXPECT_NEAR(Radius(v[q + 1]), w, 1e-5f) << "segment " << i;
        previousEnd = w;
    }
}

TEST_F(StrokeTest, CoincidentPointsGiveAnUnturnedSegmentWithZeroNormals) {
    Stroke* s = Make({{1, 0}, {0, 1}, {-1, 0}});
    s->CreateMesh(std::vector<Vec3>{{2, 3, 4}, {2, 3, 4}, {2, 3, 5}});
    const Mesh& m = *s->mesh;
    // The first 12 vertices are the three sides of the zero-length segment. A NaN from normalizing
    // a zero vector would fail here too, since NaN equals nothing.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(m.Normals()[k], Vec3(0.0f)) << k;
    // No rotation: the first corner is the point plus the first section point.
    ExpectVecNear(m.Vertices()[0], Vec3(2, 3, 4) + s->segments[0], 1e-6f);
    // The second segment has a real length, so the degenerate one before it must not spoil its
    // normals.
    for (int k = 12; k < 24; ++k) EXPECT_GT(glm::length(m.Normals()[k]), 0.99f) << k;
}

TEST_F(StrokeTest, TooFewPointsOrSectionPointsLeaveTheShownMeshAlone) {
    Stroke* s = Make(Circle(4, 0.2f));
    s->CreateMesh(Line(6));
    // A copy, not a reference, so that a rebuild of the mesh would show up as a difference.
    const std::vector<Vec3> shown = filter->mesh->Vertices();
    s->CreateMesh(Line(1));
    s->CreateMesh(std::vector<Vec3>{});
    EXPECT_EQ(filter->mesh->Vertices(), shown);

    // `filter` now belongs to this second stream, whose mesh has not been shown before.
    Stroke* thin = Make({{1, 0}});
    thin->CreateMesh(Line(6));
    EXPECT_FALSE(filter->mesh) << "a one-point section never shows a mesh";
}

TEST_F(StrokeTest, TransformPointIsTranslateRotateScale) {
    Stroke* s = Make(Circle(3, 1));
    const Quat r = Math::Euler(0, 90, 0);  // +z turns to +x
    const Vec3 p = s->TransformPoint({1, 2, 3}, r, {2, 3, 4}, {0, 1, 1});
    // Scaling gives (0, 3, 4), the turn makes it (4, 3, 0) and the translation (5, 5, 3). Any
    // other order of the three would end elsewhere.
    ExpectVecNear(p, Vec3(1, 2, 3) + r * Vec3(0, 3, 4), 1e-5f);
    // TransformPoint leaves the matrix it used in `matrix`, which must map the same point to the
    // same place.
    ExpectVecNear(Vec3(s->matrix * Vec4(0, 1, 1, 1)), p, 1e-6f);
}

TEST_F(StrokeTest, RebuildsInPlaceOnceWarm) {
    Stroke* s = Make(Circle(12, 0.2f));
    s->CreateMesh(Line(80));
    const Mesh* first = s->mesh.get();
    const Vec3* data = s->mesh->Vertices().data();
    // The shorter stream needs 1872 vertices instead of 3792. Shrinking must keep the array's
    // capacity, or growing back would move the data.
    s->CreateMesh(Line(40));
    s->CreateMesh(Line(80));
    EXPECT_EQ(s->mesh.get(), first);
    EXPECT_EQ(s->mesh->Vertices().data(), data) << "the vertex array was reallocated";
}

}  // namespace
}  // namespace orrin::test

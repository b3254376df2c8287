/*
 * Checks a path of joined cubic curves: evaluating it, measuring it, spacing copies of a mesh
 * along it, editing it, and telling listeners about edits. Points lie in one flat list where
 * neighbouring segments share an anchor, so segment i uses entries 3i to 3i+3 and n segments need
 * 3n+1 points. Measuring yields a table of lengths per segment, and a lookup turns a length back
 * into a curve parameter. Placement works from ring depths and segment lengths alone and leaves
 * its copy counts in the path object. Refused edits are checked through the captured log, and the
 * update event through counting handlers.
 */
#include "ExtrudeMeshAlongBezierTool/Scripts/Bezier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Core/Log.h"

using orrin::LogCapture;
using orrin::Vec3;

namespace {

// Compares each coordinate with an absolute tolerance, so a failure shows which axis is off. It is
// reported at these lines rather than at the caller's.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A straight segment from the origin along +x, 30 long, evenly parametrised.
Bezier StraightPath() {
    // Evenly spaced control points make x exactly 30t, also outside 0 to 1, so length and
    // parameter are proportional and expected values can be worked out by hand.
    Bezier b;
    b.points = {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(20, 0, 0), Vec3(30, 0, 0)};
    return b;
}

}  // namespace

// ---- construction and evaluation ----

TEST(Bezier, NewPathHoldsOneSegmentOfFourPointsFromItsStart) {
    // The start is added to a fixed shape: offsets (0,0), (10,20), (30,20) and (40,0) in x and y.
    // The moved path further down shows that the offsets do not depend on the start.
    Bezier b(Vec3(0, 0, 0));
    EXPECT_EQ(b.NumPoints(), 4);
    EXPECT_EQ(b.NumSegments(), 1);
    EXPECT_EQ(b.NumAnchorPoints(), 2);
    const std::vector<Vec3> anchors = b.AnchorPoints();
    // Stops the test here if the size is wrong, because the indexing below would otherwise read
    // outside the vector.
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_EQ(anchors[0], Vec3(0, 0, 0));
    EXPECT_EQ(anchors[1], Vec3(40, 0, 0));
    EXPECT_EQ(b.singlePoint(1), Vec3(10, 20, 0));
    EXPECT_EQ(b.singlePoint(2), Vec3(30, 20, 0));

    Bezier moved(Vec3(5, 1, -2));
    EXPECT_EQ(moved.singlePoint(2), Vec3(35, 21, -2));
    EXPECT_EQ(moved.GetCenterPivot(), Vec3(25, 11, -2));
}

// The step is the last anchor minus the control point before it, (40,0,0) - (30,20,0) =
// (10,-20,0). Adding it once, twice and three times to the anchor gives the three new points,
// which leaves the joint without a kink.
TEST(Bezier, AddSegmentContinuesTheLastDirectionInEqualSteps) {
    Bezier b(Vec3(0, 0, 0));
    b.AddSegment();
    EXPECT_EQ(b.NumSegments(), 2);
    EXPECT_EQ(b.NumAnchorPoints(), 3);
    ASSERT_EQ(b.NumPoints(), 7);
    EXPECT_EQ(b.points[4], Vec3(50, -20, 0));
    EXPECT_EQ(b.points[5], Vec3(60, -40, 0));
    EXPECT_EQ(b.points[6], Vec3(70, -60, 0));
    // The shared anchor is stored once, so the second segment begins at points[3], the end of the
    // first.
    const auto second = b.GetPointsInSegment(1);
    EXPECT_EQ(second[0], Vec3(40, 0, 0));
    EXPECT_EQ(second[3], Vec3(70, -60, 0));
}

TEST(Bezier, PointIsNotClampedButTangentIs) {
    Bezier b = StraightPath();
    const auto p = b.GetPointsInSegment(0);
    ExpectNear(b.GetPoint(p, 0.5f), Vec3(15, 0, 0));
    // With x = 30t, t = 2 extrapolates to 60. The length table samples slightly past t = 1, which
    // a clamp in GetPoint would flatten.
    ExpectNear(b.GetPoint(p, 2.0f), Vec3(60, 0, 0));

    Bezier curved(Vec3(0, 0, 0));
    const auto c = curved.GetPointsInSegment(0);
    const Vec3 atEnd = curved.GetTangent(c, 1.0f);
    const Vec3 beyond = curved.GetTangent(c, 1.3f);
    // 1.3 is treated as 1, so the result is the identical vector and not merely a close one.
    EXPECT_EQ(beyond, atEnd);
    // GetTangent also stores its result in the path, so the member holds the value of the latest
    // call.
    EXPECT_EQ(curved.tangent, atEnd);
    // At the end the curve heads from the last control point to the anchor.
    ExpectNear(atEnd, glm::normalize(Vec3(10, -20, 0)));
    EXPECT_EQ(curved.GetTangent(c, -0.5f), curved.GetTangent(c, 0.0f));
    ExpectNear(curved.GetTangent(c, 0.0f), glm::normalize(Vec3(10, 20, 0)));
}

// With all four points equal the derivative is zero, and plainly normalising it would divide by
// zero and give NaN. The zero vector is the agreed answer, so callers must not count on unit
// length.
TEST(Bezier, TangentOfCoincidentPointsIsZero) {
    Bezier b;
    b.points.assign(4, Vec3(3, 4, 5));
    EXPECT_EQ(b.GetTangent(b.GetPointsInSegment(0), 0.5f), Vec3(0.0f));
}

// ---- arc length ----

TEST(Bezier, ReferenceTableHas402SamplesRunningJustPastTheEnd) {
    // 0.0025 added up in single precision stays below 1 after 400 steps, so
    // the 401st lands near 1.0025 and the table measures past the anchor.
    float t = 0.0f;
    for (int i = 0; i < 400; ++i) t += 0.0025f;
    ASSERT_LT(t, 1.0f);

    Bezier b = StraightPath();
    const auto tables = b.ReferenceLengths();
    ASSERT_EQ(tables.size(), 1u);
    const std::vector<float>& table = tables[0];
    ASSERT_EQ(table.size(), 402u);
    EXPECT_EQ(table[0], 0.0f);
    // Entry i is the length after i steps of 0.0025, so entry 200 is t = 0.5 and 15 units, and the
    // last, 401 steps in, is 401 * 0.075 = 30.075.
    EXPECT_NEAR(table[200], 15.0f, 1e-3f);
    EXPECT_NEAR(table.back(), 30.075f, 1e-3f);
    for (size_t i = 1; i < table.size(); ++i) ASSERT_GT(table[i], table[i - 1]) << "entry " << i;
}

// The previous sample point is carried from one segment to the next instead of being reset to the
// new start anchor. The length total does start again at zero for each table.
TEST(Bezier, ReferenceSamplingRunsOnIntoTheNextSegment) {
    // Two straight 30-unit segments end to end. The first segment's last
    // sample lies at x = 30.075, and so does the second segment's first one:
    // that first step measures nothing, and the second table ends a step
    // shorter than the first.
    Bezier b = StraightPath();
    b.AddSegment();
    const auto tables = b.ReferenceLengths();
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[1].size(), 402u);
    EXPECT_NEAR(tables[1][1], 0.0f, 1e-4f);
    EXPECT_NEAR(tables[1][2], 0.075f, 1e-4f);
    EXPECT_NEAR(tables[0].back(), 30.075f, 1e-3f);
    // 401 steps of which the first adds nothing leave 400 * 0.075 = 30.0.
    EXPECT_NEAR(tables[1].back(), 30.0f, 1e-3f);
}

// An entry's parameter is its index divided by the last index, 401 here, and not index * 0.0025 as
// used when sampling. Half the length therefore gives 200 / 401 = 0.49875, rounded to 0.4988, and
// not 0.5.
TEST(Bezier, CalculatetValueUsesTheTablesOwnSpacing) {
    Bezier b = StraightPath();
    const std::vector<float> table = b.ReferenceLengths()[0];
    // The nearest entry is number 200, which stands for t = 200 / 401.
    EXPECT_EQ(Bezier::CalculatetValue(table, 15.0f), 0.4988f);
    EXPECT_EQ(Bezier::CalculatetValue(table, 0.0f), 0.0f);
}

// A length equal to a stored entry skips the rounding to four decimals that other lengths get.
// Passing table[i] itself makes the match exact, and the comparison is exact too, so the division
// has to be done in float as here.
TEST(Bezier, CalculatetValueOfAnExactEntryIsItsUnroundedT) {
    Bezier b = StraightPath();
    const std::vector<float> table = b.ReferenceLengths()[0];
    for (int i : {1, 57, 200, 333, 401})
        EXPECT_EQ(Bezier::CalculatetValue(table, table[i]), static_cast<float>(i) / 401.0f) << "entry " << i;
}

TEST(Bezier, CalculatetValueRoundsToATenThousandthWithTiesToEven) {
    // With the table {0, 1} the parameter equals the length, so lengths that
    // are exact binary halves of 0.0001 steps show the tie rule.
    const std::vector<float> table{0.0f, 1.0f};
    struct Case {
        float length;
        // Compared without tolerance, so the rounded result must be the very float that the
        // decimal literal stands for.
        float expected;
    };
    const Case cases[] = {
        {0.03125f, 0.0312f},  // 312.5 ten-thousandths: to the even 312
        {0.15625f, 0.1562f},  // 1562.5: to 1562
        {0.09375f, 0.0938f},  // 937.5: to the even 938
        {0.123456f, 0.1235f},
        {0.5f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bezier::CalculatetValue(table, c.length), c.expected) << "length " << c.length;
}

// Lengths below the first entry give 0 and lengths beyond the last give 1. Inside, the parameter
// is interpolated between the two entries around the length: for 2.5 that is 2/3 + 0.25 * 1/3 =
// 0.75.
TEST(Bezier, CalculatetValueOutsideTheTableStaysAtItsEnds) {
    const std::vector<float> table{0.0f, 1.0f, 2.0f, 4.0f};
    EXPECT_EQ(Bezier::CalculatetValue(table, -1.0f), 0.0f);
    EXPECT_EQ(Bezier::CalculatetValue(table, 9.0f), 1.0f);
    // Between entries 2 and 3 (t = 2/3 and 1), a quarter of the way.
    EXPECT_EQ(Bezier::CalculatetValue(table, 2.5f), 0.75f);
    // A table that never grows (all points in one place) has no inside.
    const std::vector<float> flat(402, 0.0f);
    EXPECT_EQ(Bezier::CalculatetValue(flat, 0.5f), 0.0f);
    // With no entries there is no last index to divide by, so the empty table needs its own answer
    // of 0.
    EXPECT_EQ(Bezier::CalculatetValue(std::vector<float>{}, 0.5f), 0.0f);
}

// ---- placing copies ----

struct PlacementCase {
    // Becomes the test's name suffix, so it must be unique among the cases and made of letters,
    // digits or underscores, as GoogleTest demands.
    const char* name;
    // Positions of the mesh's rings along its own length. The differences between neighbours are
    // the steps repeated along the path.
    std::vector<float> depths;
    // One length per segment, in path order.
    std::vector<float> lengths;
    // Expected ring positions per segment, each measured from that segment's own start. The last
    // ring of a copy is also the first of the next and is listed once.
    std::vector<std::vector<float>> rings;
    // A copy is counted in the segment where its last ring lands, even if it began in an earlier
    // one.
    std::vector<int32_t> perSegment;
    int32_t copies;
};

class MeshLengthsOnCurveTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(MeshLengthsOnCurveTest, PlacesRingsContinuouslyAcrossSegments) {
    const PlacementCase& c = GetParam();
    // A path without points is enough, because the placement takes all its distances from the
    // arguments.
    Bezier b;
    const auto rings = b.MeshLengthsOnCurve(c.depths, c.lengths);
    ASSERT_EQ(rings.size(), c.rings.size());
    for (size_t s = 0; s < rings.size(); ++s) {
        ASSERT_EQ(rings[s].size(), c.rings[s].size()) << "segment " << s;
        for (size_t i = 0; i < rings[s].size(); ++i)
            EXPECT_NEAR(rings[s][i], c.rings[s][i], 1e-5f) << "segment " << s << " ring " << i;
    }
    // The counts are not returned but left in the path by the call, so they describe the latest
    // placement.
    EXPECT_EQ(b.NumMeshesPerSegment, c.perSegment);
    EXPECT_EQ(b.NumMeshes, c.copies);
}

// In ShortMiddle the ring due at 3 overshoots the first segment by 0.5. That exceeds the 0.2 of
// the second, which stays empty, and the remaining 0.3 is where the third segment's first ring
// goes. The copy begun in the first segment ends at 1.3 there, hence the counts 1, 0, 1.
INSTANTIATE_TEST_SUITE_P(
    Bezier, MeshLengthsOnCurveTest,
    ::testing::Values(
        // Three rings per copy in 5.5 units: two whole copies and the first ring of a third.
        PlacementCase{"OneSegment", {0, 1, 2}, {5.5f}, {{0, 1, 2, 3, 4, 5}}, {2}, 2},
        // The ring that does not fit at 3 lands 0.5 into the next segment.
        PlacementCase{"Carry", {0, 1, 2}, {2.5f, 2.5f}, {{0, 1, 2}, {0.5f, 1.5f, 2.5f}}, {1, 1}, 2},
        // Uneven ring spacing: the carried step is the one that did not fit.
        PlacementCase{"UnevenDepths", {0, 0.5f, 2}, {3, 3}, {{0, 0.5f, 2, 2.5f}, {1, 1.5f, 3}}, {1, 2}, 3},
        // A segment too short for any ring passes the remainder on.
        PlacementCase{"ShortMiddle", {0, 1, 2}, {2.5f, 0.2f, 2}, {{0, 1, 2}, {}, {0.3f, 1.3f}}, {1, 0, 1}, 2},
        // A copy whose last ring sits exactly on the end still counts.
        PlacementCase{"ExactFit", {0, 1, 2}, {4}, {{0, 1, 2, 3, 4}}, {2}, 2},
        PlacementCase{"NoSegments", {0, 1}, {}, {}, {}, 0}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(Bezier, MeshWithoutLengthIsNotPlaced) {
    LogCapture log;
    Bezier b;
    // A stale count is planted so that the zero below shows a refused call resetting it, not just
    // leaving it alone.
    b.NumMeshes = 7;
    // A single ring and no rings at all both lack a step to advance by. Each call warns once,
    // which makes the two warnings counted at the end.
    for (const std::vector<float>& depths : {std::vector<float>{0.0f}, std::vector<float>{}}) {
        const auto rings = b.MeshLengthsOnCurve(depths, {5.0f, 5.0f});
        EXPECT_TRUE(rings.empty());
        EXPECT_EQ(b.NumMeshes, 0);
        EXPECT_TRUE(b.NumMeshesPerSegment.empty());
    }
    EXPECT_EQ(log.Count(orrin::LogLevel::Warning), 2);
}

// A point pushed a long way off (a hand-edited or broken path file) must not
// lay copies until memory runs out; a path just inside the limit still lays.
TEST(Bezier, APathFarLongerThanItsMeshIsRefusedWhole) {
    LogCapture log;
    Bezier b;
    // The first segment alone would take copies without trouble, but one excessive length refuses
    // the whole path, so no partial layout is left behind.
    const auto refused = b.MeshLengthsOnCurve({0.0f, 0.5f, 1.0f}, {3.0f, 1.8e20f});
    EXPECT_EQ(b.NumMeshes, 0);
    EXPECT_TRUE(b.NumMeshesPerSegment.empty());
    for (const auto& segment : refused) EXPECT_TRUE(segment.empty());
    EXPECT_TRUE(log.ContainsSubstring("rings of its mesh; nothing is placed"));

    // Rings lie 0.5 apart, so this length needs about 20 fewer than kMaxRings. A copy is one unit
    // long, which makes the copy count roughly equal to the length.
    const float inside = static_cast<float>(Bezier::kMaxRings / 2) - 10.0f;  // two rings a metre
    const auto laid = b.MeshLengthsOnCurve({0.0f, 0.5f, 1.0f}, {inside});
    EXPECT_GT(b.NumMeshes, 30000);
    ASSERT_EQ(laid.size(), 1u);
}

TEST(Bezier, NegativeDistanceIsReportedAndTheRemainderDropped) {
    // Depths that step backwards give a negative distance at once.
    LogCapture log;
    Bezier b;
    // The first ring goes to 0 and the step to depth -1 then gives distance -1, which ends the
    // segment. The ring already placed stays in the result, but no copy was completed.
    const auto rings = b.MeshLengthsOnCurve({0.0f, -1.0f, 1.0f}, {3.0f});
    EXPECT_TRUE(log.Contains("currentDistance less than 0. Set Remainder to zero"));
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0], std::vector<float>{0.0f});
    EXPECT_EQ(b.NumMeshes, 0);
}

// An infinite length could never be filled, so the loop has to detect it and stop. The first ring
// at 0 is still listed, and the result keeps one entry per segment.
TEST(Bezier, EndlessSegmentPlacesNothingAndEnds) {
    LogCapture log;
    Bezier b;
    const auto rings = b.MeshLengthsOnCurve({0.0f, 1.0f}, {INFINITY, 2.0f});
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0], std::vector<float>{0.0f});
    EXPECT_GE(log.Count(orrin::LogLevel::Warning), 1);
}

// ---- editing ----

TEST(Bezier, RemoveSegmentTakesItsControlPointsAndEndAnchor) {
    Bezier b(Vec3(0, 0, 0));
    b.AddSegment();
    b.AddSegment();
    const std::vector<Vec3> before = b.points;
    // Removes points 4, 5 and 6, the segment's two control points and its end anchor. What
    // followed now starts at points[3], so the path stays connected and the count stays at 3n+1.
    b.RemoveSegment(1);
    ASSERT_EQ(b.NumPoints(), 7);
    EXPECT_EQ(b.NumSegments(), 2);
    const std::vector<Vec3> expected{before[0], before[1], before[2], before[3], before[7], before[8], before[9]};
    EXPECT_EQ(b.points, expected);
}

// A rejected edit leaves the points alone, logs one warning and raises no event. With two segments
// the valid point indices run from 0 to 6.
TEST(Bezier, BadSegmentIndicesChangeNothing) {
    LogCapture log;
    Bezier b(Vec3(0, 0, 0));
    b.AddSegment();
    const std::vector<Vec3> before = b.points;
    int calls = 0;
    // The address of the counter serves as the owner key; the event identifies subscribers by it.
    b.UpdateMeshEvent.Subscribe(&calls, [&] { ++calls; });

    // StraightenControlPoints rejects 0 because the first segment has no predecessor to line up
    // with. MoveStartingPositionOfSegment is tried with 3 rather than 2, since 2 is allowed and
    // means the end anchor of the last segment.
    const std::vector<std::function<void()>> edits{
        [&] { b.RemoveSegment(2); },
        [&] { b.RemoveSegment(-1); },
        [&] { b.StraightenSegment(5, "Y"); },
        [&] { b.StraightenControlPoints(0); },
        [&] { b.StraightenControlPoints(2); },
        [&] { b.MoveStartingPositionOfSegment(3, Vec3(1)); },
        [&] { b.MovePoint(7, Vec3(1)); },
        [&] { b.MovePoint(-1, Vec3(1)); },
    };
    for (size_t i = 0; i < edits.size(); ++i) {
        // Cleared before each edit so that the count of one belongs to this edit alone.
        log.Clear();
        edits[i]();
        EXPECT_EQ(log.Count(orrin::LogLevel::Warning), 1) << "edit " << i;
        EXPECT_EQ(b.points, before) << "edit " << i;
    }
    EXPECT_EQ(calls, 0);
}

// A path keeps at least one segment. That also leaves AddSegment the last anchor and control point
// it takes its direction from, as the call after the refusal shows.
TEST(Bezier, TheLastSegmentIsNotRemoved) {
    LogCapture log;
    Bezier b(Vec3(0, 0, 0));
    b.RemoveSegment(0);
    EXPECT_EQ(b.NumPoints(), 4);
    EXPECT_EQ(log.Count(orrin::LogLevel::Warning), 1);
    b.AddSegment();
    EXPECT_EQ(b.NumSegments(), 2);
}

TEST(Bezier, MovingAndTranslatingPoints) {
    Bezier b(Vec3(0, 0, 0));
    b.AddSegment();
    b.MovePoint(2, Vec3(1, 2, 3));
    EXPECT_EQ(b.points[2], Vec3(1, 2, 3));
    // Writes the anchor at index 3 * segment and nothing else; the control points beside it do not
    // follow.
    b.MoveStartingPositionOfSegment(1, Vec3(4, 5, 6));
    EXPECT_EQ(b.points[3], Vec3(4, 5, 6));
    // The end anchor of the last segment is reachable as the start of the next.
    b.MoveStartingPositionOfSegment(2, Vec3(7, 8, 9));
    EXPECT_EQ(b.points[6], Vec3(7, 8, 9));

    const std::vector<Vec3> before = b.points;
    b.PositionChanged(Vec3(1, -1, 2));
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(b.points[i], before[i] + Vec3(1, -1, 2));
}

TEST(Bezier, AnchorsAreWrittenInOrderLeavingControlPoints) {
    Bezier b(Vec3(0, 0, 0));
    b.AddSegment();
    const std::vector<Vec3> anchors{Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0)};
    // Anchor i goes to points[3i], so the curve's shape changes because the control points stay
    // where they were.
    b.SetAnchorPoints(anchors);
    EXPECT_EQ(b.AnchorPoints(), anchors);
    EXPECT_EQ(b.points[1], Vec3(10, 20, 0));
    EXPECT_EQ(b.points[5], Vec3(60, -40, 0));

    LogCapture log;
    // A list that is too short writes the anchors it has and warns, leaving the rest as they were.
    // Unlike a bad segment index, this is not refused outright.
    b.SetAnchorPoints(std::vector<Vec3>{Vec3(9, 9, 9)});
    EXPECT_EQ(b.points[0], Vec3(9, 9, 9));
    EXPECT_EQ(b.points[3], Vec3(2, 0, 0));
    EXPECT_EQ(log.Count(orrin::LogLevel::Warning), 1);
}

TEST(Bezier, StraightenControlPointsLinesUpWithThePreviousSegment) {
    Bezier b(Vec3(0, 0, 0));
    b.AddSegment();
    b.MovePoint(4, Vec3(40, 10, 0));  // 10 from the anchor at (40, 0, 0), off line
    // Moves the segment's first control point onto the line from the previous control point
    // through the shared anchor, keeping its distance of 10. The result is about (44.47, -8.94,
    // 0), and the joint becomes smooth.
    b.StraightenControlPoints(1);
    const Vec3 direction = glm::normalize(Vec3(40, 0, 0) - Vec3(30, 20, 0));
    ExpectNear(b.points[4], Vec3(40, 0, 0) + direction * 10.0f);
    EXPECT_EQ(b.points[5], Vec3(60, -40, 0));
}

// The letters do not name the coordinate that is flattened: "Z" copies x, "Y" copies y and "X"
// copies z. For "Z", point (13,14,15) becomes (10,14,15), taking x from the start (10,11,12). An
// unknown letter changes no point but still raises the event.
TEST(Bezier, StraightenSegmentCopiesOneCoordinateOfItsStart) {
    struct Case {
        const char* axis;
        std::function<Vec3(const Vec3&, const Vec3&)> expected;  // (point, start) -> result
    };
    const Case cases[] = {
        {"Z", [](const Vec3& p, const Vec3& s) { return Vec3(s.x, p.y, p.z); }},
        {"Y", [](const Vec3& p, const Vec3& s) { return Vec3(p.x, s.y, p.z); }},
        {"X", [](const Vec3& p, const Vec3& s) { return Vec3(p.x, p.y, s.z); }},
        {"W", [](const Vec3& p, const Vec3&) { return p; }},
    };
    for (const Case& c : cases) {
        Bezier b;
        // All coordinates differ, so copying from the wrong axis or the wrong point cannot go
        // unnoticed.
        b.points = {Vec3(1, 2, 3),    Vec3(4, 5, 6),    Vec3(7, 8, 9),    Vec3(10, 11, 12),
                    Vec3(13, 14, 15), Vec3(16, 17, 18), Vec3(19, 20, 21)};
        const std::vector<Vec3> before = b.points;
        int calls = 0;
        b.UpdateMeshEvent.Subscribe(&calls, [&] { ++calls; });
        b.StraightenSegment(1, c.axis);
        // Points before the segment's start anchor belong to the previous segment and must stay
        // untouched.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(b.points[i], before[i]) << c.axis << " point " << i;
        for (int i = 3; i < 7; ++i)
            EXPECT_EQ(b.points[i], c.expected(before[i], before[3])) << c.axis << " point " << i;
        EXPECT_EQ(calls, 1) << c.axis;
    }
}

TEST(Bezier, RotatePointsTurnsAboutTheVerticalThroughTheCentre) {
    Bezier b(Vec3(0, 0, 0));
    // Heights stay as they are. Point 0 is (-20, -10, 0) from the centre; the turn takes -x to +z,
    // giving (0, -10, 20) and so (20, 0, 20).
    b.RotatePoints(90);
    // The centre is (20, 10, 0); +90 degrees turns +x towards -z.
    ExpectNear(b.points[0], Vec3(20, 0, 20));
    ExpectNear(b.points[3], Vec3(20, 0, -20));
    ExpectNear(b.points[1], Vec3(20, 20, 10));
    ExpectNear(b.GetCenterPivot(), Vec3(20, 10, 0));
}

// Records which edits raise the event themselves. After those listed with 0 a caller has to invoke
// it when listeners should react. Writing through AnchorPoints raises it while SetAnchorPoints
// does not, so the two are not interchangeable.
TEST(Bezier, ShapeEditsThatAnnounceThemselves) {
    struct Case {
        const char* name;
        std::function<void(Bezier&)> edit;
        int events;
    };
    // Three anchors match the two-segment path built for each case.
    const std::vector<Vec3> three{Vec3(0), Vec3(1), Vec3(2)};
    const Case cases[] = {
        {"AddSegment", [](Bezier& b) { b.AddSegment(); }, 0},
        {"RemoveSegment", [](Bezier& b) { b.RemoveSegment(1); }, 0},
        {"MovePoint", [](Bezier& b) { b.MovePoint(1, Vec3(1)); }, 0},
        {"MoveStartingPositionOfSegment", [](Bezier& b) { b.MoveStartingPositionOfSegment(1, Vec3(1)); }, 1},
        {"PositionChanged", [](Bezier& b) { b.PositionChanged(Vec3(1)); }, 0},
        {"AnchorPoints write", [&](Bezier& b) { b.AnchorPoints(three); }, 1},
        {"SetAnchorPoints", [&](Bezier& b) { b.SetAnchorPoints(three); }, 0},
        {"StraightenControlPoints", [](Bezier& b) { b.StraightenControlPoints(1); }, 0},
        {"StraightenSegment", [](Bezier& b) { b.StraightenSegment(0, "Y"); }, 1},
        {"StraightenCurve", [](Bezier& b) { b.StraightenCurve("Y"); }, 3},
        {"RotatePoints", [](Bezier& b) { b.RotatePoints(45); }, 0},
    };
    for (const Case& c : cases) {
        // A fresh path per case keeps earlier edits and subscriptions out of the count.
        Bezier b(Vec3(0, 0, 0));
        b.AddSegment();
        int calls = 0;
        b.UpdateMeshEvent.Subscribe(&calls, [&] { ++calls; });
        c.edit(b);
        EXPECT_EQ(calls, c.events) << c.name;
    }
}

// ---- the update event ----

TEST(BezierUpdateMeshEvent, UnsubscribeRemovesTheOwnersLatestSubscriptionOnly) {
    Bezier b(Vec3(0, 0, 0));
    std::vector<std::string> calls;
    int a = 0, c = 0;
    b.UpdateMeshEvent.Subscribe(&a, [&] { calls.push_back("a1"); });
    b.UpdateMeshEvent.Subscribe(&c, [&] { calls.push_back("c"); });
    b.UpdateMeshEvent.Subscribe(&a, [&] { calls.push_back("a2"); });
    EXPECT_EQ(b.UpdateMeshEvent.Count(), 3);
    EXPECT_TRUE(b.UpdateMeshEvent.Unsubscribe(&a));
    // Used here as an edit that raises the event exactly once.
    b.MoveStartingPositionOfSegment(0, Vec3(1));
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c"}));

    int stranger = 0;
    EXPECT_FALSE(b.UpdateMeshEvent.Unsubscribe(&stranger));
    EXPECT_TRUE(b.UpdateMeshEvent.Unsubscribe(&a));
    EXPECT_FALSE(b.UpdateMeshEvent.IsSubscribed(&a));
    EXPECT_TRUE(b.UpdateMeshEvent.IsSubscribed(&c));
}

// Invoke works on the list as it stood at the start, so changing it from a handler is allowed. A
// handler can therefore still run once after it was unsubscribed, and whatever it captures must
// outlive the call in progress.
TEST(BezierUpdateMeshEvent, HandlerMayUnsubscribeWhileBeingCalled) {
    Bezier b(Vec3(0, 0, 0));
    int first = 0, second = 0;
    b.UpdateMeshEvent.Subscribe(&first, [&] {
        ++first;
        b.UpdateMeshEvent.Unsubscribe(&first);
        b.UpdateMeshEvent.Unsubscribe(&second);
    });
    b.UpdateMeshEvent.Subscribe(&second, [&] { ++second; });
    b.StraightenSegment(0, "Y");
    // The call in progress still reaches everyone it began with.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    b.StraightenSegment(0, "Y");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(b.UpdateMeshEvent.HasSubscribers());
}

TEST(BezierUpdateMeshEvent, ConcurrentSubscribersAreNeverLost) {
    Bezier b(Vec3(0, 0, 0));
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    // Sized up front so that each subscription has its own owner address and no address moves
    // while the threads run.
    std::vector<std::vector<int>> owners(kThreads, std::vector<int>(kEach));
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    // Someone keeps editing while the lists change under it.
    std::thread editor([&] {
        while (!stop) b.UpdateMeshEvent.Invoke();
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // The thread number t is captured by value because the loop changes it while earlier
            // threads run. The handler reaches only the shared counter, which is atomic.
            for (int i = 0; i < kEach; ++i) b.UpdateMeshEvent.Subscribe(&owners[t][i], [&] { ++calls; });
            // Drop every other one again.
            for (int i = 0; i < kEach; i += 2) b.UpdateMeshEvent.Unsubscribe(&owners[t][i]);
        });
    // The subscribers finish before the editor is told to stop, so Invoke overlaps with the list
    // changes throughout.
    for (auto& th : threads) th.join();
    stop = true;
    editor.join();
    // Each thread keeps the 250 odd-numbered subscriptions of its 500, which makes 1000 in total.
    EXPECT_EQ(b.UpdateMeshEvent.Count(), kThreads * kEach / 2);
    // The editor's calls have already raised the counter by an unpredictable amount. It is reset
    // once all threads are joined, so the single Invoke below counts each remaining handler
    // exactly once.
    calls = 0;
    b.UpdateMeshEvent.Invoke();
    EXPECT_EQ(calls.load(), kThreads * kEach / 2);
}

// Copying takes the points but not the listeners, so edits to the copy do not notify those who
// subscribed to the source path. Anyone interested in the copy has to subscribe to it separately.
TEST(BezierUpdateMeshEvent, CopiedPathStartsWithoutSubscribers) {
    Bezier b(Vec3(0, 0, 0));
    int owner = 0;
    b.UpdateMeshEvent.Subscribe(&owner, [] {});
    Bezier copy = b;
    EXPECT_EQ(copy.points, b.points);
    EXPECT_FALSE(copy.UpdateMeshEvent.HasSubscribers());
    EXPECT_TRUE(b.UpdateMeshEvent.HasSubscribers());
}

/*
 * Checks the vertices, texture coordinates and draw batches that UiGeometry makes for UI images,
 * without a window. Tests lay out four corners, call Filled, Sliced or Image, and read back the
 * quads or batches. Quads add up in one UiGeometry until Clear(), so a quad's index depends on the
 * calls before it. The clip set by SetClip likewise applies to the images added after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Render/UiGeometry.h"

namespace orrin {
namespace {

// A 200 × 100 rect at (100, 50) on the screen.
void Box(Vec3 c[4], float x = 100, float y = 50, float w = 200, float h = 100) {
    // Starts at the lower-left and goes up first, so c[0] to c[1] is the rect's height and c[0] to
    // c[3] its width. Fills and slices follow these edges.
    c[0] = Vec3(x, y, 0);
    c[1] = Vec3(x, y + h, 0);
    c[2] = Vec3(x + w, y + h, 0);
    c[3] = Vec3(x + w, y, 0);
}

// The addresses of these ints serve as texture identities. The tests need them only to differ and
// not to be null, because a sprite without a texture is plain colour.
const int kTexA = 1, kTexB = 2;
const void* const A = &kTexA;
const void* const B = &kTexB;

// Lower-left and upper-right of quad `q` on the screen and in the texture.
struct QuadBox {
    Vec2 lo, hi, uvLo, uvHi;
};
// A quad has four vertices, with 0 at the lower-left and 2 at the upper-right. The index is not
// checked, so q has to be below QuadCount().
QuadBox QuadAt(const UiGeometry& g, int q) {
    const auto& v = g.Vertices();
    const UiVertex& ll = v[static_cast<size_t>(q) * 4];
    const UiVertex& ur = v[static_cast<size_t>(q) * 4 + 2];
    return {Vec2(ll.x, ll.y), Vec2(ur.x, ur.y), Vec2(ll.u, ll.v), Vec2(ur.u, ur.v)};
}

void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

struct FillCase {
    Image::FillMethod method;
    int origin;
    float amount;
    Vec2 lo, hi;      // expected screen corners
    Vec2 uvLo, uvHi;  // expected texture corners
};

class UiFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(UiFillTest, CutsTheRectAndTheSpriteAlongTheFillAxis) {
    const FillCase& c = GetParam();
    Vec3 corners[4];
    Box(corners);
    UiGeometry g;
    g.Filled(corners, Color{1, 1, 1, 1}, UiSprite{A}, c.method, c.origin, c.amount);
    // Ends the test on a wrong count, before QuadAt() could read past the vertices.
    ASSERT_EQ(g.QuadCount(), 1);
    const QuadBox q = QuadAt(g, 0);
    ExpectNear(q.lo, c.lo, "lower-left");
    ExpectNear(q.hi, c.hi, "upper-right");
    ExpectNear(q.uvLo, c.uvLo, "texture lower-left");
    ExpectNear(q.uvHi, c.uvHi, "texture upper-right");
}

using FM = Image::FillMethod;
// Origin 0 fills from the left or bottom, 1 from the right or top. A quarter from the right of the
// 200-wide rect keeps x 250 to 300 and u 0.75 to 1, so the picture is cut, not squeezed. An amount
// of 7 counts as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiFillTest,
    ::testing::Values(FillCase{FM::Horizontal, 0, 0.5f, {100, 50}, {200, 150}, {0, 0}, {0.5f, 1}},
                      FillCase{FM::Horizontal, 1, 0.25f, {250, 50}, {300, 150}, {0.75f, 0}, {1, 1}},
                      FillCase{FM::Vertical, 0, 0.3f, {100, 50}, {300, 80}, {0, 0}, {1, 0.3f}},
                      FillCase{FM::Vertical, 1, 0.5f, {100, 100}, {300, 150}, {0, 0.5f}, {1, 1}},
                      FillCase{FM::Horizontal, 0, 7.0f, {100, 50}, {300, 150}, {0, 0}, {1, 1}}));

// Zero and negative amounts leave no area. NaN needs care of its own: every ordering comparison
// with it is false, so a check such as amount <= 0 would let it through.
TEST(UiFill, NothingOrNotANumberDrawsNothing) {
    Vec3 corners[4];
    Box(corners);
    UiGeometry g;
    g.Filled(corners, Color{1, 1, 1, 1}, UiSprite{A}, FM::Horizontal, 0, 0.0f);
    g.Filled(corners, Color{1, 1, 1, 1}, UiSprite{A}, FM::Vertical, 1, std::nanf(""));
    g.Filled(corners, Color{1, 1, 1, 1}, UiSprite{A}, FM::Vertical, 1, -2.0f);
    EXPECT_EQ(g.QuadCount(), 0);
}

TEST(UiFill, FollowsATurnedRect) {
    // The rect turned a quarter to the left: its "width" runs up the screen.
    Vec3 c[4] = {Vec3(100, 100, 0), Vec3(0, 100, 0), Vec3(0, 300, 0), Vec3(100, 300, 0)};
    UiGeometry g;
    g.Filled(c, Color{1, 1, 1, 1}, UiSprite{A}, FM::Horizontal, 0, 0.5f);
    ASSERT_EQ(g.QuadCount(), 1);
    const auto& v = g.Vertices();
    // Half of the edge from c[0] (100, 100) to c[3] (100, 300) ends at (100, 200). A cut along
    // screen x would give other corners.
    ExpectNear(Vec2(v[0].x, v[0].y), Vec2(100, 100), "start corner");
    ExpectNear(Vec2(v[3].x, v[3].y), Vec2(100, 200), "half-way along the width");
    ExpectNear(Vec2(v[2].x, v[2].y), Vec2(0, 200), "opposite corner");
}

TEST(UiSliced, CornersKeepTheirSizeEdgesAndMiddleStretch) {
    Vec3 corners[4];
    Box(corners);  // 200 × 100
    UiGeometry g;
    // A 100 × 50 picture with uneven borders, shown at 2 screen pixels per picture pixel.
    g.Sliced(corners, Color{1, 1, 1, 1}, UiSprite{A}, Vec2(100, 50), Vec4(10, 5, 20, 15), 2.0f);
    ASSERT_EQ(g.QuadCount(), 9);
    // The border order is left, bottom, right, top. Across: 100 + 10 * 2 = 120 and 300 - 20 * 2 =
    // 260; up: 50 + 5 * 2 = 60 and 150 - 15 * 2 = 120. The texture cuts ignore the scale: 10 / 100
    // = 0.1 and 1 - 20 / 100 = 0.8 across, 5 / 50 = 0.1 and 1 - 15 / 50 = 0.7 up.
    const float xs[4] = {100, 120, 260, 300}, ys[4] = {50, 60, 120, 150};
    const float us[4] = {0, 0.1f, 0.8f, 1}, vs[4] = {0, 0.1f, 0.7f, 1};
    // Slices come row by row from the bottom, left to right, so quad j * 3 + i is column i of row
    // j.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("slice " + std::to_string(j * 3 + i));
            const QuadBox q = QuadAt(g, j * 3 + i);
            ExpectNear(q.lo, Vec2(xs[i], ys[j]), "lower-left");
            ExpectNear(q.hi, Vec2(xs[i + 1], ys[j + 1]), "upper-right");
            ExpectNear(q.uvLo, Vec2(us[i], vs[j]), "texture lower-left");
            ExpectNear(q.uvHi, Vec2(us[i + 1], vs[j + 1]), "texture upper-right");
        }
}

TEST(UiSliced, APictureOnASharedPageKeepsToItsPart) {
    Vec3 corners[4];
    Box(corners);  // 200 × 100
    UiGeometry g;
    const UiSprite part{A, Vec2(0.5f, 0.25f), Vec2(0.75f, 0.5f)};
    g.Sliced(corners, Color{1, 1, 1, 1}, part, Vec2(64, 64), Vec4(16.0f), 1.0f);
    ASSERT_EQ(g.QuadCount(), 9);
    ExpectNear(QuadAt(g, 0).uvLo, Vec2(0.5f, 0.25f), "first corner");
    // The border is 16 of 64 pixels, a quarter of the picture, and the picture itself covers 0.25
    // of the page on each axis. The middle therefore starts at 0.5 + 0.0625 = 0.5625 across and
    // 0.3125 up.
    ExpectNear(QuadAt(g, 4).uvLo, Vec2(0.5f + 0.25f * 0.25f, 0.25f + 0.25f * 0.25f), "middle");
    ExpectNear(QuadAt(g, 8).uvHi, Vec2(0.75f, 0.5f), "last corner");
    g.Clear();
    g.Filled(corners, Color{1, 1, 1, 1}, part, FM::Horizontal, 0, 0.5f);
    ExpectNear(QuadAt(g, 0).uvHi, Vec2(0.625f, 0.5f), "half of the part");
}

TEST(UiSliced, BordersShrinkEvenlyInARectSmallerThanThem) {
    Vec3 corners[4];
    Box(corners, 0, 0, 30, 100);
    UiGeometry g;
    g.Sliced(corners, Color{1, 1, 1, 1}, UiSprite{A}, Vec2(64, 64), Vec4(20, 10, 10, 10), 1.0f);
    // 20 + 10 across 30 pixels: no middle column, the two sides keep their 2 : 1.
    ASSERT_EQ(g.QuadCount(), 6);
    // A column without width gives no quads, so three rows of two remain, and quads 0 and 1 are
    // the left and right of the bottom row.
    EXPECT_NEAR(QuadAt(g, 0).hi.x, 20.0f, 1e-3f);
    EXPECT_NEAR(QuadAt(g, 1).lo.x, 20.0f, 1e-3f);
    EXPECT_NEAR(QuadAt(g, 1).hi.x, 30.0f, 1e-3f);
}

TEST(UiSliced, WithoutABorderOrPictureItIsOneQuad) {
    Vec3 corners[4];
    Box(corners);
    UiGeometry g;
    g.Sliced(corners, Color{1, 1, 1, 1}, UiSprite{A}, Vec2(64, 64), Vec4(0.0f), 1.0f);
    g.Sliced(corners, Color{1, 1, 1, 1}, UiSprite{}, Vec2(64, 64), Vec4(8.0f), 1.0f);
    EXPECT_EQ(g.QuadCount(), 2);
    // Vertex 4 opens the second quad. Its sprite has no texture to slice, so the border is ignored
    // and the quad is plain colour.
    EXPECT_EQ(g.Vertices()[4].mode, static_cast<uint8_t>(UiQuadMode::Solid));
}

TEST(UiBatches, BreakOnlyForAnotherSpriteOrClip) {
    Vec3 c[4];
    Box(c);
    UiGeometry g;
    g.Image(c, Color{1, 1, 1, 1}, UiSprite{A});
    g.Image(c, Color{1, 0, 0, 1}, UiSprite{});  // plain colour fits any batch
    g.Image(c, Color{1, 1, 1, 1}, UiSprite{A});
    EXPECT_EQ(g.Batches().size(), 1u);
    g.Image(c, Color{1, 1, 1, 1}, UiSprite{B});
    EXPECT_EQ(g.Batches().size(), 2u);
    // Across, the clip runs from 110.4 to 160.6, rounded outwards to 110 and 161, so 51 wide. Up,
    // it runs from 60.6 to 100.6, rounded to 60 and 101, so 41 high.
    g.SetClip(true, Rect(110.4f, 60.6f, 50.2f, 40.0f));
    g.Image(c, Color{1, 1, 1, 1}, UiSprite{B});
    ASSERT_EQ(g.Batches().size(), 3u);
    const UiBatch& clipped = g.Batches()[2];
    EXPECT_TRUE(clipped.clipped);
    // Whole pixels that cover the clip rect.
    EXPECT_EQ(clipped.clipX, 110);
    EXPECT_EQ(clipped.clipY, 60);
    EXPECT_EQ(clipped.clipWidth, 51);
    EXPECT_EQ(clipped.clipHeight, 41);
    // Texture and clip state match the second batch again, yet a new batch opens. Adding to an
    // earlier one would change the order in which overlapping images are drawn.
    g.SetClip(false, Rect());
    g.Image(c, Color{1, 1, 1, 1}, UiSprite{B});
    EXPECT_EQ(g.Batches().size(), 4u);
    uint32_t indices = 0;
    // The batches have to cover the index list in order, without gaps or overlaps, each starting
    // where the one before ended.
    for (const UiBatch& b : g.Batches()) {
        EXPECT_EQ(b.firstIndex, indices);
        indices += b.indexCount;
    }
    EXPECT_EQ(indices, g.Indices().size());
}

TEST(UiBatches, LeaveOutWhatCannotShow) {
    Vec3 c[4];
    Box(c);
    UiGeometry g;
    g.Image(c, Color{1, 1, 1, 0}, UiSprite{A});  // see-through
    Vec3 flat[4];
    Box(flat, 100, 50, 0, 100);  // no width
    g.Image(flat, Color{1, 1, 1, 1}, UiSprite{A});
    g.SetClip(true, Rect(400, 400, 50, 50));  // far from the rect
    g.Image(c, Color{1, 1, 1, 1}, UiSprite{A});
    // Covers x 250 to 350 and y 100 to 200, so the rect's upper-right part still shows. This image
    // is the one quad counted below.
    g.SetClip(true, Rect(250, 100, 100, 100));  // overlaps it
    g.Image(c, Color{1, 1, 1, 1}, UiSprite{A});
    EXPECT_EQ(g.QuadCount(), 1);
    g.Clear();
    EXPECT_EQ(g.QuadCount(), 0);
    EXPECT_TRUE(g.Batches().empty());
}

}  // namespace
}  // namespace orrin

/*
 * Checks what graphics hand to the renderer: the visible quad and texture coordinates of an image,
 * the styled runs of a text, and the final colour after alpha, group and button state are applied.
 * Most tests build a widget under the fixture's canvas, change its public fields and read the
 * result straight away, so a derived value must follow its fields without an extra call. The rich
 * text cases need no engine and call the static parser directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UI/CanvasGroup.h"
#include "UI/EventSystem.h"
#include "UI/Text.h"
#include "UITest.h"

namespace orrin {
namespace {

class GraphicTest : public test::UITest {
protected:
    void SetUp() override { canvas = MakeCanvas()->GetNode(); }
    Node* canvas = nullptr;
};

TEST_F(GraphicTest, FillAmountStaysAFraction) {
    Image* image = Panel("Fill", canvas, {540, 960}, {100, 100});
    // NaN needs its own case because comparisons with it are false, so a simple clamp can let it
    // through. Here it must read back as 0, while infinity is cut to 1 like other values that are
    // too large.
    const std::pair<float, float> cases[] = {{0.25f, 0.25f},
                                             {1.5f, 1},
                                             {-0.1f, 0},
                                             {std::numeric_limits<float>::quiet_NaN(), 0},
                                             {INFINITY, 1}};
    for (auto [set, read] : cases) {
        image->SetFillAmount(set);
        EXPECT_EQ(image->FillAmount(), read) << "set " << set;
    }
}

// The visible part is given in screen pixels and the texture part in 0 to 1. Both must shrink
// together, or the picture would be squeezed instead of cut.
struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    Rect visible;
    Vec2 uvMin, uvMax;
};

class ImageFillTest : public GraphicTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ImageFillTest, FilledImageShowsItsFractionFromTheOrigin) {
    const FillCase& c = GetParam();
    Image* image = Panel("Fill", canvas, {150, 250}, {100, 300});  // x 100..200, y 100..400
    image->type = Image::Type::Filled;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(0.25f);
    Vec3 q[4];
    Vec2 uvMin, uvMax;
    image->VisibleQuad(q, uvMin, uvMax);
    // Corner 0 is the lower left and corner 2 the upper right, so this diagonal pair fixes the
    // whole upright rectangle.
    EXPECT_EQ(Vec2(q[0]), c.visible.Min());
    EXPECT_EQ(Vec2(q[2]), c.visible.Max());
    EXPECT_EQ(uvMin, c.uvMin);
    EXPECT_EQ(uvMax, c.uvMax);
}

// A quarter of the 100 x 300 image is 25 wide or 75 high. Filled from the right it starts at 200 -
// 25 = 175 with u from 0.75, and from the top at 400 - 75 = 325 with v from 0.75.
INSTANTIATE_TEST_SUITE_P(
    Fills, ImageFillTest,
    ::testing::Values(FillCase{"FromLeft", Image::FillMethod::Horizontal, 0, {100, 100, 25, 300}, {0, 0}, {0.25f, 1}},
                      FillCase{"FromRight", Image::FillMethod::Horizontal, 1, {175, 100, 25, 300}, {0.75f, 0}, {1, 1}},
                      FillCase{"FromBottom", Image::FillMethod::Vertical, 0, {100, 100, 100, 75}, {0, 0}, {1, 0.25f}},
                      FillCase{"FromTop", Image::FillMethod::Vertical, 1, {100, 325, 100, 75}, {0, 0.75f}, {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicTest, SimpleImageIgnoresItsFill) {
    Image* image = Panel("Plain", canvas, {150, 250}, {100, 300});
    // The type is left as Panel() made it. The fraction is set, yet the quad keeps its full 100 x
    // 300.
    image->SetFillAmount(0.1f);
    Vec3 q[4];
    Vec2 uvMin, uvMax;
    image->VisibleQuad(q, uvMin, uvMax);
    EXPECT_EQ(Vec2(q[2]) - Vec2(q[0]), Vec2(100, 300));
}

struct RichCase {
    const char* name;
    const char* text;
    std::vector<TextRun> runs;
};

const Color kRed{1, 0, 0, 1};
// Hex 80 is 128, so the alpha is 128 / 255 and not 0.5. Runs are compared with ==, so a rounded
// constant would not match.
const Color kHalfGreen{0, 1, 0, 128 / 255.0f};

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, ParsesBoldAndColourIntoRuns) {
    std::vector<TextRun> runs;
    Text::ParseRichText(GetParam().text, runs);
    EXPECT_EQ(runs, GetParam().runs);
}

// A run lists its text, then bold, then whether it has a colour, then the colour. Tags that are
// unknown or close nothing stay in the text as written and do not split the run. A tag left open
// lasts to the end, and an empty text gives no runs rather than one empty run.
INSTANTIATE_TEST_SUITE_P(
    Texts, RichTextTest,
    ::testing::Values(
        RichCase{"Plain", "LEVEL 3", {{"LEVEL 3"}}},
        RichCase{"Bold", "LVL <b>12</b>", {{"LVL "}, {"12", true}}},
        RichCase{"Colour", "<color=#FF0000>hot</color> water", {{"hot", false, true, kRed}, {" water"}}},
        RichCase{"NamedAndAlpha", "<color=red>a</color><color=#00FF0080>b</color>",
                 {{"a", false, true, kRed}, {"b", false, true, kHalfGreen}}},
        RichCase{"Nested", "<b>x<color=red>y</color></b>z", {{"x", true}, {"y", true, true, kRed}, {"z"}}},
        RichCase{"UnclosedRunsToTheEnd", "<b>all", {{"all", true}}},
        RichCase{"StrayClosingTagShows", "a</b>", {{"a</b>"}}},
        RichCase{"UnknownTagsShow", "<i>x</i> <color=nope>y", {{"<i>x</i> <color=nope>y"}}},
        RichCase{"LoneBracket", "1 < 2", {{"1 < 2"}}},
        RichCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicTest, TextRunsFollowTheTextAndItsRichTextFlag) {
    Text* label = Widget("Label", canvas, {540, 960}, {400, 100})->GetNode()->AddComponent<Text>();
    // The text is a plain field, so nothing announces a change. Runs() has to notice by itself
    // that the text differs from the last call, or it would return the two old runs for "plain".
    label->text = "<b>5</b>$";
    ASSERT_EQ(label->Runs().size(), 2u);
    label->text = "plain";
    ASSERT_EQ(label->Runs().size(), 1u);
    EXPECT_EQ(label->Runs()[0].text, "plain");
    label->richText = false;
    label->text = "<b>5</b>";
    ASSERT_EQ(label->Runs().size(), 1u);
    EXPECT_EQ(label->Runs()[0].text, "<b>5</b>");
}

TEST_F(GraphicTest, AlphaSettersForFadesAndTheColourTheRendererGets) {
    Image* image = Panel("Glow", canvas, {540, 960}, {100, 100});
    auto* group = image->GetNode()->AddComponent<CanvasGroup>();
    image->SetAlpha(1.2f);
    EXPECT_EQ(image->GetAlpha(), 1);
    image->SetAlpha(0.5f);
    // The setters clamp to 0 to 1 in both directions, so a fade that overshoots to 1.2 or -0.5
    // still ends on a valid alpha.
    group->SetAlpha(-0.5f);
    EXPECT_EQ(group->GetAlpha(), 0);
    group->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(image->GetNode()), 0.5f);
    // AlphaAt() gives the group's share and RenderColor() multiplies it into the image's own
    // alpha: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(image->RenderColor(CanvasGroup::AlphaAt(image->GetNode())).a, 0.25f);
}

TEST_F(GraphicTest, ButtonTintsItsGraphicByStateInTheDrawList) {
    int clicks = 0;
    Button* button = MakeButton("Buy", canvas, {540, 960}, {200, 100}, &clicks);
    Image* image = button->GetNode()->GetComponent<Image>();
    image->color = Color{1, 0.5f, 0, 1};
    std::vector<UIDrawItem> list;
    // Collects the list afresh on each call, since the state changes between checks. The button's
    // image is the sole graphic, so it is entry 0; at() throws if nothing was drawn.
    auto drawn = [&] {
        engine->GetSystem<EventSystem>().CollectDrawList(list);
        return list.at(0).color;
    };
    EXPECT_EQ(drawn(), image->color);
    button->interactable = false;
    EXPECT_FLOAT_EQ(drawn().a, 0.5f);
    EXPECT_EQ(image->color, (Color{1, 0.5f, 0, 1})) << "the game's colour stays";
    button->interactable = true;
    button->GetNode()->AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_FLOAT_EQ(drawn().a, 0.5f) << "a group that forbids interaction greys its buttons";
    button->GetNode()->GetComponent<CanvasGroup>()->interactable = true;
    // There is a press but no release, so the button is still held after the frame. The red of 1
    // shows the pressed tint of 0.784 unchanged.
    input().PushPointer(0, 540, 960, true);
    Frame();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_FLOAT_EQ(drawn().r, 0.784f);
    const UIDrawItem& item = list.at(0);
    // The 200 x 100 button is centred at (540, 960), so its corners lie 100 to each side and 50
    // above and below.
    EXPECT_EQ(Vec2(item.corners[0]), Vec2(440, 910));
    EXPECT_EQ(Vec2(item.corners[2]), Vec2(640, 1010));
}

}  // namespace
}  // namespace orrin

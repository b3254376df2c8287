/*
 * Builds a screen from JSON and checks that the registered UI types take their fields by name:
 * numbers, enum names, node paths and method bindings. Registration comes first, because the
 * document refers to component types by their registered names. The click at the end runs the
 * whole chain, from pointer input through the button to a method on a component of the root node.
 */
#include <gtest/gtest.h>

#include "Scene/SceneFile.h"
#include "UI/GridLayoutGroup.h"
#include "UI/ScrollRect.h"
#include "UI/Text.h"
#include "UI/UITypes.h"
#include "UITest.h"

namespace orrin {
namespace {

// Gives the button something to call. Describe publishes Add under the string that the onClick
// entry uses, and the count shows how often the binding ran.
struct Counter : Behaviour {
    int count = 0;
    void Add() { ++count; }
    static void Describe(TypeBuilder<Counter>& b) { b.Method("Add", &Counter::Add); }
};

class UITypesTest : public test::UITest {
protected:
    void SetUp() override {
        RegisterUITypes(TypeRegistry::Global());
        // Component entries in the file use this name, not the C++ one.
        TypeRegistry::Global().Register<Counter>("UITypesTestCounter");
    }
};

// A screen as a UI file describes it: every widget field by its scene name.
TEST_F(UITypesTest, AScreenBuildsFromItsFileAndItsButtonCallsTheBoundMethod) {
    // Two values test more than plain reading: fillAmount lies above its limit, and the ScrollRect
    // names Scroll/Content, a node that is listed after the component referring to it.
    const Json doc = Json::parse(R"({
      "name": "Screen",
      "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 3}},
                     {"type": "UITypesTestCounter"}],
      "children": [
        {"name": "Play", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [300, 120], "anchoredPosition": [0, -200]}},
          {"type": "Image", "fields": {"color": "#FF8000", "type": "Filled", "fillMethod": "Vertical",
                                       "fillAmount": 2, "sprite": null}},
          {"type": "Button", "fields": {"onClick": [{"target": "", "component": "UITypesTestCounter",
                                                     "method": "Add"}]}}],
         "children": [{"name": "Label", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Text", "fields": {"text": "LVL <b>3</b>", "fontSize": 48, "alignment": "MiddleCenter",
                                      "raycastTarget": false}}]}]},
        {"name": "Scroll", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [1000, 400]}},
          {"type": "ScrollRect", "fields": {"content": "Scroll/Content", "vertical": false,
                                            "movementType": "Clamped"}}],
         "children": [{"name": "Content", "components": [
          {"type": "RectTransform"},
          {"type": "GridLayoutGroup", "fields": {"cellSize": [200, 200], "startCorner": "LowerRight",
                                                 "constraint": "FixedRowCount", "padding": [1, 2, 3, 4]}}]}]}]})");
    Node* screen = SceneFile::Build(doc, "UI/Test", nullptr);
    // A failed build prints the last log entry. The empty check has to come first, since back() on
    // an empty container is undefined.
    ASSERT_NE(screen, nullptr) << (log.Entries().empty() ? "" : log.Entries().back().text);
    EXPECT_EQ(screen->GetComponent<Canvas>()->sortingOrder, 3);

    auto* image = screen->Find("Play")->GetComponent<Image>();
    EXPECT_EQ(image->type, Image::Type::Filled);
    EXPECT_EQ(image->fillMethod, Image::FillMethod::Vertical);
    // The 2 in the file is clamped to a full bar.
    EXPECT_EQ(image->FillAmount(), 1);
    auto* label = screen->Find("Play/Label")->GetComponent<Text>();
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    // The bold tags split the text into a plain run and a bold one.
    EXPECT_EQ(label->Runs().size(), 2u);
    auto* scroll = screen->Find("Scroll")->GetComponent<ScrollRect>();
    EXPECT_EQ(scroll->content.Get(), RectTransform::Of(screen->Find("Scroll/Content")));
    EXPECT_EQ(scroll->movementType, ScrollRect::MovementType::Clamped);
    auto* grid = screen->Find("Scroll/Content")->GetComponent<GridLayoutGroup>();
    EXPECT_EQ(grid->startCorner, GridLayoutGroup::Corner::LowerRight);
    // Four different numbers, so two swapped sides would show.
    EXPECT_EQ(grid->padding, (RectOffset{1, 2, 3, 4}));

    // The button sits 200 units below the screen's centre; its label lets the tap through to it.
    Click({540, 760});
    // The centre is 960 - 200 = 760 up, and the button spans x 390 to 690 and y 700 to 820. Press
    // and release together make one call.
    EXPECT_EQ(screen->GetComponent<Counter>()->count, 1);
}

}  // namespace
}  // namespace orrin

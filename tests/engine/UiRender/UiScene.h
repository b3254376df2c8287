/*
 * Adds helpers to a test fixture that create canvases, images and texts as nodes of the fixture's
 * scene and reach its UiRenderer. Images and texts both go through Widget(), which sets the rect
 * before the graphic is added. The base must supply MakeNode() and engine; a test then runs a
 * frame and calls Ui().Build().
 */
#pragma once
#include <string>

#include "Core/Application.h"
#include "Core/Node.h"
#include "Render/UiRenderer.h"
#include "UI/Canvas.h"
#include "UI/CanvasGroup.h"
#include "UI/Image.h"
#include "UI/RectMask2D.h"
#include "UI/RectTransform.h"
#include "UI/Sprite.h"
#include "UI/Text.h"

namespace orrin::test {

// Builds small canvases on top of a test fixture (headless or with a window).
// Widgets are placed by their centre in their parent's lower-left frame, in
// UI units of the 1080 × 1920 reference canvas.
template <class Base>
class UiScene : public Base {
protected:
    Canvas* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        // The base is a template parameter, so its members are found only through this->.
        Node* n = this->MakeNode(name);
        n->AddComponent<RectTransform>();
        auto* c = n->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }
    RectTransform* Widget(const std::string& name, Node* parent, Vec2 center, Vec2 size) {
        Node* n = this->MakeNode(name, parent);
        auto* r = n->AddComponent<RectTransform>();
        // With both anchors on the parent's lower-left corner, the size delta is the full size and
        // the position counts from that corner.
        r->SetAnchors(Vec2(0.0f), Vec2(0.0f));
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(center);
        return r;
    }
    Image* MakeImage(const std::string& name, Node* parent, Vec2 center, Vec2 size, Color color,
                     std::shared_ptr<Sprite> sprite = nullptr) {
        Image* img = Widget(name, parent, center, size)->GetNode()->template AddComponent<Image>();
        img->color = color;
        // Null means a plain coloured quad.
        img->sprite = std::move(sprite);
        return img;
    }
    Text* MakeText(const std::string& name, Node* parent, Vec2 center, Vec2 size, const std::string& text,
                   int fontSize, Color color = Color{1, 1, 1, 1},
                   TextAnchor alignment = TextAnchor::MiddleCenter) {
        Text* t = Widget(name, parent, center, size)->GetNode()->template AddComponent<Text>();
        t->text = text;
        t->fontSize = fontSize;
        t->color = color;
        t->alignment = alignment;
        return t;
    }
    UiRenderer& Ui() { return this->engine->template GetSystem<UiRenderer>(); }
};

}  // namespace orrin::test

#pragma once
#include "Core/Application.h"
#include "Input/InputSystem.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {

// A 1080 x 1920 screen, so one UI unit of the root canvas is one pixel.
class UITest : public HeadlessTest {
protected:
    UITest() { Application::SetScreen(1080, 1920, 420); }

    Canvas* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        Node* n = MakeNode(name);
        n->AddComponent<RectTransform>();
        auto* c = n->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }
    // A rect whose anchored position is its centre in the parent's lower-left frame.
    RectTransform* Widget(const std::string& name, Node* parent, Vec2 center, Vec2 size) {
        Node* n = MakeNode(name, parent);
        auto* r = n->AddComponent<RectTransform>();
        r->SetAnchors(Vec2(0.0f), Vec2(0.0f));
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(center);
        return r;
    }
    Image* Panel(const std::string& name, Node* parent, Vec2 center, Vec2 size) {
        return Widget(name, parent, center, size)->GetNode()->AddComponent<Image>();
    }
    // A button that counts its clicks in `clicks[name]`-like storage the test owns.
    Button* MakeButton(const std::string& name, Node* parent, Vec2 center, Vec2 size, int* clicks) {
        Image* img = Panel(name, parent, center, size);
        auto* b = img->GetNode()->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    void Click(Vec2 p, int pointer = 0) {
        input().PushPointer(pointer, p.x, p.y, true);
        input().PushPointer(pointer, p.x, p.y, false);
        Frame();
    }
    InputSystem& input() { return InputSystem::Get(); }
};

}  // namespace orrin::test

#pragma once
#include <vector>

#include "Core/Math.h"
#include "Runtime/Engine.h"
#include "UI/PointerEventData.h"
#include "UI/Rect.h"
#include "UI/RectTransform.h"

namespace orrin {

class Canvas;
class Graphic;
struct PointerEvent;

// One graphic to draw, bottom first, with what the renderer needs beside the
// graphic itself: its final colour (canvas groups' alpha included) and the
// screen rect it is clipped to.
struct UIDrawItem {
    Graphic* graphic = nullptr;
    Vec3 corners[4];  // the rect in screen pixels: lower-left, upper-left, upper-right, lower-right
    Color color;
    bool clipped = false;
    Rect clip;
};

// The UI's server. In the input stage, after the input system latched the
// frame, it fits root canvases to the screen and routes every pointer change
// to the top-most raycast target under the pointer: down, up, click (up over
// the node that took the down) and drag (begin once the pointer moved
// pixelDragThreshold pixels, then drag, end). Canvases are searched from the
// highest sorting order down, each from its last-drawn graphic back; a canvas
// group that does not block raycasts lets the pointer through everything
// below it.
class EventSystem : public EngineSystem {
public:
    float pixelDragThreshold = 10.0f;

    EventSystem();

    void Input(float unscaledDt) override;
    int Order() const override { return -50; }

    // Routes one pointer change (the input stage does this for every change
    // of the frame).
    void Route(const PointerEvent& e);
    // The top-most graphic under a screen point that takes the pointer.
    Graphic* Raycast(Vec2 screen);
    // Every graphic to draw this frame, bottom first (canvases by sorting
    // order, then hierarchy order: later siblings on top). Reuses `out`.
    // Buttons tint their graphics on the way.
    void CollectDrawList(std::vector<UIDrawItem>& out);
    // The pointer's state between events, or null before its first event.
    const PointerEventData* Pointer(int id) const;

private:
    // What flows down a UI tree: the groups' effect, the mask, and the
    // parent's world transform and rect, so nothing is looked up twice.
    struct State {
        float alpha = 1;
        bool blocks = true;
        bool interactable = true;
        bool clipped = false;
        Rect clip;
        Mat4 world{1.0f};
        bool hasRect = false;
        Rect rect;
        // The node's own UI parts; null when it has no rect or several of a kind.
        const RectTransform::Parts* parts = nullptr;
    };
    static State Enter(const Node* node, const State& parent);
    static void Apply(const Component* c, State& s);
    Graphic* RaycastNode(const Node* node, const State& parent, Vec2 p);
    void DrawNode(const Node* node, const State& parent, std::vector<UIDrawItem>& out);
    static State Root(const Canvas* canvas);
    PointerEventData& Data(int id);

    std::vector<Canvas*> canvases_;
    std::vector<std::pair<int, PointerEventData>> pointers_;
};

}  // namespace orrin

#pragma once
#include <string_view>

#include "Core/Math.h"

// The immediate-mode drawing the developer panels use, behind a small
// interface: the window build hands in a Dear ImGui backed one, tests a
// recording one, and a headless run none at all. Rectangles are in screen
// pixels from the top-left corner: x, y, width, height.
class DebugGui {
public:
    struct Box {
        float x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Box&) const = default;
    };

    virtual ~DebugGui() = default;
    // Text aligned to the box's upper-left corner.
    virtual void Label(const Box& box, int fontSize, const orrin::Color& color, std::string_view text) = 0;
    virtual void SetButtonFontSize(int fontSize) = 0;
    // True in the pass where the button was pressed.
    virtual bool Button(const Box& box, std::string_view text) = 0;

    // The drawing the panels use this run, or null (nothing is drawn).
    static DebugGui* Current();
    static void SetCurrent(DebugGui* gui);
};

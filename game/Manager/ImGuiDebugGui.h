#pragma once
#include "Manager/DebugGui.h"

namespace orrin {
class Engine;
class WindowDriver;
}  // namespace orrin

// The developer panels drawn by the window's Dear ImGui pass. It holds no
// state of its own besides the button font size: each call goes to the pass
// of the running engine, and does nothing outside a GUI frame.
class ImGuiDebugGui final : public DebugGui {
public:
    void Label(const Box& box, int fontSize, const orrin::Color& color, std::string_view text) override;
    void SetButtonFontSize(int fontSize) override;
    bool Button(const Box& box, std::string_view text) override;

    // `--debug`: starts the pass on the window, makes this the panels'
    // drawing and, unless the scenes bring one, keeps a GameDebug with its
    // panel shown across scene loads. False (no panel) when the pass does not start.
    static bool Install(orrin::Engine& engine, orrin::WindowDriver& window);

private:
    int buttonFontSize_ = 24;
};

#pragma once
#include <memory>
#include <string_view>

#include "Core/Math.h"
#include "Render/RenderSystem.h"
#include "Runtime/Engine.h"

namespace orrin {

class WindowDriver;

// The immediate-mode pass for developer panels, drawn with Dear ImGui over
// the game and the UI. A frame of widgets opens at the end of the render
// stage, so every OnGui of the frame (which the engine runs right after it)
// draws into it; it is drawn at the next render stage. Events reach it through
// the window's filter: a press that lands on a panel widget, and the drag
// that follows, are kept from the game.
class ImGuiPass final : public EngineSystem, public GpuClient {
public:
    ImGuiPass();
    ~ImGuiPass() override;

    static ImGuiPass& Get();

    // Starts on the window's OpenGL context (the current one). False with one
    // error line when the window has no GPU context.
    bool Attach(WindowDriver& window);
    bool IsAttached() const;

    void Render() override;
    // Over the UI.
    int Order() const override { return 200; }
    void ReleaseGpu() override;

    // Whether widgets may be drawn now (between one render stage and the next).
    bool InFrame() const;

    // Screen pixels from the top-left corner, as the window shows them.
    // Text in a box, from its upper-left corner, clipped to the box.
    void Label(float x, float y, float width, float height, float fontSize, Color color,
               std::string_view text);
    // True in the frame the button was clicked.
    bool Button(float x, float y, float width, float height, float fontSize, std::string_view text);

    // Frames drawn so far (tests).
    int FramesDrawn() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orrin

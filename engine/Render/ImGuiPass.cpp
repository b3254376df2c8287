/*
 * Runs one Dear ImGui context on the window's OpenGL context, with frames that span two render
 * stages: Render draws the frame it opened last time and opens the next, which Label and Button
 * fill until Render runs again. Attach has to succeed first; until then Render returns at once,
 * Label draws nothing and Button answers false. Input comes in through the window's event filter,
 * whose answer says what the game does not get. Shutdown takes down the filter and the context,
 * after which Attach can start afresh.
 */
#include "Render/ImGuiPass.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Core/Log.h"
#include "Render/UiRenderer.h"
#include "Render/WindowDriver.h"

namespace orrin {

namespace {
// The panel font is baked once at this size and scaled per widget.
constexpr float kFontPixels = 48.0f;

// Clamping first keeps colours brighter than 1 from spilling into the neighbouring byte when
// packed. The added half rounds to nearest: 0.5 becomes 128.
ImU32 ToImColor(const Color& c) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}
}  // namespace

struct ImGuiPass::Impl {
    ImGuiContext* context = nullptr;
    WindowDriver* window = nullptr;
    int filter = 0;
    bool frameOpen = false;
    bool capturing = false;  // a press that began on a widget, until its release
    int buttonIndex = 0;
    int framesDrawn = 0;
    ImFont* font = nullptr;

    // Dear ImGui works on one global current context, so each entry point selects this one before
    // any other ImGui call.
    void MakeCurrent() const { ImGui::SetCurrentContext(context); }

    // Screen pixels to ImGui's units (window points).
    ImVec2 Scale() const {
        // With a framebuffer scale of 2 this gives 0.5, so pixel 100 becomes point 50. An axis
        // reporting zero or less counts as 1 and avoids a division by zero.
        const ImVec2 s = ImGui::GetIO().DisplayFramebufferScale;
        return ImVec2(s.x > 0 ? 1.0f / s.x : 1.0f, s.y > 0 ? 1.0f / s.y : 1.0f);
    }

    // Dear ImGui sees each event, even those the game gets too, so its pointer and key state stay
    // right. WantCaptureMouse goes by the widgets of the frames before, and is therefore asked
    // only at the press; capturing then carries the answer through the drag. A press on a button
    // followed by a release far outside it is taken whole, while a drag begun in the game stays
    // the game's when it crosses a button.
    bool OnEvent(const SDL_Event& e) {
        if (!context) return false;
        MakeCurrent();
        ImGui_ImplSDL2_ProcessEvent(&e);
        const ImGuiIO& io = ImGui::GetIO();
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (io.WantCaptureMouse) capturing = true;
                return capturing;
            case SDL_MOUSEBUTTONUP: {
                const bool taken = capturing;
                capturing = false;
                return taken;
            }
            case SDL_MOUSEMOTION:
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                return capturing;
            case SDL_MOUSEWHEEL:
                return io.WantCaptureMouse;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_TEXTINPUT:
                return io.WantCaptureKeyboard;
            default:
                return false;
        }
    }

    // May run twice, from ReleaseGpu and again from the destructor: the second call finds no
    // filter and no context. The OpenGL context must still be current, as the renderer half
    // deletes its OpenGL objects here. Both halves keep their state in the ImGui context, so they
    // go before it does. Widgets of an open frame are dropped undrawn.
    void Shutdown() {
        if (window && filter) window->RemoveEventFilter(filter);
        window = nullptr;
        filter = 0;
        if (!context) return;
        MakeCurrent();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context);
        context = nullptr;
        font = nullptr;
        frameOpen = false;
        capturing = false;
    }
};

ImGuiPass::ImGuiPass() : impl_(std::make_unique<Impl>()) {
    if (Engine* e = Engine::Current()) e->GetSystem<RenderSystem>().AddGpuClient(this);
}

ImGuiPass::~ImGuiPass() {
    impl_->Shutdown();
}

ImGuiPass& ImGuiPass::Get() {
    return Engine::Get().GetSystem<ImGuiPass>();
}

// A second call answers true and keeps the first window, whichever one is passed.
bool ImGuiPass::Attach(WindowDriver& window) {
    Impl& d = *impl_;
    if (d.context) return true;
    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext glContext = SDL_GL_GetCurrentContext();
    Engine* engine = Engine::Current();
    RenderSystem* rs = engine ? engine->FindSystem<RenderSystem>() : nullptr;
    if (!window.IsOpen() || !sdlWindow || !glContext || !rs || !rs->IsGpu()) {
        Log::Error("Debug panel: no window with an OpenGL context to draw in");
        return false;
    }
    IMGUI_CHECKVERSION();
    d.context = ImGui::CreateContext();
    d.MakeCurrent();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // panels are placed by code each frame; nothing to remember
    io.LogFilename = nullptr;
    for (const std::string& path : UiRenderer::DefaultSettings().regularFonts) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        d.font = io.Fonts->AddFontFromFileTTF(path.c_str(), kFontPixels);
        // Stopping at the first font that loads leaves one font in the atlas, which makes it the
        // default that Button's text uses as well.
        if (d.font) break;
    }
    if (!d.font) {
        Log::Warning("Debug panel: no UI font found; using Dear ImGui's own");
        ImFontConfig config;
        config.SizePixels = kFontPixels;
        d.font = io.Fonts->AddFontDefault(&config);
    }
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.FrameRounding = 10;
    style.WindowBorderSize = 0;
    style.Colors[ImGuiCol_Button] = ImVec4(0.10f, 0.16f, 0.24f, 0.80f);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.16f, 0.30f, 0.46f, 0.90f);
    style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.95f, 0.45f, 0.15f, 1.00f);
    if (!ImGui_ImplSDL2_InitForOpenGL(sdlWindow, glContext) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        Log::Error("Debug panel: Dear ImGui does not start on this window");
        ImGui::DestroyContext(d.context);
        d.context = nullptr;
        return false;
    }
    d.window = &window;
    // The filter holds a bare pointer to this pass, so Shutdown has to remove it before the pass
    // goes away. The window must outlive the attachment for the same reason.
    d.filter = window.AddEventFilter([this](const SDL_Event& e) { return impl_->OnEvent(e); });
    return true;
}

bool ImGuiPass::IsAttached() const {
    return impl_->context != nullptr;
}
bool ImGuiPass::InFrame() const {
    return impl_->context && impl_->frameOpen;
}
int ImGuiPass::FramesDrawn() const {
    return impl_->framesDrawn;
}

void ImGuiPass::ReleaseGpu() {
    impl_->Shutdown();
}

// The first call after Attach has nothing to draw and only opens a frame, so three calls draw two
// frames.
void ImGuiPass::Render() {
    Impl& d = *impl_;
    if (!d.context) return;
    d.MakeCurrent();
    if (d.frameOpen) {
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        d.frameOpen = false;
        ++d.framesDrawn;
    }
    // The two halves go first: they supply the display size, the time and the input that
    // ImGui::NewFrame reads.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    d.frameOpen = true;
    // Counting from zero again gives the same button the same window name each frame. Dear ImGui
    // recognises a widget by that name between press and release, so buttons should be asked for
    // in a steady order.
    d.buttonIndex = 0;
}

void ImGuiPass::Label(float x, float y, float width, float height, float fontSize, Color color,
                      std::string_view text) {
    Impl& d = *impl_;
    if (!InFrame() || fontSize <= 0) return;
    d.MakeCurrent();
    const ImVec2 k = d.Scale();
    const ImVec2 min(x * k.x, y * k.y), max((x + width) * k.x, (y + height) * k.y);
    const ImVec4 clip(min.x, min.y, max.x, max.y);
    // The end pointer is passed because a string_view need not end in a zero. A wrap width of 0
    // keeps the text on its line, and the box cuts off what sticks out.
    ImGui::GetForegroundDrawList()->AddText(d.font, fontSize * k.y, min, ToImColor(color), text.data(),
                                            text.data() + text.size(), 0.0f, &clip);
}

bool ImGuiPass::Button(float x, float y, float width, float height, float fontSize, std::string_view text) {
    Impl& d = *impl_;
    if (!InFrame()) return false;
    d.MakeCurrent();
    const ImVec2 k = d.Scale();
    // Each button is a window of its own, just its size: the pointer is the
    // panel's only over the buttons, everywhere else it stays the game's.
    char name[32];
    std::snprintf(name, sizeof name, "##debug-button-%d", d.buttonIndex++);
    char label[128];
    // Button wants a zero-terminated string, so the text is copied, cut to 127 bytes when longer.
    const size_t n = std::min(text.size(), sizeof label - 1);
    std::memcpy(label, text.data(), n);
    label[n] = '\0';
    ImGui::SetNextWindowPos(ImVec2(x * k.x, y * k.y));
    ImGui::SetNextWindowSize(ImVec2(width * k.x, height * k.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // The default minimum window size would make a small button's window larger than the button
    // and take clicks meant for the game around it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing;
    bool pressed = false;
    if (ImGui::Begin(name, nullptr, flags)) {
        ImGui::SetWindowFontScale(fontSize > 0 ? fontSize / kFontPixels : 1.0f);
        pressed = ImGui::Button(label, ImVec2(width * k.x, height * k.y));
    }
    // End is due even when Begin returns false, and the two style values pushed above must come
    // off again.
    ImGui::End();
    ImGui::PopStyleVar(2);
    return pressed;
}

}  // namespace orrin

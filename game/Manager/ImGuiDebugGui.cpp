/*
 * Forwards the debug panel's drawing calls to the ImGui pass of the running engine, looked up anew
 * on each call so no pointer outlives an engine.
 */
#include "Manager/ImGuiDebugGui.h"

#include "Core/Node.h"
#include "Core/World.h"
#include "Manager/GameDebug.h"
#include "Render/ImGuiPass.h"
#include "Render/WindowDriver.h"
#include "Runtime/Engine.h"
#include "Scene/SceneManager.h"

namespace {

orrin::ImGuiPass* Pass() {
    orrin::Engine* engine = orrin::Engine::Current();
    orrin::ImGuiPass* pass = engine ? engine->FindSystem<orrin::ImGuiPass>() : nullptr;
    // A pass that is not inside a frame counts as none, which turns labels into no-ops and buttons
    // into "not pressed".
    return pass && pass->InFrame() ? pass : nullptr;
}

}  // namespace

void ImGuiDebugGui::Label(const Box& box, int fontSize, const orrin::Color& color, std::string_view text) {
    if (orrin::ImGuiPass* pass = Pass())
        pass->Label(box.x, box.y, box.width, box.height, static_cast<float>(fontSize), color, text);
}

void ImGuiDebugGui::SetButtonFontSize(int fontSize) {
    buttonFontSize_ = fontSize;
}

bool ImGuiDebugGui::Button(const Box& box, std::string_view text) {
    orrin::ImGuiPass* pass = Pass();
    return pass &&
           pass->Button(box.x, box.y, box.width, box.height, static_cast<float>(buttonFontSize_), text);
}

bool ImGuiDebugGui::Install(orrin::Engine& engine, orrin::WindowDriver& window) {
    // Returning here leaves the current DebugGui as it was.
    if (!engine.GetSystem<orrin::ImGuiPass>().Attach(window)) return false;
    // Static, because DebugGui keeps a pointer to it after Install returns.
    static ImGuiDebugGui gui;
    DebugGui::SetCurrent(&gui);
    if (!engine.GetWorld().FindFirstObjectOf<GameDebug>()) {
        orrin::Node* node = orrin::Node::Create("GameDebug");
        // The panel is off by default and would draw nothing.
        node->AddComponent<GameDebug>()->debug = true;
        engine.Scenes().MarkPersistent(node);
    }
    return true;
}

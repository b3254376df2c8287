/*
 * Reads the command's options, runs one or two capture scenes and turns the results into an exit
 * code. Each scene gets an engine and a window of its own, and frames are run until its
 * CaptureSkin reports Done or a limit is reached. The data path is shared by the whole process: it
 * points at the output root only while those frames run, and is put back before another scene
 * loads. The arena scene runs only if the skin scene returned 0.
 */
#include "UI/Shop/CaptureSkinsCommand.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Core/Application.h"
#include "Core/World.h"
#include "Render/WindowDriver.h"
#include "Runtime/Engine.h"
#include "Scene/SceneManager.h"
#include "UI/Shop/CaptureSkin.h"

using namespace orrin;

namespace {

// Runs one capture scene to its end. The pictures go below `root` (the
// resources folder unless --out named another).
int CaptureScene(const std::string& scene, const std::string& root, std::FILE* out, std::FILE* err) {
    Engine engine;
    WindowDriver window;
    WindowDriver::Options options;
    options.title = "Firefighter: capture";
    options.width = 512;
    options.height = 512;
    options.resizable = false;
    options.vsync = false;
    if (!window.Open(engine, options)) {
        std::fprintf(err, "firefighter: --capture-skins needs a display with OpenGL 3.3\n");
        return 1;
    }
    engine.Scenes().Load(scene);
    window.RunFrame();
    CaptureSkin* tool = World::Get().FindFirstObjectOf<CaptureSkin>();
    if (!tool) {
        std::fprintf(err, "firefighter: scene %s has no CaptureSkin\n", scene.c_str());
        window.Close();
        return 1;
    }
    // Taken before the capture frames run, so the number of pictures written can be held against
    // it at the end.
    const int expected = tool->GetNode()->ChildCount();
    const std::string resources = Application::DataPath();
    // Everything the scene draws is loaded by now; only the writes move.
    Application::SetDataPath(root);
    // A second per picture and a frame either side; a generous cap besides.
    const int64_t cap = static_cast<int64_t>(expected + 2) * 600;
    // Three children give a cap of (3 + 2) * 600 = 3000 frames. The body is empty because RunFrame
    // does the work inside the condition; it comes last, so no further frame runs once the tool is
    // done.
    for (int64_t i = 0; i < cap && !tool->Done() && window.RunFrame(); ++i) {
    }
    Application::SetDataPath(resources);
    // Copied out while the scene still stands; the tool is not touched after RunQuit and Close.
    const int written = tool->Written();
    const bool done = tool->Done();
    for (int i = 0; i < tool->GetNode()->ChildCount(); ++i)
        std::fprintf(out, "%s/%s/%s.png\n", root.c_str(), tool->savePath.c_str(),
                     tool->GetNode()->GetChild(i)->GetName().c_str());
    std::fflush(out);
    engine.RunQuit();
    window.Close();
    if (!done || written != expected) {
        std::fprintf(err, "firefighter: %s wrote %d of %d pictures\n", scene.c_str(), written, expected);
        return 1;
    }
    return 0;
}

}  // namespace

int RunCaptureSkinsCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    bool arenas = false;
    std::string root = Application::DataPath();
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--arenas") {
            arenas = true;
        } else if (args[i] == "--out" && i + 1 < args.size()) {
            // The increment consumes the directory, so it is not read as an option itself. An
            // --out with nothing after it fails the condition above and ends in the usage line
            // with code 2.
            root = args[++i];
            std::error_code ec;
            std::filesystem::create_directories(root, ec);
        } else {
            std::fprintf(err, "usage: firefighter --capture-skins [--arenas] [--out DIR]\n");
            return 2;
        }
    }
    Application::SetHeadless(false);
    int rc = CaptureScene("CaptureSkins", root, out, err);
    if (rc == 0 && arenas) rc = CaptureScene("CaptureArenas", root, out, err);
    return rc;
}

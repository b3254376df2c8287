/*
 * Renders a camera once into an off-screen texture and saves it as a PNG named after the screen
 * size and local time. TakeScreenShot borrows the camera's target for that one render and gives it
 * back before writing the file. A missing camera, a missing engine or a failed write each return
 * false.
 */
#include "Manager/ScreenShot.h"

#include <filesystem>
#include <memory>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Manager/WallClock.h"
#include "Render/Camera.h"
#include "Render/RenderSystem.h"
#include "Render/RenderTexture.h"

namespace {
// The folder above the resources folder.
std::string ParentOfDataFolder() {
    std::filesystem::path data(orrin::Application::DataPath());
    // The parent of "game/data/" is merely "game/data", so the separator is dropped first and the
    // next step reaches "game". A bare "data" has an empty parent, which becomes ".".
    if (!data.empty() && !data.has_filename()) data = data.parent_path();  // a trailing separator
    std::filesystem::path parent = data.parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}
}  // namespace

std::string ScreenShot::ScreenShotName(int width, int height, const std::tm& localTime) {
    char stamp[32];
    // Hyphens stand where a time normally has colons, which Windows does not accept in file names.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &localTime);
    return ParentOfDataFolder() + "/Screenshots/screen_" + std::to_string(width) + "x" +
           std::to_string(height) + "_" + stamp + ".png";
}

std::string ScreenShot::ScreenShotName(int width, int height) {
    return ScreenShotName(width, height, WallClock::LocalNow());
}

bool ScreenShot::TakeScreenShot() {
    // The static reference outlasts scenes, so it is looked up again once the camera it held has
    // been destroyed.
    if (!Camera) Camera.Reset(orrin::Camera::Main());
    orrin::Camera* camera = Camera.Get();
    if (!camera) {
        orrin::Log::Error("No camera to take a screenshot with");
        return false;
    }
    orrin::Engine* engine = orrin::Engine::Current();
    if (!engine) return false;
    const int width = orrin::Application::ScreenWidth();
    const int height = orrin::Application::ScreenHeight();
    auto target = std::make_shared<orrin::RenderTexture>(width, height, 24, "ScreenShot");
    std::shared_ptr<orrin::RenderTexture> previous = camera->targetTexture;
    camera->targetTexture = target;
    orrin::RenderSystem& renderer = engine->GetSystem<orrin::RenderSystem>();
    renderer.RenderCamera(*camera);
    // The local shared pointer keeps the texture alive for the capture after the camera lets go of
    // it.
    camera->targetTexture = previous;
    const std::string path = ScreenShotName(width, height);
    if (!renderer.CaptureToPng(path, target.get())) return false;
    orrin::Log::Error("Took screenshot to: " + path);
    return true;
}

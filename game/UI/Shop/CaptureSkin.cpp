/*
 * Steps through the child nodes in a routine begun at start, and saves the camera's picture of
 * each as a PNG. Each turn shows one child, waits, captures it and hides it again before the next.
 * A failed capture is logged or simply not counted and the routine goes on, so done_ tells that
 * the run has ended and written_ how many files came out of it.
 */
#include "UI/Shop/CaptureSkin.h"

#include <filesystem>
#include <system_error>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Render/Bitmap.h"
#include "Render/Camera.h"
#include "Render/RenderSystem.h"

using namespace orrin;

void CaptureSkin::Describe(TypeBuilder<CaptureSkin>& b) {
    b.Field("savePath", &CaptureSkin::savePath);
    b.Field("cam", &CaptureSkin::cam);
}

void CaptureSkin::OnStart() {
    StartRoutine(AutoCapture());
}

Routine CaptureSkin::AutoCapture() {
    Node* node = GetNode();
    // Hidden up front, so the first picture does not hold the other children as well.
    for (int i = 0; i < node->ChildCount(); ++i) node->GetChild(i)->SetActive(false);
    for (int i = 0; i < node->ChildCount(); ++i) {
        node->GetChild(i)->SetActive(true);
        co_await WaitEndOfFrame{};
        co_await WaitSeconds{1.0f};
        // The count is checked again because children may have gone during the waits, and the
        // index could then lie past the end.
        if (i < node->ChildCount()) Capture(node->GetChild(i)->GetName());
        if (i < node->ChildCount()) node->GetChild(i)->SetActive(false);
        co_await WaitEndOfFrame{};
    }
    done_ = true;
}

void CaptureSkin::Capture(const std::string& name) {
    Camera* camera = cam.Get();
    if (!camera || !camera->targetTexture) {
        Log::Error("CaptureSkin: the camera draws into no render texture; '" + name + "' is not captured",
                   this);
        return;
    }
    // Drawn now, so the picture holds this child whether or not the frame
    // renders (headless runs draw nothing by themselves).
    camera->Render();
    Bitmap picture;
    if (!RenderSystem::Get().ReadPixels(camera->targetTexture.get(), picture) || picture.IsEmpty()) {
        Log::Error("CaptureSkin: the camera's texture could not be read back; '" + name + "' is not captured",
                   this);
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(Application::DataPath()) / savePath;
    std::error_code ec;
    // With the error code passed in, a failure here does not throw; written_ grows only if SavePng
    // then succeeds.
    std::filesystem::create_directories(folder, ec);
    const std::string file = Application::DataPath() + "/" + savePath + "/" + name + ".png";
    if (picture.SavePng(file)) {
        ++written_;
        Log::Info("CaptureSkin: wrote " + file, this);
    }
}

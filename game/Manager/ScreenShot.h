#pragma once
#include <ctime>
#include <string>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class Camera;
}

// Developer tool: renders the main camera into a PNG file next to the
// resources folder, in Screenshots/ (which must exist already).
class ScreenShot : public orrin::Behaviour {
public:
    static inline orrin::Ref<orrin::Camera> Camera;  // found on first use

    // "<resources folder>/../Screenshots/screen_<w>x<h>_<yyyy-MM-dd_HH-mm-ss>.png", local time now.
    static std::string ScreenShotName(int width, int height);
    static std::string ScreenShotName(int width, int height, const std::tm& localTime);
    // True when the file was written.
    static bool TakeScreenShot();

    const char* TypeName() const override { return "ScreenShot"; }
    static void Describe(orrin::TypeBuilder<ScreenShot>&) {}
};

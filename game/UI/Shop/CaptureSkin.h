#pragma once
#include <string>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/Routine.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class Camera;
}

// A content tool for the skin pictures: shows the children of its node one
// at a time, captures the camera's off-screen picture of each and writes it
// as <resources>/<savePath>/<child's name>.png. Children named after the
// skin ids give the files the catalogue looks up.
class CaptureSkin : public orrin::Behaviour {
public:
    std::string savePath;           // below the resources folder
    orrin::Ref<orrin::Camera> cam;  // must draw into a render texture

    // Pictures written so far, and whether the routine has run through.
    int Written() const { return written_; }
    bool Done() const { return done_; }

    void OnStart() override;

    const char* TypeName() const override { return "CaptureSkin"; }
    static void Describe(orrin::TypeBuilder<CaptureSkin>& b);

private:
    orrin::Routine AutoCapture();
    void Capture(const std::string& name);

    int written_ = 0;
    bool done_ = false;
};

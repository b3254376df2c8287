#pragma once
// Game screens drawn by OpenGL in a portrait window on a private Xvfb: the
// game's types registered, a plain sky and lawn behind the HUD parts as a
// level would have, and questions about what a part paints.
#include <set>
#include <string>

#include "GameTypes.h"
#include "Render/Light.h"
#include "engine/Render/GlTestScene.h"

namespace orrin::test {

class HudShotTest : public GlTest {
protected:
    HudShotTest() { RegisterAllTypes(TypeRegistry::Global()); }

    void Backdrop() {
        Node* camNode = MakeNode("Main Camera");
        camNode->SetPosition({0, 8, -12});
        camNode->LookAt({0, 0, 0});
        Camera* cam = camNode->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color{0.62f, 0.80f, 0.94f, 1};
        Node* sun = MakeNode("Sun");
        sun->SetEulerAngles({50, -30, 0});
        sun->AddComponent<Light>();
        Shape("Ground", PrimitiveType::Plane, {0, 0, 0}, {3, 1, 3}, Colour({0.48f, 0.76f, 0.42f, 1}));
    }
    // Frames of no time keep every animation where it is, so two pictures
    // differ only by what the test changed. Written to render-shots/<name>.png.
    Bitmap Shot(const std::string& name) {
        Frame(0.0f);
        const std::string path = ShotPath(name);
        EXPECT_TRUE(RenderSystem::Get().CaptureToPng(path));
        auto shot = Bitmap::Load(path);
        EXPECT_TRUE(shot.has_value());
        return shot ? *shot : Bitmap();
    }
    // Distinct colours among a sample of the pixels: a blank or flat picture has few.
    static size_t Colours(const Bitmap& b) {
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 2 < b.rgba.size(); i += 4 * 37)
            colours.insert(b.rgba[i] << 16 | b.rgba[i + 1] << 8 | b.rgba[i + 2]);
        return colours.size();
    }
    static int Changed(const Bitmap& a, const Bitmap& b) {
        int n = 0;
        for (size_t i = 0; i + 2 < a.rgba.size() && i + 2 < b.rgba.size(); i += 4)
            n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
        return n;
    }
    // How much of the picture `part` paints: the pixels that change when it goes.
    int Share(Node* part, const Bitmap& with) {
        part->SetActive(false);
        Frame(0.0f);
        Bitmap without;
        EXPECT_TRUE(RenderSystem::Get().ReadPixels(nullptr, without));
        part->SetActive(true);
        Frame(0.0f);
        return Changed(with, without);
    }
    // The renderer draws canvases once the UI pass is in; until then the
    // panels are pictured without their widgets and the UI checks wait.
    bool UiDrawn(Node* canvas, const Bitmap& with) { return Share(canvas, with) > 0; }
    int Pixels() const { return options.width * options.height; }
};

}  // namespace orrin::test

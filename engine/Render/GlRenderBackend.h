#pragma once
#include <memory>
#include <string>

#include "Render/RenderBackend.h"

namespace orrin {

// Draws with OpenGL 3.3 core. The frame goes into an off-screen screen
// target that Present copies to the window, so the last picture can be read
// back at any time (captures, end-to-end screenshots); or, when asked, straight
// into the window, which saves the copy. Per view: the sun's
// shadow map, the depth pre-pass when the camera asks for a depth texture,
// the clear or sky, opaque items, then see-through ones.
class GlRenderBackend final : public RenderBackend {
public:
    GlRenderBackend();
    ~GlRenderBackend() override;

    // Needs a current OpenGL 3.3 core context. False with one error line when
    // there is none, it is older, or the built-in shaders do not build.
    bool Initialise();

    const char* Name() const override { return "OpenGL"; }
    bool IsGpu() const override { return true; }
    void BeginFrame(int screenWidth, int screenHeight) override;
    void DrawView(const ViewPacket& view) override;
    void ClearScreen(Color color) override;
    void EndFrame() override;
    void SetAntiAliasing(int samples) override;
    void SetResolutionScale(float scale) override;
    void Present(int windowWidth, int windowHeight) override;
    void SetDrawToWindow(bool on) override;
    bool ReadPixels(const RenderTexture* target, Bitmap& out) override;
    int BufferAllocations() const override;
    int ProgramsBuilt() const override;
    int LooksWarmed() const override;
    void SetPassTiming(bool on) override;
    void BeginPass(RenderPass pass) override;
    void EndPass() override;
    bool TakePassTimes(PassTimes& out) override;

    // Compiles and links a shader program; 0 and one error line naming
    // `name` when a stage does not compile or the program does not link.
    unsigned int BuildProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
    // The OpenGL texture `texture` draws from, uploaded (or, for a render
    // target, made) first when needed; 0 for a render target that cannot be
    // drawn into. The back end owns it.
    unsigned int TextureName(const Texture& texture);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orrin

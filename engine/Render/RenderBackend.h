#pragma once
#include <span>

#include "Core/Math.h"
#include "Render/Bitmap.h"
#include "Render/Camera.h"
#include "Render/Material.h"
#include "Render/Mesh.h"
#include "Render/RenderSettings.h"
#include "Render/RenderTexture.h"

namespace orrin {

// One thing to draw in a view, already culled and sorted by the render system.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model{1.0f};
    float depth = 0;  // of the bounds' centre along the camera's forward axis
    bool receiveShadows = true;
    bool particle = false;  // unlit; a soft spot when the material has no texture
    uint64_t serial = 0;    // registration order, to keep equal depths in a stable order
    // A skinned mesh's joint matrices, three rows (of a 4 x 4 matrix) each,
    // model space of the mesh; null for meshes that are not skinned.
    const Vec4* jointRows = nullptr;
    int jointCount = 0;
};
// The most joint matrices a skinned draw takes.
inline constexpr int kMaxSkinJoints = 64;

struct DirectionalLight {
    Vec3 direction{0, -1, 0};  // where the light travels, unit length
    Color color{1, 1, 1, 1};   // times the intensity
};

struct ShadowSetup {
    bool enabled = false;
    bool soft = true;
    Mat4 viewProjection{1.0f};  // world to the light's clip space
    float strength = 1;
    float bias = 0;
    float normalBias = 0;
    int resolution = 2048;
    // Which camera the map is for (0: none), and whether the map last drawn
    // for it with this very matrix may be read again instead of drawn.
    uint64_t key = 0;
    bool keep = false;
};

// Everything a back end needs to draw one camera.
struct ViewPacket {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Mat4 viewProjection{1.0f};
    Vec3 position{0.0f};
    Vec3 forward{0, 0, 1};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    float nearClip = 0.3f;
    float farClip = 1000;
    float tanHalfFovY = 0.577f;  // perspective
    float orthographicSize = 5;  // orthographic: half height
    float aspect = 1;
    bool orthographic = false;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background{0, 0, 0, 0};
    const RenderTexture* target = nullptr;  // null: the screen
    int width = 1;
    int height = 1;
    bool depthTexture = false;
    const RenderSettings* settings = nullptr;
    std::span<const DrawItem> opaque;       // front to back
    std::span<const DrawItem> transparent;  // back to front
    std::span<const DrawItem> casters;      // for the shadow map
    std::span<const DirectionalLight> lights;
    ShadowSetup shadow;
    // Looks the view may show later (renderers out of view or switched off,
    // effects not started yet): a back end that builds its programs on first
    // use builds theirs now, drawn where the view's own clear and sky cover
    // them again, so playing frames build none. A stand-in mesh each.
    std::span<const DrawItem> warmUp;
};

// Stretches of a frame's drawing that the benchmark times one by one.
enum class RenderPass {
    Shadow,        // the sun's shadow map
    DepthPrepass,  // the depth texture some cameras ask for
    Opaque,
    Sky,
    Transparent,  // see-through items and particles
    Stretch,      // a reduced-resolution picture over the screen
    Ui,
    Resolve,  // multisampled picture into the readable one
    Present,  // the screen target into the window
};
inline constexpr int kRenderPassCount = 9;
const char* RenderPassName(RenderPass pass);

// Milliseconds each pass took in one frame, summed over the views.
struct PassTimes {
    double ms[kRenderPassCount] = {};
};

// The drawing half of the render system. The system decides what is seen;
// a back end turns views into pixels (or, headless, into nothing).
class RenderBackend {
public:
    RenderBackend();
    virtual ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    virtual const char* Name() const = 0;
    virtual bool IsGpu() const = 0;
    // Samples per screen pixel from the next frame on (0 or 1: none, -1: the back end's choice).
    virtual void SetAntiAliasing(int /*samples*/) {}
    // Share of the screen's width and height that views drawn to the screen
    // use from the next frame on (1: all of it); the smaller picture is
    // stretched over the screen when the cameras are done, before the UI.
    virtual void SetResolutionScale(float /*scale*/) {}
    // Start of a frame drawn to a screen of this many pixels.
    virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
    virtual void DrawView(const ViewPacket& view) = 0;
    // When no camera draws to the screen.
    virtual void ClearScreen(Color color) = 0;
    // After the cameras: the screen target stays bound with a full-screen
    // viewport, so UI drawn next lands on top of the 3D picture.
    virtual void EndFrame() {}
    // Copies the picture to the window's back buffer, before the swap.
    virtual void Present(int /*windowWidth*/, int /*windowHeight*/) {}
    // From the next frame on, the screen's picture is drawn straight into
    // the window's back buffer, and Present has nothing to copy. The screen
    // then reads back from that buffer, which holds the picture only until
    // the swap: a frame that must be captured after it is shown is drawn
    // with this off (the default).
    virtual void SetDrawToWindow(bool /*on*/) {}
    // Pixels of a target, or of the screen (null), top row first.
    virtual bool ReadPixels(const RenderTexture* target, Bitmap& out) = 0;
    // GPU buffer stores created so far (meshes), to prove rebuilt meshes reuse theirs.
    virtual int BufferAllocations() const { return 0; }
    // Variants of the standard shader built so far, and looks drawn ahead (ViewPacket::warmUp).
    virtual int ProgramsBuilt() const { return 0; }
    virtual int LooksWarmed() const { return 0; }

    // Time the passes of every frame from now on (a little cost per pass).
    virtual void SetPassTiming(bool /*on*/) {}
    // Brackets one pass; nested or unmatched calls are ignored.
    virtual void BeginPass(RenderPass /*pass*/) {}
    virtual void EndPass() {}
    // The times of the newest frame whose results arrived since the last
    // call (a few frames late, so reading them never stalls); false when none.
    virtual bool TakePassTimes(PassTimes& /*out*/) { return false; }

    // Unique per back end, so resources made by another one are replaced.
    int Id() const { return id_; }

private:
    int id_;
};

}  // namespace orrin

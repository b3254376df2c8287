#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Render/RenderBackend.h"
#include "Render/RenderSettings.h"
#include "Runtime/Engine.h"

namespace orrin {

class BillboardRenderer;
class Camera;
class Light;
class MeshRenderer;
class PartsRenderer;
class RenderSystem;

// Drawing that shares the screen target with the render system and keeps GPU
// objects of its own (the UI, the debug panel). It is told to let them go
// before the back end changes, while the old context is still current.
class GpuClient {
public:
    virtual void ReleaseGpu() = 0;

protected:
    GpuClient() = default;
    ~GpuClient();  // leaves the render system it joined, if that is still there
    GpuClient(const GpuClient&) = delete;
    GpuClient& operator=(const GpuClient&) = delete;

private:
    friend class RenderSystem;
    RenderSystem* joined_ = nullptr;
};

// The rendering server. Components register while enabled; each frame's
// render stage draws every camera: culling by layer and view, sorting
// (opaque front to back, see-through back to front), the shadow-casting sun.
// It starts with the null back end; the window driver switches it to OpenGL
// once it has a context.
class RenderSystem final : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    // The current engine's render system (made on first use).
    static RenderSystem& Get();

    void Render() override;
    void Shutdown() override;

    // Needs a current OpenGL 3.3 core context. False, with one error line,
    // when the context is unfit; the null back end then stays.
    bool UseOpenGL();
    // Drops the GPU back end (before its context goes).
    void UseNull();
    RenderBackend& Backend() { return *backend_; }
    bool IsGpu() const { return backend_->IsGpu(); }

    RenderSettings& Settings() { return settings_; }

    // Drawing beside the render system: told before every change of back end.
    void AddGpuClient(GpuClient* client);
    void RemoveGpuClient(GpuClient* client);

    // Draws one camera now into its target, outside the frame.
    void RenderCamera(Camera& camera);
    // Pixels of `target`, or (null) of the last picture drawn to the screen, top row first.
    bool ReadPixels(const RenderTexture* target, Bitmap& out);
    // Writes those pixels as a PNG file; false and one error line when it cannot.
    bool CaptureToPng(const std::string& path, const RenderTexture* target = nullptr);
    // Copies the screen picture to the window; the window driver swaps after it.
    void Present(int windowWidth, int windowHeight);

    struct FrameStats {
        int cameras = 0;
        int drawn = 0;         // draw items over all views
        int culled = 0;        // renderers outside a view
        int casters = 0;       // shadow casters over all views
        int triangles = 0;
        int billboards = 0;    // particles drawn
    };
    // Of the last Render().
    const FrameStats& Stats() const { return stats_; }

    // Registration, for the components.
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(BillboardRenderer* b);
    void Remove(BillboardRenderer* b);
    void Add(PartsRenderer* p);
    void Remove(PartsRenderer* p);
    const std::vector<Camera*>& Cameras() const { return cameras_; }

    // The light-space box that holds the shadows seen by a camera: a sphere
    // around the view slice up to `shadowDistance`, snapped to shadow-map
    // texels so shadows do not crawl as the camera moves.
    static Mat4 ShadowMatrix(const ViewPacket& view, const Vec3& lightDirection, float shadowDistance,
                             int resolution);

private:
    void ReleaseClients();
    template <class T>
    static void AddSlot(std::vector<T*>& list, T* item, uint64_t serial);
    template <class T>
    static void RemoveSlot(std::vector<T*>& list, T* item);
    void BuildView(Camera& camera, ViewPacket& view);
    void KeepShadow(Camera& camera, ViewPacket& view, const Vec3& lightDirection, int redrawFrames);
    void AddParts(Camera& camera, const ViewPacket& view, const std::array<Vec4, 6>& planes);
    void DrawCamera(Camera& camera);
    void GatherWarmUp();

    RenderSettings settings_;
    std::unique_ptr<RenderBackend> backend_;
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<BillboardRenderer*> billboards_;
    std::vector<PartsRenderer*> partsRenderers_;
    std::vector<GpuClient*> clients_;
    uint64_t nextSerial_ = 1;
    // Per-view scratch, kept between frames.
    std::vector<Camera*> sortedCameras_;
    std::vector<DrawItem> opaque_, transparent_, casters_;
    std::vector<DirectionalLight> viewLights_;
    FrameStats stats_;
    // Looks of the loaded scenes, switched off or not, handed to the screen's
    // view a few a frame from the second frame on (the first is shown without
    // waiting for them), again after a scene's worth of renderers came in.
    struct WarmLook {
        std::shared_ptr<const Material> material;
        bool particle = false;
        bool receiveShadows = true;
    };
    static constexpr int kWarmLooksPerFrame = 3;
    static constexpr uint64_t kWarmSceneRenderers = 32;
    std::vector<WarmLook> warmLooks_;
    bool warmHanded_ = false;
    std::vector<DrawItem> warmItems_;
    size_t warmNext_ = 0;
    uint64_t warmSerial_ = 0;  // nextSerial_ at the last gathering
    int64_t frame_ = 0, warmFrame_ = 0;
};

}  // namespace orrin

#pragma once
#include <memory>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Render/RenderFields.h"
#include "Render/RenderTexture.h"

namespace orrin {

enum class CameraClearFlags {
    Skybox = 1,      // the sky gradient of the render settings
    SolidColor = 2,  // backgroundColor
    Depth = 3,       // keep the colour, clear the depth (overlays)
    Nothing = 4,
};
enum class DepthTextureMode { None = 0, Depth = 1 };

// A ray from a camera into the world; `direction` is unit length.
struct CameraRay {
    Vec3 origin{0.0f};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Looks along its node's +z with +y up and draws everything on its culling
// mask into its target (the screen when it has none). Cameras draw in order
// of `depth`, lower first; those with a target before those on the screen.
// Screen coordinates are pixels from the bottom-left corner.
class Camera : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    float depth = 0;
    LayerMask cullingMask = LayerMask::Everything();
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height, world units
    std::shared_ptr<RenderTexture> targetTexture;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;

    static void Describe(TypeBuilder<Camera>& b);
    const char* TypeName() const override { return "Camera"; }
    void OnEnable() override;
    void OnDisable() override;

    // The camera the game means by "the main camera": the enabled camera on an
    // active node that draws to the screen with the lowest depth (the first in
    // scene order of equals). It counts as soon as its scene is built, before
    // its own hooks have run.
    static Camera* Main();

    Camera();
    ~Camera() override;

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // World to camera space: x right, y up, z forward (scale of the node ignored).
    Mat4 WorldToCameraMatrix() const;
    Mat4 ProjectionMatrix() const;
    static Mat4 PerspectiveMatrix(float fovDegrees, float aspect, float nearClip, float farClip);
    static Mat4 OrthographicMatrix(float size, float aspect, float nearClip, float farClip);

    // Viewport: x and y from 0 to 1 across the view from the bottom-left;
    // z is the distance in front of the camera along its forward axis.
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // From the near plane through the point.
    CameraRay ViewportPointToRay(const Vec2& viewport) const;
    CameraRay ScreenPointToRay(const Vec2& screen) const;

    // Draws this camera now into its target, outside the frame (captures).
    void Render();

private:
    friend class RenderSystem;
    int renderSlot_ = -1;
    uint64_t renderSerial_ = 0;
    // The light's matrix of the shadow map last drawn for this camera, what
    // it was drawn for, and the views since.
    struct KeptShadow {
        Mat4 viewProjection{1.0f};
        Vec3 direction{0.0f};
        int resolution = 0;
        int age = 0;
    };
    KeptShadow keptShadow_;
};

}  // namespace orrin

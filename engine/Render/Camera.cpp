#include "Render/Camera.h"

#include <cmath>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>

#include "Core/Application.h"
#include "Core/Node.h"
#include "Core/World.h"
#include "Render/RenderSystem.h"

namespace orrin {

void Camera::Describe(TypeBuilder<Camera>& b) {
    b.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("targetTexture", &Camera::targetTexture)
        .Field("depthTextureMode", &Camera::depthTextureMode);
}

void Camera::OnEnable() { RenderSystem::Get().Add(this); }

void Camera::OnDisable() {
    if (Engine* e = Engine::Current())
        if (auto* rs = e->FindSystem<RenderSystem>()) rs->Remove(this);
}

namespace {
// Read from the scenes rather than from what the render system has been told:
// a scene is built whole before any of its hooks run, so a creation hook early
// in the file must find a camera that comes later in it.
void FindMain(const Node* node, Camera*& best) {
    if (!node->ActiveInHierarchy()) return;
    for (const auto& c : node->Components())
        if (auto* cam = dynamic_cast<Camera*>(c.get()))
            if (cam->Enabled() && !cam->IsDestroying() && !cam->targetTexture && (!best || cam->depth < best->depth))
                best = cam;
    for (const auto& child : node->Children()) FindMain(child.get(), best);
}

// Every camera there is, in no particular order: the main camera is asked for
// every frame, and walking the whole hierarchy for it cost a third of a frame.
std::vector<Camera*>& AllCameras() {
    static std::vector<Camera*> all;
    return all;
}

// What the walk below asks of a camera, for one found in the list: a node is
// active in the hierarchy only when all its parents are, and it is in the
// world when its scene is one of the world's.
bool Counts(World& world, const Camera* cam) {
    const Node* node = cam->GetNode();
    if (!node || !node->ActiveInHierarchy() || !cam->Enabled() || cam->IsDestroying() || cam->targetTexture)
        return false;
    const Scene* scene = node->GetScene();
    if (!scene) return false;
    if (scene == world.PersistentScene()) return true;
    for (const auto& s : world.Scenes())
        if (s.get() == scene) return true;
    return false;
}
}  // namespace

Camera::Camera() {
    AllCameras().push_back(this);
}

Camera::~Camera() {
    std::erase(AllCameras(), this);
}

Camera* Camera::Main() {
    World* world = World::Current();
    if (!world) return nullptr;
    // The cameras that count, from the list; only when the lowest depth is
    // shared (or not a number) does the scene order decide, as the walk does.
    Camera* best = nullptr;
    bool walk = false;
    for (Camera* cam : AllCameras()) {
        if (!Counts(*world, cam)) continue;
        if (std::isnan(cam->depth)) {
            walk = true;
        } else if (!best || cam->depth < best->depth) {
            best = cam;
        }
    }
    if (!walk && best) {
        int lowest = 0;
        for (Camera* cam : AllCameras())
            if (cam->depth == best->depth && Counts(*world, cam)) ++lowest;
        walk = lowest > 1;
    }
    if (!walk) return best;
    best = nullptr;
    world->ForEachRoot([&](Node* root) {
        FindMain(root, best);
        return false;
    });
    return best;
}

int Camera::PixelWidth() const {
    return targetTexture ? targetTexture->Width() : std::max(1, Application::ScreenWidth());
}
int Camera::PixelHeight() const {
    return targetTexture ? targetTexture->Height() : std::max(1, Application::ScreenHeight());
}
float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Mat4 Camera::WorldToCameraMatrix() const {
    const Node* n = GetNode();
    Mat4 camToWorld = glm::translate(Mat4(1.0f), n->Position()) * glm::mat4_cast(n->Rotation());
    return glm::inverse(camToWorld);
}

Mat4 Camera::PerspectiveMatrix(float fovDegrees, float aspect, float nearClip, float farClip) {
    return glm::perspectiveLH_NO(glm::radians(fovDegrees), aspect, nearClip, farClip);
}

Mat4 Camera::OrthographicMatrix(float size, float aspect, float nearClip, float farClip) {
    return glm::orthoLH_NO(-size * aspect, size * aspect, -size, size, nearClip, farClip);
}

Mat4 Camera::ProjectionMatrix() const {
    return orthographic ? OrthographicMatrix(orthographicSize, Aspect(), nearClipPlane, farClipPlane)
                        : PerspectiveMatrix(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec3 local = Vec3(WorldToCameraMatrix() * Vec4(world, 1.0f));
    const Vec4 clip = ProjectionMatrix() * Vec4(local, 1.0f);
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return Vec3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, local.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec3 v = WorldToViewportPoint(world);
    return Vec3(v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    const float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
    Vec3 local;
    if (orthographic) {
        local = Vec3(nx * orthographicSize * Aspect(), ny * orthographicSize, viewport.z);
    } else {
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        local = Vec3(nx * t * Aspect() * viewport.z, ny * t * viewport.z, viewport.z);
    }
    const Node* n = GetNode();
    return n->Position() + n->Rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(Vec3(screen.x / static_cast<float>(PixelWidth()),
                                     screen.y / static_cast<float>(PixelHeight()), screen.z));
}

CameraRay Camera::ViewportPointToRay(const Vec2& viewport) const {
    const Vec3 nearPoint = ViewportToWorldPoint(Vec3(viewport, nearClipPlane));
    CameraRay ray;
    ray.origin = nearPoint;
    if (orthographic) {
        ray.direction = GetNode()->Rotation() * Vec3(0, 0, 1);
    } else {
        ray.direction = glm::normalize(nearPoint - GetNode()->Position());
    }
    return ray;
}

CameraRay Camera::ScreenPointToRay(const Vec2& screen) const {
    return ViewportPointToRay(
        Vec2(screen.x / static_cast<float>(PixelWidth()), screen.y / static_cast<float>(PixelHeight())));
}

void Camera::Render() {
    RenderSystem::Get().RenderCamera(*this);
}

}  // namespace orrin

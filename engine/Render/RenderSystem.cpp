/*
 * Keeps lists of the registered cameras, lights and renderers and turns them into pictures through
 * a replaceable back end. Render sorts the cameras, and for each active one DrawCamera lets
 * BuildView cull and sort the draw items into a ViewPacket, then passes it on. The packet's spans
 * point into member vectors that the next view refills, so a view has to be drawn before another
 * is built. The lists hold bare pointers: whatever registers must be removed before it dies. GPU
 * clients let go of their resources before the back end changes.
 */
#include "Render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Render/BillboardRenderer.h"
#include "Render/Camera.h"
#include "Render/GlRenderBackend.h"
#include "Render/Light.h"
#include "Render/MeshRenderer.h"
#include "Render/NullRenderBackend.h"
#include "Render/PartsRenderer.h"
#include "Render/UiRenderer.h"

namespace orrin {
namespace {

using Planes = std::array<Vec4, 6>;

// The six planes of a view-projection with -1..1 depth, pointing inwards.
Planes FrustumPlanes(const Mat4& m) {
    // glm indexes by column first, so a row has to be gathered across the four columns. A point is
    // inside when -w <= x <= w, which gives row 3 plus or minus row 0, and likewise for y and z.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Planes p{row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // With unit normals the plane equation yields a distance in world units, which SphereVisible
    // can compare with a radius.
    for (auto& plane : p) plane /= glm::length(Vec3(plane));
    return p;
}

bool SphereVisible(const Planes& planes, const Vec3& c, float r) {
    // A sphere is dropped only when it lies wholly behind one plane: with radius 1, a centre 0.5
    // outside stays and one 1.5 outside goes. Near a frustum corner a sphere that is just out of
    // sight can still pass, which costs a draw but loses nothing.
    for (const auto& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

// World-space bounding sphere of a mesh under a transform.
void WorldSphere(const Mesh& mesh, const Mat4& model, Vec3& centre, float& radius) {
    const Bounds& b = mesh.GetBounds();
    centre = Vec3(model * Vec4(b.center, 1.0f));
    // The largest axis scale keeps the sphere big enough under uneven scaling: a scale of (1, 3,
    // 2) multiplies the radius by 3.
    float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    radius = glm::length(b.extents) * scale;
}

// Built on first use and kept for the run, because draw items store its address.
const Material& DefaultParticleMaterial() {
    static Material m = [] {
        Material p("Particles");
        p.blend = BlendMode::Alpha;
        p.lit = false;
        return p;
    }();
    return m;
}

}  // namespace

// Starting with the null back end means backend_ is never null, so drawing calls work before
// UseOpenGL.
RenderSystem::RenderSystem() : backend_(std::make_unique<NullRenderBackend>()) {}
RenderSystem::~RenderSystem() {
    ReleaseClients();
    // A client may outlive the system; clearing its link keeps its destructor from calling into a
    // system that is gone.
    for (GpuClient* c : clients_) c->joined_ = nullptr;
}

GpuClient::~GpuClient() {
    if (joined_) joined_->RemoveGpuClient(this);
}

RenderSystem& RenderSystem::Get() { return Engine::Get().GetSystem<RenderSystem>(); }

void RenderSystem::AddGpuClient(GpuClient* client) {
    if (!client || client->joined_ == this) return;
    // A client belongs to one system at a time, so joining this one first leaves the other.
    if (client->joined_) client->joined_->RemoveGpuClient(client);
    client->joined_ = this;
    clients_.push_back(client);
}

void RenderSystem::RemoveGpuClient(GpuClient* client) {
    if (!client || client->joined_ != this) return;
    client->joined_ = nullptr;
    std::erase(clients_, client);
}

void RenderSystem::ReleaseClients() {
    // Indexing with a fresh size check each round copes with a ReleaseGpu that adds a client,
    // where growth of the vector would invalidate iterators.
    for (size_t i = 0; i < clients_.size(); ++i) clients_[i]->ReleaseGpu();
}

bool RenderSystem::UseOpenGL() {
    ReleaseClients();  // what they hold belongs to the old context
    auto gl = std::make_unique<GlRenderBackend>();
    // On failure the previous back end stays in use, though the clients have already released what
    // they held.
    if (!gl->Initialise()) return false;
    backend_ = std::move(gl);
    // A picture on the GPU comes with the UI drawn over it.
    if (Engine* engine = Engine::Current()) engine->GetSystem<UiRenderer>().PrepareFonts();
    return true;
}

void RenderSystem::UseNull() {
    ReleaseClients();
    backend_ = std::make_unique<NullRenderBackend>();
}

void RenderSystem::Shutdown() { UseNull(); }

// ---- registration ----

void RenderSystem::Add(Camera* c) {
    if (c->renderSlot_ >= 0) return;
    // For cameras and lights the slot is only a registered flag, not an index. Their lists are
    // erased in place and so keep registration order.
    c->renderSlot_ = 1;
    c->renderSerial_ = nextSerial_++;
    cameras_.push_back(c);
}
void RenderSystem::Remove(Camera* c) {
    if (c->renderSlot_ < 0) return;
    c->renderSlot_ = -1;
    std::erase(cameras_, c);
}
void RenderSystem::Add(Light* l) {
    if (l->renderSlot_ >= 0) return;
    l->renderSlot_ = 1;
    l->renderSerial_ = nextSerial_++;
    lights_.push_back(l);
}
void RenderSystem::Remove(Light* l) {
    if (l->renderSlot_ < 0) return;
    // The order of the remaining lights is kept on purpose: BuildView takes the first one as the
    // sun, so a swap with the last would change which light casts shadows.
    l->renderSlot_ = -1;
    std::erase(lights_, l);
}

template <class T>
void RenderSystem::AddSlot(std::vector<T*>& list, T* item, uint64_t serial) {
    // Adding twice is harmless. The caller has already used up a serial by then, which leaves a
    // gap but keeps the numbers rising.
    if (item->renderSlot_ >= 0) return;
    item->renderSlot_ = static_cast<int>(list.size());
    item->renderSerial_ = serial;
    list.push_back(item);
}
template <class T>
void RenderSystem::RemoveSlot(std::vector<T*>& list, T* item) {
    const int slot = item->renderSlot_;
    // The slot must point back at this very item; an item that was never added, or is in another
    // list, is left alone.
    if (slot < 0 || slot >= static_cast<int>(list.size()) || list[static_cast<size_t>(slot)] != item) return;
    // Fills the hole with the last entry, so removal takes constant time: taking B out of A, B, C,
    // D leaves A, D, C with D in slot 1. List order is therefore not registration order, and the
    // sorts use the serial instead.
    list[static_cast<size_t>(slot)] = list.back();
    list[static_cast<size_t>(slot)]->renderSlot_ = slot;
    list.pop_back();
    // Must come last: when the item is itself the last entry, the lines above have just written
    // its old slot back.
    item->renderSlot_ = -1;
}

void RenderSystem::Add(MeshRenderer* r) { AddSlot(renderers_, r, nextSerial_++); }
void RenderSystem::Remove(MeshRenderer* r) { RemoveSlot(renderers_, r); }
void RenderSystem::Add(BillboardRenderer* b) { AddSlot(billboards_, b, nextSerial_++); }
void RenderSystem::Remove(BillboardRenderer* b) { RemoveSlot(billboards_, b); }
void RenderSystem::Add(PartsRenderer* p) {
    AddSlot(partsRenderers_, p, nextSerial_++);
}
void RenderSystem::Remove(PartsRenderer* p) {
    RemoveSlot(partsRenderers_, p);
}

// ---- shadows ----

Mat4 RenderSystem::ShadowMatrix(const ViewPacket& v, const Vec3& lightDirection, float shadowDistance,
                                int resolution) {
    const float n = v.nearClip;
    // Keeps the slice at least 0.01 deep, even when the shadow distance is shorter than the near
    // plane.
    const float f = std::max(n + 0.01f, std::min(shadowDistance, v.farClip));
    Vec3 centre;
    float radius;
    if (!v.orthographic) {
        // Smallest sphere around the slice from n to f: its centre sits on the
        // axis where the near and far corners are equally far away.
        const float k2 = v.tanHalfFovY * v.tanHalfFovY * (1.0f + v.aspect * v.aspect);
        // Setting (z - n)^2 + n^2 k2 equal to (f - z)^2 + f^2 k2 gives this z. With n = 0.3, f =
        // 30, tangent 0.577 and aspect 1, k2 is about 0.67, z about 25.2 and the radius about 25.
        // For wide views z would pass the far plane, and the far corners alone then set the
        // sphere, so it stops at f.
        const float z = std::min(f, 0.5f * (n + f) * (1.0f + k2));
        radius = std::sqrt((f - z) * (f - z) + f * f * k2);
        centre = v.position + v.forward * z;
    } else {
        const float h = v.orthographicSize;
        // Half the slice's depth, half height and half width form the box's half diagonal: depth
        // 30, half height 5 and aspect 2 give sqrt(225 + 125), about 18.7.
        radius = std::sqrt(0.25f * (f - n) * (f - n) + h * h * (1.0f + v.aspect * v.aspect));
        centre = v.position + v.forward * (0.5f * (n + f));
    }
    // A light without a usable direction shines straight down.
    const Vec3 dir = Math::Normalize(lightDirection) == Vec3(0.0f) ? Vec3(0, -1, 0) : Math::Normalize(lightDirection);
    // For a nearly vertical light the y axis would be almost parallel to the view direction and
    // give no stable rotation, so z serves as up.
    const Quat rot = Math::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
    const Vec3 right = rot * Vec3(1, 0, 0), up = rot * Vec3(0, 1, 0);
    // Move the centre by whole texels across the light so the map's grid stays put.
    const float texel = 2.0f * radius / static_cast<float>(std::max(1, resolution));
    // With radius 25 and 1000 texels a texel is 0.05 wide, and a centre at 1.23 snaps to 1.20. The
    // radius depends on the lens and clip range but not on where the camera looks, so the texel
    // size holds while the camera turns.
    const float cx = std::floor(glm::dot(centre, right) / texel) * texel;
    const float cy = std::floor(glm::dot(centre, up) / texel) * texel;
    const Vec3 snapped = right * cx + up * cy + dir * glm::dot(centre, dir);
    const Mat4 lightToWorld = glm::translate(Mat4(1.0f), snapped) * glm::mat4_cast(rot);
    // Reach far back towards the light: casters outside the view still throw shadows into it.
    const float back = 100.0f;
    // The near plane is negative because depth is measured from the sphere's centre: with radius
    // 25 the box runs from -125 to 25 along the light.
    const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, -radius - back, radius);
    return proj * glm::inverse(lightToWorld);
}

// A camera's map may serve again while it is young enough and still covers
// what the view needs: the same light and size, and the middle of the
// shadowed slice where the fresh matrix would put it, within a few texels.
void RenderSystem::KeepShadow(Camera& cam, ViewPacket& v, const Vec3& direction, int redrawFrames) {
    Camera::KeptShadow& kept = cam.keptShadow_;
    const Mat4& fresh = v.shadow.viewProjection;
    // Age counts reuses since the last draw. With redrawFrames 3 the map is drawn, reused at ages
    // 0 and 1, then drawn again, so every third frame pays for it; 1 turns reuse off. The
    // direction must match exactly, so a moving sun redraws each time.
    bool keep = redrawFrames > 1 && kept.age + 1 < redrawFrames && kept.resolution == v.shadow.resolution &&
                kept.direction == direction;
    if (keep) {
        const float reach = std::min(settings_.shadowDistance, v.farClip);
        const Vec4 middle(v.position + v.forward * (0.5f * reach), 1.0f);
        // The light's projection is orthographic, so w stays 1 and no divide is needed. Drift
        // along the light is not measured.
        const Vec2 drift = Vec2(kept.viewProjection * middle) - Vec2(fresh * middle);
        // In the map's -1..1 square: 0.02 is ten texels of a 1024 map.
        keep = std::fabs(drift.x) <= 0.02f && std::fabs(drift.y) <= 0.02f;
    }
    if (keep) {
        ++kept.age;
        // The old map can only be read with the matrix it was drawn with, so that one replaces the
        // fresh matrix for the whole view.
        v.shadow.viewProjection = kept.viewProjection;
        v.shadow.keep = true;
        return;
    }
    kept.viewProjection = fresh;
    kept.direction = direction;
    kept.resolution = v.shadow.resolution;
    kept.age = 0;
}

// ---- views ----

void RenderSystem::BuildView(Camera& cam, ViewPacket& v) {
    Node* node = cam.GetNode();
    const Quat rot = node->Rotation();
    v.target = cam.targetTexture.get();
    v.width = cam.PixelWidth();
    v.height = cam.PixelHeight();
    v.aspect = cam.Aspect();
    v.view = cam.WorldToCameraMatrix();
    v.projection = cam.ProjectionMatrix();
    v.viewProjection = v.projection * v.view;
    v.position = node->Position();
    v.forward = rot * Vec3(0, 0, 1);
    v.right = rot * Vec3(1, 0, 0);
    v.up = rot * Vec3(0, 1, 0);
    v.nearClip = cam.nearClipPlane;
    v.farClip = cam.farClipPlane;
    // Half the vertical angle: a field of view of 60 degrees gives tan 30, about 0.577.
    v.tanHalfFovY = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    v.orthographicSize = cam.orthographicSize;
    v.orthographic = cam.orthographic;
    v.clearFlags = cam.clearFlags;
    v.background = cam.backgroundColor;
    v.depthTexture = cam.depthTextureMode == DepthTextureMode::Depth;
    v.settings = &settings_;

    // Lights: the first enabled one is the sun and casts the shadows.
    viewLights_.clear();
    Light* sun = nullptr;
    for (Light* l : lights_) {
        // A view takes at most four lights, in registration order; later ones are ignored.
        if (viewLights_.size() >= 4) break;
        if (!sun) sun = l;
        const float k = std::max(0.0f, l->intensity);
        viewLights_.push_back(DirectionalLight{l->Direction(), Color{l->color.r * k, l->color.g * k, l->color.b * k, 1}});
    }
    // Taken after the loop, since a push that grows the vector would leave an earlier span
    // dangling.
    v.lights = viewLights_;
    v.shadow = ShadowSetup{};
    // The sun is chosen before its strength is looked at: if it is dark or casts no shadows, no
    // other light steps in.
    if (sun && settings_.ShadowsAllowed() && sun->shadows != LightShadows::None && sun->intensity > 0 &&
        settings_.shadowDistance > 0) {
        v.shadow.enabled = true;
        v.shadow.soft = sun->shadows == LightShadows::Soft;
        v.shadow.resolution = std::clamp(settings_.shadowResolution, 256, 8192);
        v.shadow.viewProjection = ShadowMatrix(v, sun->Direction(), settings_.shadowDistance, v.shadow.resolution);
        v.shadow.key = cam.renderSerial_;
        // Has to run before the culling below, which reads the shadow matrix that this call may
        // replace.
        KeepShadow(cam, v, sun->Direction(), std::max(1, sun->shadowRedrawFrames));
        v.shadow.strength = Math::Clamp01(sun->shadowStrength);
        v.shadow.bias = sun->shadowBias;
        v.shadow.normalBias = sun->shadowNormalBias;
    }

    const Planes planes = FrustumPlanes(v.viewProjection);
    const Mat4& sm = v.shadow.viewProjection;
    // The shadow box is an affine map: a row's length is its scale.
    const float sx = glm::length(Vec3(sm[0][0], sm[1][0], sm[2][0]));
    const float sy = glm::length(Vec3(sm[0][1], sm[1][1], sm[2][1]));
    const float sz = glm::length(Vec3(sm[0][2], sm[1][2], sm[2][2]));

    opaque_.clear();
    transparent_.clear();
    casters_.clear();
    for (MeshRenderer* r : renderers_) {
        Node* n = r->GetNode();
        if (!cam.cullingMask.Contains(n->GetLayer())) continue;
        MeshFilter* filter = r->Filter();
        const Mesh* mesh = filter ? filter->mesh.get() : nullptr;
        if (!mesh || mesh->IsEmpty()) continue;
        const Material* mat = r->material ? r->material.get() : Material::Missing().get();
        DrawItem item;
        item.mesh = mesh;
        item.material = mat;
        item.model = n->LocalToWorldMatrix();
        item.receiveShadows = r->receiveShadows;
        item.serial = r->renderSerial_;
        Vec3 c;
        float radius;
        WorldSphere(*mesh, item.model, c, radius);
        // Distance along the view axis, not straight to the camera; it is negative for a centre
        // behind the camera.
        item.depth = glm::dot(c - v.position, v.forward);
        if (SphereVisible(planes, c, radius)) {
            (mat->IsTransparent() ? transparent_ : opaque_).push_back(item);
        } else {
            ++stats_.culled;
        }
        // Tested apart from visibility, because an object outside the view can still throw its
        // shadow into it.
        if (v.shadow.enabled && r->castShadows && !mat->IsTransparent()) {
            Vec4 p = sm * Vec4(c, 1.0f);
            // The light's box spans -1 to 1, widened by the sphere's radius in map units: at a
            // scale of 0.04 a radius of 5 adds 0.2, so a centre at 1.15 still counts.
            if (std::fabs(p.x) <= 1.0f + radius * sx && std::fabs(p.y) <= 1.0f + radius * sy &&
                std::fabs(p.z) <= 1.0f + radius * sz)
                casters_.push_back(item);
        }
    }

    if (!partsRenderers_.empty()) AddParts(cam, v, planes);

    for (BillboardRenderer* b : billboards_) {
        Node* n = b->GetNode();
        if (!cam.cullingMask.Contains(n->GetLayer()) || b->positions_.empty()) continue;
        const Material* mat = b->material ? b->material.get() : &DefaultParticleMaterial();
        BillboardData data = b->Data();
        // Local positions are moved to world space in a buffer kept on the renderer, which saves
        // an allocation per view.
        if (!b->worldSpace) {
            const Mat4 m = n->LocalToWorldMatrix();
            b->world_.resize(b->positions_.size());
            for (size_t i = 0; i < b->positions_.size(); ++i) b->world_[i] = Vec3(m * Vec4(b->positions_[i], 1.0f));
            data.positions = b->world_;
        }
        if (mat->blend == BlendMode::Additive)
            b->order_.clear();  // adding light does not care about order
        else
            SortBackToFront(data.positions, v.position, v.forward, b->order_, b->depths_);
        // The quads are spanned by this camera's right and up axes, so the mesh is rebuilt for
        // every view and holds this view's shape only until the next one is built.
        BuildBillboards(data, v.right, v.up, b->mesh_, b->order_);
        if (b->mesh_.IsEmpty()) continue;
        Vec3 c;
        float radius;
        // The mesh is already in world space, hence the identity here and the untouched model
        // matrix in the item.
        WorldSphere(b->mesh_, Mat4(1.0f), c, radius);
        if (!SphereVisible(planes, c, radius)) {
            ++stats_.culled;
            continue;
        }
        DrawItem item;
        item.mesh = &b->mesh_;
        item.material = mat;
        item.depth = glm::dot(c - v.position, v.forward);
        item.particle = true;
        item.receiveShadows = false;
        item.serial = b->renderSerial_;
        // Opaque particles would be odd; they still draw after the scene like the rest.
        transparent_.push_back(item);
        stats_.billboards += b->ParticleCount();
    }

    // std::sort may reorder equal elements, so ties go by serial; otherwise objects at one depth
    // could swap between frames and flicker.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.depth < b.depth || (a.depth == b.depth && a.serial < b.serial);
    });
    // Farthest first, since blending needs what lies behind to be there already. Depths 2, 5 and 5
    // with serials 1, 7 and 3 draw as serials 3, 7, 1.
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.depth > b.depth || (a.depth == b.depth && a.serial < b.serial);
    });
    v.opaque = opaque_;
    v.transparent = transparent_;
    v.casters = casters_;
    // The screen's first view builds the looks to come; their model matrix
    // puts the back end's stand-in over the whole view (it keeps them to one
    // pixel that the view draws again).
    if (!v.target && !warmItems_.empty() && !warmHanded_) {
        warmHanded_ = true;
        const Mat4 overView = glm::inverse(v.viewProjection);
        for (DrawItem& item : warmItems_) item.model = overView;
        v.warmUp = warmItems_;
    }
}

// Every look of the loaded scenes' renderers, switched off or not; one entry
// per material and kind of draw.
void RenderSystem::GatherWarmUp() {
    warmLooks_.clear();
    warmNext_ = 0;
    Engine* engine = Engine::Current();
    // Without a running engine there is no world to search, and the list stays empty.
    if (!engine) return;
    auto add = [&](const std::shared_ptr<Material>& material, bool particle, bool receive) {
        if (!material) return;
        // Receiving shadows is part of the key, so one material used both ways gets two entries.
        for (const WarmLook& w : warmLooks_)
            if (w.material == material && w.particle == particle && w.receiveShadows == receive) return;
        warmLooks_.push_back(WarmLook{material, particle, receive});
    };
    for (MeshRenderer* r : engine->GetWorld().FindObjectsOf<MeshRenderer>(true))
        add(r->material, false, r->receiveShadows);
    for (BillboardRenderer* b : engine->GetWorld().FindObjectsOf<BillboardRenderer>(true))
        add(b->material, true, false);
}

// Models: each part is a draw item of its own, culled and shadowed like a mesh renderer's.
void RenderSystem::AddParts(Camera& cam, const ViewPacket& v, const Planes& planes) {
    const Mat4& sm = v.shadow.viewProjection;
    const float sx = glm::length(Vec3(sm[0][0], sm[1][0], sm[2][0]));
    const float sy = glm::length(Vec3(sm[0][1], sm[1][1], sm[2][1]));
    const float sz = glm::length(Vec3(sm[0][2], sm[1][2], sm[2][2]));
    for (PartsRenderer* r : partsRenderers_) {
        if (!cam.cullingMask.Contains(r->GetNode()->GetLayer())) continue;
        const std::span<const RenderPart> parts = r->Parts();
        for (const RenderPart& part : parts) {
            if (!part.mesh || part.mesh->IsEmpty()) continue;
            const Material* mat = part.material ? part.material : Material::Missing().get();
            DrawItem item;
            item.mesh = part.mesh;
            item.material = mat;
            item.model = part.model;
            item.receiveShadows = r->receiveShadows;
            item.serial = r->renderSerial_;
            item.jointRows = part.jointRows;
            item.jointCount = part.jointCount;
            // Parts bring their centre and radius in world space, so no bounding sphere is worked
            // out here.
            item.depth = glm::dot(part.centre - v.position, v.forward);
            if (SphereVisible(planes, part.centre, part.radius))
                (mat->IsTransparent() ? transparent_ : opaque_).push_back(item);
            else
                ++stats_.culled;
        }
        if (!v.shadow.enabled || !r->castShadows) continue;
        // The shadow set is asked for separately and may differ from the drawn parts, so each of
        // its parts goes through the mesh, material and box tests itself.
        for (const RenderPart& part : r->ShadowParts(parts)) {
            if (!part.mesh || part.mesh->IsEmpty()) continue;
            const Material* mat = part.material ? part.material : Material::Missing().get();
            if (mat->IsTransparent()) continue;
            const Vec4 p = sm * Vec4(part.centre, 1.0f);
            if (std::fabs(p.x) > 1.0f + part.radius * sx || std::fabs(p.y) > 1.0f + part.radius * sy ||
                std::fabs(p.z) > 1.0f + part.radius * sz)
                continue;
            // Depth is left at its default because the caster list is never sorted.
            DrawItem item;
            item.mesh = part.mesh;
            item.material = mat;
            item.model = part.model;
            item.serial = r->renderSerial_;
            item.jointRows = part.jointRows;
            item.jointCount = part.jointCount;
            casters_.push_back(item);
        }
    }
}

void RenderSystem::DrawCamera(Camera& camera) {
    ViewPacket view;
    BuildView(camera, view);
    backend_->DrawView(view);
    ++stats_.cameras;
    // Counts come from the packet after culling. Triangles below cover the visible items only, not
    // those drawn into the shadow map.
    stats_.drawn += static_cast<int>(view.opaque.size() + view.transparent.size());
    stats_.casters += view.shadow.enabled ? static_cast<int>(view.casters.size()) : 0;
    for (const auto& item : view.opaque) stats_.triangles += item.mesh->TriangleCount();
    for (const auto& item : view.transparent) stats_.triangles += item.mesh->TriangleCount();
}

void RenderSystem::Render() {
    stats_ = FrameStats{};
    // From the second frame on: the first is shown as soon as it can be.
    ++frame_;
    warmItems_.clear();
    warmHanded_ = false;
    if (warmNext_ >= warmLooks_.size()) warmLooks_.clear();  // all handed over: let the materials go
    // Only a GPU back end has programs to build ahead, so the null one skips this.
    if (backend_->IsGpu() && frame_ >= 2) {
        const bool first = warmFrame_ == 0;
        // Enough new registrations since the last gathering hint at a freshly loaded scene. The
        // wait of 60 frames keeps a steady stream of spawned objects from searching the world over
        // and over.
        const bool newScene = nextSerial_ - warmSerial_ >= kWarmSceneRenderers && frame_ - warmFrame_ >= 60;
        if (first || newScene) {
            warmFrame_ = frame_;
            warmSerial_ = nextSerial_;
            GatherWarmUp();
        }
        // A few looks per frame spread the building cost; warmNext_ remembers where to go on. The
        // items hold bare material pointers, which is why the looks list is cleared only on a
        // later frame.
        for (int k = 0; k < kWarmLooksPerFrame && warmNext_ < warmLooks_.size(); ++k, ++warmNext_) {
            const WarmLook& w = warmLooks_[warmNext_];
            DrawItem item;
            item.material = w.material.get();
            item.particle = w.particle;
            item.receiveShadows = w.receiveShadows;
            warmItems_.push_back(item);
        }
    }
    const float scale = settings_.ResolutionScale();
    // A stretched picture goes without multisampling: a scale of 0.625 passes 0, while a scale of
    // 1 passes the setting. Both calls come before BeginFrame because they take effect with the
    // next frame begun.
    backend_->SetAntiAliasing(scale < 1 ? 0 : settings_.antiAliasing);
    backend_->SetResolutionScale(scale);
    backend_->BeginFrame(Application::ScreenWidth(), Application::ScreenHeight());
    // Sorts a copy, so the registration list keeps its order.
    sortedCameras_.assign(cameras_.begin(), cameras_.end());
    std::sort(sortedCameras_.begin(), sortedCameras_.end(), [](const Camera* a, const Camera* b) {
        const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;  // targets first, so what they show is fresh this frame
        // Lower depth draws first, so a camera with a higher depth lands on top; equal depths fall
        // back to registration order.
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->renderSerial_ < b->renderSerial_;
    });
    bool screen = false;
    for (Camera* cam : sortedCameras_) {
        if (!cam->IsActiveAndEnabled()) continue;
        DrawCamera(*cam);
        if (!cam->targetTexture) screen = true;
    }
    // Without a screen camera nothing else would clear the old picture from under the UI.
    if (!screen) backend_->ClearScreen(Color{0, 0, 0, 1});
    backend_->EndFrame();
}

// Draws one camera as a frame of its own, whether or not it is enabled. The statistics are not
// reset, so its numbers add to those of the last Render.
void RenderSystem::RenderCamera(Camera& camera) {
    backend_->BeginFrame(Application::ScreenWidth(), Application::ScreenHeight());
    DrawCamera(camera);
    backend_->EndFrame();
}

bool RenderSystem::ReadPixels(const RenderTexture* target, Bitmap& out) { return backend_->ReadPixels(target, out); }

bool RenderSystem::CaptureToPng(const std::string& path, const RenderTexture* target) {
    Bitmap image;
    // A null target reads the screen. False means there was no picture to fetch, and no file is
    // written then.
    if (!backend_->ReadPixels(target, image)) {
        Log::Error("Could not capture '" + path + "': nothing to read back");
        return false;
    }
    return image.SavePng(path);
}

void RenderSystem::Present(int windowWidth, int windowHeight) { backend_->Present(windowWidth, windowHeight); }

}  // namespace orrin

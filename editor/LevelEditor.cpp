/*
 * Runs an in-game editor for one level, template or scene file, drawn with ImGui over the live
 * view. The document is the truth and the live nodes are a copy of it: input changes a live node
 * for show, a commit turns the result into an Edit, and ApplyEdit changes the document and
 * rebuilds the nodes. A rebuild invalidates node and component pointers, so the selection is kept
 * as a JSON pointer and panel code leaves once it has committed. A play-test swaps the document
 * into the template cache, loads the game's scene and later comes back to the editor's own.
 */
#include "LevelEditor.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Scene.h"
#include "Core/Time.h"
#include "Core/World.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/PathObject.h"
#include "FieldEdit.h"
#include "Gameplay/Scripts/AutoPlayer.h"
#include "Input/InputSystem.h"
#include "Manager/Profile.h"
#include "Render/Camera.h"
#include "Render/ImGuiPass.h"
#include "Render/Light.h"
#include "Render/Mesh.h"
#include "Render/MeshFilter.h"
#include "Render/MeshRenderer.h"
#include "Render/WindowDriver.h"
#include "Runtime/Engine.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "Scene/SceneManager.h"

namespace editor {

using namespace orrin;

namespace {

constexpr const char* kSceneName = "Level Editor";
constexpr float kFont = 0.3f;     // of the panel font's baked size
constexpr float kPointPick = 14;  // pixels

// What the palette offers: the templates levels are made of, and pieces the
// level scripts build from parts (houses, walls, trees), taken from the first
// shipped level that has one.
const char* const kPalette[] = {
    "Fire/Fire",   "People/People",      "Colleague/Colleague",  "Ambulance/Ambulance",
    "Key/Key",     "CasualWater/Puddle", "CasualWater/Fountain", "Paths/Kerb",
    "Paths/Fence", "Paths/GardenWall",   "Paths/Road",           "Paths/Hose",
};
const char* const kPieces[] = {"House", "Wall", "Tree", "Park", "Basin"};

// "Fire/Fire" gives "Fire"; a path without a slash comes back whole.
std::string Basename(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The curve a curve field holds, read back through the registry's writer.
const Curve* CurveOf(const Component& c, const FieldInfo& f) {
    // The result points at this one shared curve, so it holds until the next call. Keys without at
    // least a numeric time and value are skipped, and missing tangents count as 0.
    static Curve scratch;
    const Json keys = ReadField(c, f, nullptr);
    std::vector<Keyframe> list;
    if (keys.is_array())
        for (const Json& k : keys)
            if (k.is_array() && k.size() >= 2 && k[0].is_number() && k[1].is_number())
                list.push_back(Keyframe{k[0].get<float>(), k[1].get<float>(),
                                        k.size() > 2 && k[2].is_number() ? k[2].get<float>() : 0.0f,
                                        k.size() > 3 && k[3].is_number() ? k[3].get<float>() : 0.0f});
    scratch = Curve(std::move(list));
    return &scratch;
}

// A number of the document, or `fallback` where the file has something else.
float Num(const Json& j, float fallback = 0) {
    return j.is_number() ? j.get<float>() : fallback;
}

// Euler degrees as the file writes them, when it does.
bool EulerOf(const Json* j, Vec3& out) {
    if (!j || !j->is_array() || j->size() != 3) return false;
    out = Vec3(Num((*j)[0]), Num((*j)[1]), Num((*j)[2]));
    return true;
}

bool KeyPressed(int scancode) {
    // `false` turns key repeat off, so a held key acts once per press. The key indices used here
    // are SDL scancodes.
    return ImGui::IsKeyPressed(scancode, false);
}

bool Ctrl() {
    const ImGuiIO& io = ImGui::GetIO();
    // Either the modifier flag or one of the two Ctrl keys being down is enough.
    return io.KeyCtrl || io.KeysDown[SDL_SCANCODE_LCTRL] || io.KeysDown[SDL_SCANCODE_RCTRL];
}

// World-space box of a node's mesh, if it draws one.
bool WorldBounds(const Node* n, Vec3& lo, Vec3& hi) {
    const auto* f = n->GetComponent<MeshFilter>();
    if (!f || !f->mesh || !n->ActiveInHierarchy()) return false;
    const Bounds& b = f->mesh->GetBounds();
    const Mat4 m = n->LocalToWorldMatrix();
    lo = Vec3(1e30f);
    hi = Vec3(-1e30f);
    // The three low bits of i choose the signs of a corner: i = 5 is +x, -y, +z. All eight are
    // transformed because under a rotation any of them can become the extreme one; the result is
    // an axis-aligned box that may be larger than the mesh.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = b.center + b.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const Vec3 w = Vec3(m * Vec4(corner, 1));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return true;
}

// Intersects the ray with the box axis by axis. Each axis gives the interval of t in which the ray
// lies between its two planes, and the box is hit where the three intervals overlap. Intervals x 2
// to 6, y 3 to 9 and z 1 to 5 leave 3 to 5, so t is 3. As t0 starts at 0, a box behind the origin
// is missed and one around the origin gives t = 0.
bool RayBox(const CameraRay& r, const Vec3& lo, const Vec3& hi, float& t) {
    float t0 = 0, t1 = 1e30f;
    for (int a = 0; a < 3; ++a) {
        const float d = r.direction[a];
        // Parallel to this pair of planes there is nothing to divide by: the ray is between them
        // for its whole length or not at all.
        if (std::fabs(d) < 1e-8f) {
            if (r.origin[a] < lo[a] || r.origin[a] > hi[a]) return false;
            continue;
        }
        float n = (lo[a] - r.origin[a]) / d, f = (hi[a] - r.origin[a]) / d;
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    t = t0;
    return true;
}

// Visits the node before its children. The callback must not add or remove children of the nodes
// being walked, since the loop iterates over the live list.
template <class F>
void Walk(Node* n, F&& f) {
    f(n);
    for (auto& c : n->Children()) Walk(c.get(), f);
}

// The box round every drawn thing in `n`'s subtree, in world space; false
// when nothing under it is drawn.
bool SubtreeBounds(Node* n, Vec3& lo, Vec3& hi) {
    // The box starts inside out, so the first drawn node replaces both corners. When nothing is
    // drawn it stays that way, and callers must go by the return value.
    lo = Vec3(1e30f);
    hi = Vec3(-1e30f);
    bool any = false;
    Walk(n, [&](Node* c) {
        Vec3 a, b;
        if (!WorldBounds(c, a, b)) return;
        lo = glm::min(lo, a);
        hi = glm::max(hi, b);
        any = true;
    });
    return any;
}

ImU32 Col(float r, float g, float b, float a = 1) {
    return IM_COL32(static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255),
                    static_cast<int>(a * 255));
}

}  // namespace

// ------------------------------------------------------------------ start

bool LevelEditor::Start(Engine& engine, WindowDriver& window, const std::string& target) {
    // The target is tried as a resource name first and as a file path second. `full` is the file
    // that gets read and saved, `resource` the name under which the game's template cache knows
    // it.
    std::string full, resource = target;
    if (auto found = Resources::Find(target, {".json"})) {
        full = *found;
    } else if (std::filesystem::exists(target)) {
        full = target;
        resource = std::filesystem::path(target).stem().string();
        // A file under the resources is known by its resource path (play-test needs it).
        const std::string marker = "/assets/";
        const std::string abs = std::filesystem::absolute(target).lexically_normal().string();
        const std::filesystem::path file(abs);
        // A path ending in /assets/Levels/Level 3.json becomes Levels/Level 3. The last marker
        // counts, in case a folder further up has the same name.
        if (const size_t at = abs.rfind(marker); at != std::string::npos) {
            resource = abs.substr(at + marker.size());
            if (resource.size() > 5 && resource.ends_with(".json")) resource.resize(resource.size() - 5);
        } else if (file.parent_path().filename() == "Levels") {
            resource = "Levels/" + file.stem().string();  // a copy of a level, play-tested as that level
        }
    } else {
        std::fprintf(stderr, "firefighter: --edit: no level or template '%s'\n", target.c_str());
        return false;
    }
    if (!engine.GetSystem<ImGuiPass>().Attach(window)) {
        std::fprintf(stderr, "firefighter: --edit: the editor panels cannot start on this window\n");
        return false;
    }
    Node* node = Node::Create("Level Editor");
    // The editor's node has to outlast scene loads, because a play-test replaces the scene while
    // the document, its undo history and the play state live in this component.
    engine.Scenes().MarkPersistent(node);
    auto* ed = node->AddComponent<LevelEditor>();
    ed->engine_ = &engine;
    ed->window_ = &window;
    ed->resourcePath_ = resource;
    std::string error;
    // A file that does not read does not stop the start: the document stays empty, Rebuild builds
    // nothing from it and Save refuses to write.
    if (!ed->doc_.Open(full, error)) {
        ed->loadErrors_.push_back(full + ": /: " + error);
        Log::Error(full + ": /: " + error);
    }
    if (ed->doc_.Parsed() && !ed->doc_.InScriptForm())
        ed->Status("This file is not in the content scripts' form: saving rewrites all of it in that form");
    // A top-level "nodes" key marks a scene file with several roots. Otherwise the document is one
    // node whose pieces lie under "children"; Place and SelectNext depend on the difference.
    ed->sceneForm_ = ed->doc_.Doc().contains("nodes");
    // While a play-test runs, Escape is the editor's: the game would take
    // it as its own back key (and quit from its first screen).
    ed->escapeFilter_ = window.AddEventFilter([ed](const SDL_Event& e) {
        if (ed->play_ == Play::Editing || (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) ||
            (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK))
            return false;
        // The filter raises a flag and leaves the work to OnGui, which ends the play-test on its
        // next pass. The key's release is swallowed along with the press, so the game sees
        // neither.
        if (e.type == SDL_KEYDOWN) ed->stopAsked_ = true;
        return true;
    });
    window.SetCloseGuard([ed] {
        // True keeps the window open. With nothing unsaved the guard steps aside; otherwise
        // quitAsked_ makes QuitDialog put the question.
        if (!ed->doc_.Dirty()) return false;
        // Asked in the editor: a play-test ends first.
        if (ed->play_ != Play::Editing) ed->stopAsked_ = true;
        ed->quitAsked_ = true;
        return true;
    });
    // Loading the registered scene runs BuildScene. StopPlay loads it by the same name, so
    // returning from a play-test goes through exactly the path of the first start.
    engine.Scenes().Register(kSceneName, [ed](Scene*) { ed->BuildScene(); });
    engine.Scenes().Load(kSceneName);
    Log::Info("Editor: editing " + full);
    return true;
}

void LevelEditor::OnDestroy() {
    if (window_) {
        // Both callbacks captured a pointer to this editor, so they must not stay with the window
        // after it is gone.
        window_->SetCloseGuard(nullptr);
        window_->RemoveEventFilter(escapeFilter_);
    }
}

void LevelEditor::BuildScene() {
    // Kept so that StartPlay can give the game its speed back. This runs again after each
    // play-test and then stores the scale the game left.
    savedTimeScale_ = Time::timeScale;
    Time::timeScale = 0;  // the level stands still while it is edited
    Node* cam = Node::Create("Editor Camera");
    camera_ = cam->AddComponent<Camera>();
    camera_->fieldOfView = 50;
    camera_->farClipPlane = 500;
    camera_->clearFlags = CameraClearFlags::SolidColor;
    camera_->backgroundColor = Color{0.62f, 0.80f, 0.90f, 1};
    Node* sun = Node::Create("Editor Sun");
    sun->SetLocalEulerAngles(Vec3(42, -48, 0));
    sun_ = sun->AddComponent<Light>();
    sun_->shadows = LightShadows::None;
    UpdateCamera();
    Rebuild();
}

void LevelEditor::DestroyLive() {
    // Destroyed at once rather than later, so the old nodes are gone before the new ones are
    // built. The model maps those nodes to the document and dragPath_ points into them, so both
    // are cleared too.
    for (Node* n : liveRoots_) World::Get().DestroyImmediate(n);
    liveRoots_.clear();
    model_.Clear();
    dragPath_ = nullptr;
}

// Builds the live nodes anew from the document after every change to it, however small. No Node,
// Component or NodeSource pointer from before may be used afterwards. The selection survives
// because it is a JSON pointer that Selected looks up in the new model.
void LevelEditor::Rebuild() {
    ++generation_;  // every live node of the level goes: panels drawing them stop
    const auto start = std::chrono::steady_clock::now();
    DestroyLive();
    skipped_.clear();
    loadErrors_.clear();
    // An unreadable file leaves the view empty, with the old nodes already gone.
    if (!doc_.Parsed()) return;
    LevelBuild built = BuildLevel(doc_.Doc(), doc_.FullPath(), model_);
    liveRoots_ = std::move(built.roots);
    skipped_ = std::move(built.skipped);
    // The piece's own cameras and screens rest while it is edited: the view
    // is the editor's (a scene file brings its game camera and its HUD).
    bool litByItself = false;  // a scene with its own sun: the editor's goes out
    for (Node* root : liveRoots_)
        Walk(root, [&litByItself](Node* n) {
            for (auto& c : n->Components()) {
                const TypeInfo* type = TypeRegistry::Global().Of(c.get());
                auto* b = dynamic_cast<Behaviour*>(c.get());
                if (b && type && (type->name == "Camera" || type->name == "Canvas")) b->SetEnabled(false);
                if (b && type && type->name == "Light" && b->Enabled()) litByItself = true;
            }
        });
    // Decided again on each rebuild, so the editor's sun comes back when an edit removes or
    // disables the scene's own light.
    if (sun_) sun_->SetEnabled(!litByItself);
    loadErrors_ = std::move(built.errors);
    if (!loadErrors_.empty()) {
        Status(loadErrors_.front(), true);
        for (const std::string& e : loadErrors_) Log::Info("Editor: not built: " + e);
    }
    lastRebuildMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool LevelEditor::ApplyEdit(Edit edit) {
    // Copied first, because the edit is moved into the document on the next line.
    const std::string label = edit.label;
    // False means that no value differed: nothing was rebuilt, and the caller's live nodes are
    // still there. CommitTransform uses this to decide on a rebuild of its own.
    if (!doc_.Apply(std::move(edit))) return false;
    Rebuild();
    Status(label);
    Log::Info("Editor: " + label);
    return true;
}

void LevelEditor::UndoEdit() {
    // The label is read before the undo, while the edit is still the top of the history. RedoEdit
    // reads it afterwards for the same reason: only then is the redone edit on top.
    const Edit* e = doc_.LastEdit();
    const std::string label = e ? e->label : "";
    if (!doc_.Undo()) return Status("Nothing to undo");
    Rebuild();
    Status("Undid: " + label);
    Log::Info("Editor: undid " + label);
}

void LevelEditor::RedoEdit() {
    if (!doc_.Redo()) return Status("Nothing to redo");
    Rebuild();
    const Edit* e = doc_.LastEdit();
    Status("Redid: " + (e ? e->label : std::string()));
}

void LevelEditor::Save() {
    if (!doc_.Parsed()) return Status("The file did not read; there is nothing to save", true);
    std::string error;
    if (!doc_.Save(error)) return Status("Not saved: " + error, true);
    Status("Saved " + doc_.FullPath());
    Log::Info("Editor: saved " + doc_.FullPath());
}

void LevelEditor::Status(const std::string& line, bool bad) {
    status_ = line;
    statusBad_ = bad;
}

// ------------------------------------------------------------------ frame

void LevelEditor::OnGui() {
    ImGuiPass* pass = engine_ ? engine_->FindSystem<ImGuiPass>() : nullptr;
    // Panels can be drawn only inside an ImGui frame, so without one the whole pass is skipped.
    if (!pass || !pass->InFrame()) return;
    if (play_ != Play::Editing) {
        // During a play-test the editor does nothing but look for a request to stop, raised by
        // Escape or by closing the window.
        if (stopAsked_) StopPlay();
        stopAsked_ = false;
        return;
    }
    // A request left over from before must not end the next play-test as soon as it starts.
    stopAsked_ = false;
    // Called before the input so that picking rays start from the present view, and again after it
    // so that the overlay is projected with the camera where the input has moved it.
    UpdateCamera();
    Shortcuts();
    ViewInput();
    UpdateCamera();
    DrawOverlay();
    Toolbar();
    Hierarchy();
    Inspector();
    Palette();
    StatusBar();
    QuitDialog();
}

void LevelEditor::Shortcuts() {
    const ImGuiIO& io = ImGui::GetIO();
    // While a text field has the keyboard, a typed W or Delete belongs to the text and not to the
    // editor.
    if (io.WantTextInput) return;
    if (Ctrl()) {
        if (KeyPressed(SDL_SCANCODE_S)) Save();
        if (KeyPressed(SDL_SCANCODE_Z)) UndoEdit();
        if (KeyPressed(SDL_SCANCODE_Y)) RedoEdit();
        if (KeyPressed(SDL_SCANCODE_D)) DuplicateSelected();
        // With Ctrl held the plain keys below are left out, so Ctrl with a letter cannot also
        // switch the mode or the snapping.
        return;
    }
    if (KeyPressed(SDL_SCANCODE_W)) mode_ = Mode::Move;
    if (KeyPressed(SDL_SCANCODE_E)) mode_ = Mode::Rotate;
    if (KeyPressed(SDL_SCANCODE_R)) mode_ = Mode::Scale;
    if (KeyPressed(SDL_SCANCODE_G)) gridSnap_ = !gridSnap_;
    if (KeyPressed(SDL_SCANCODE_T)) groundSnap_ = !groundSnap_;
    if (KeyPressed(SDL_SCANCODE_TAB)) SelectNext();
    if (KeyPressed(SDL_SCANCODE_F)) Frame();
    if (KeyPressed(SDL_SCANCODE_DELETE)) DeleteSelected();
    if (KeyPressed(SDL_SCANCODE_EQUALS) || KeyPressed(SDL_SCANCODE_KP_PLUS)) AddSegment();
    if (KeyPressed(SDL_SCANCODE_MINUS) || KeyPressed(SDL_SCANCODE_KP_MINUS)) RemoveSegment();
    if (KeyPressed(SDL_SCANCODE_F5)) StartPlay(false);
    if (KeyPressed(SDL_SCANCODE_F6)) StartPlay(true);
    if (KeyPressed(SDL_SCANCODE_ESCAPE)) {
        placing_.clear();
        Select(nullptr);
    }
    // The arrows are read as held keys, so these are amounts per frame: 2.5 degrees of yaw and 1.5
    // of pitch. Pitch stays between 5 and 89, short of straight down, where a view direction has
    // no definite up side.
    const float step = 5;
    if (io.KeysDown[SDL_SCANCODE_LEFT]) yaw_ -= step * 0.5f;
    if (io.KeysDown[SDL_SCANCODE_RIGHT]) yaw_ += step * 0.5f;
    if (io.KeysDown[SDL_SCANCODE_UP]) pitch_ = std::min(89.0f, pitch_ + step * 0.3f);
    if (io.KeysDown[SDL_SCANCODE_DOWN]) pitch_ = std::max(5.0f, pitch_ - step * 0.3f);
    // The factors undo each other: a distance of 20 goes to 16 and back to 20, apart from the
    // limits of 3 and 300.
    if (KeyPressed(SDL_SCANCODE_PAGEUP)) distance_ = std::max(3.0f, distance_ * 0.8f);
    if (KeyPressed(SDL_SCANCODE_PAGEDOWN)) distance_ = std::min(300.0f, distance_ * 1.25f);
}

void LevelEditor::UpdateCamera() {
    if (!camera_) return;
    const float y = glm::radians(yaw_), p = glm::radians(pitch_);
    // The unit vector from the target to the camera. With yaw 0 and pitch 30 it is (0, 0.5,
    // -0.866), so at distance 10 the camera stands 5 above and 8.66 behind the target, looking
    // towards +z.
    const Vec3 back(std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p));
    Node* n = camera_->GetNode();
    n->SetPosition(target_ + back * distance_);
    n->LookAt(target_);
}

// Screen points are in pixels with y counted from the bottom; ImGui counts from the top and
// divides by the framebuffer scale. At height 1080 and scale 2, (200, 80) becomes (100, 500). A
// scale that is not set counts as 1.
Vec2 LevelEditor::ToGui(const Vec2& screen) const {
    const ImGuiIO& io = ImGui::GetIO();
    const float sx = io.DisplayFramebufferScale.x > 0 ? io.DisplayFramebufferScale.x : 1;
    const float sy = io.DisplayFramebufferScale.y > 0 ? io.DisplayFramebufferScale.y : 1;
    const float h = static_cast<float>(camera_ ? camera_->PixelHeight() : Application::ScreenHeight());
    return Vec2(screen.x / sx, (h - screen.y) / sy);
}

std::optional<Vec2> LevelEditor::ToScreen(const Vec3& world) const {
    if (!camera_) return std::nullopt;
    const Vec3 s = camera_->WorldToScreenPoint(world);
    // A point at or behind the camera has no usable projection, so callers leave out what depends
    // on it.
    if (s.z <= 0.01f) return std::nullopt;
    return Vec2(s.x, s.y);
}

bool LevelEditor::RayOnPlane(const Vec2& screen, float height, Vec3& hit) const {
    if (!camera_) return false;
    const CameraRay r = camera_->ScreenPointToRay(screen);
    // A ray almost parallel to the plane would meet it far away or nowhere, so it counts as a
    // miss.
    if (std::fabs(r.direction.y) < 1e-5f) return false;
    // From height 10 with a downward slope of -0.5, the plane at 0 is reached at t = (0 - 10) /
    // -0.5 = 20. A t of 0 or less lies behind the camera.
    const float t = (height - r.origin.y) / r.direction.y;
    if (t <= 0) return false;
    hit = r.GetPoint(t);
    return true;
}

float LevelEditor::GroundUnder(const Vec3& p, const Node* except) const {
    // The highest top of another piece under the point, or the ground at 0.
    float ground = 0;
    for (Node* root : liveRoots_)
        Walk(root, [&](Node* n) {
            // The piece being moved must not stand on itself, so its whole subtree is passed over.
            if (except && n->IsChildOf(except)) return;
            Vec3 lo, hi;
            if (!WorldBounds(n, lo, hi)) return;
            if (p.x < lo.x || p.x > hi.x || p.z < lo.z || p.z > hi.z) return;
            // A top counts up to 0.05 above the point, which lets a piece rest on what it already
            // touches. Boxes no thicker than 0.05, such as ground plates, are ignored, and the
            // ground never goes below 0.
            if (hi.y <= p.y + 0.05f && hi.y > ground && hi.y - lo.y > 0.05f) ground = hi.y;
        });
    return ground;
}

// Rounds x and z to the grid and leaves the height alone: with a grid of 0.5, x = 1.3 becomes
// round(2.6) * 0.5 = 1.5.
Vec3 LevelEditor::Snap(Vec3 p) const {
    if (gridSnap_ && grid_ > 0) {
        p.x = std::round(p.x / grid_) * grid_;
        p.z = std::round(p.z / grid_) * grid_;
    }
    return p;
}

Node* LevelEditor::Pick(const Vec2& screen) const {
    if (!camera_) return nullptr;
    const CameraRay r = camera_->ScreenPointToRay(screen);
    Node* best = nullptr;
    float bestT = 1e30f, bestVolume = 1e30f;
    for (Node* root : liveRoots_)
        Walk(root, [&](Node* n) {
            Vec3 lo, hi;
            if (!WorldBounds(n, lo, hi)) return;
            float t = 0;
            if (!RayBox(r, lo, hi, t)) return;
            // Among boxes hit, the nearest; a ground plate under everything
            // loses to anything standing on it.
            const Vec3 size = hi - lo;
            const float volume = size.x * size.y * size.z + 1e-3f;
            const bool flat = size.y < 0.05f;
            // The 1000 added to a flat box puts it behind any standing box within that distance,
            // yet a plate can still be picked when nothing else is hit.
            const float key = flat ? t + 1000 : t;
            // Equal keys come up when the camera is inside several boxes, each with t = 0; the
            // smallest one wins, as the larger ones probably surround it.
            if (key < bestT || (key == bestT && volume < bestVolume)) {
                bestT = key;
                bestVolume = volume;
                best = n;
            }
        });
    // The box hit can belong to any drawn node, including one brought in by a template, so the
    // model translates it into the node that the file can address.
    return best ? model_.OwnedAncestor(best) : nullptr;
}

Node* LevelEditor::Selected() const {
    // "-" stands for no selection, because the empty string is already the pointer of the
    // document's root.
    return selected_ == "-" ? nullptr : model_.NodeAt(selected_);
}

void LevelEditor::Select(Node* n) {
    const NodeSource* s = n ? model_.Of(n) : nullptr;
    // An empty pointer belongs to the root but also to nodes inside a template, so for those the
    // node itself is compared with the root. A template's inner node therefore leaves nothing
    // selected.
    if (s && (!s->pointer.empty() || n == model_.NodeAt("")))
        selected_ = s->pointer;
    else
        selected_ = "-";
    // A point index means something only for the path it was taken from.
    lastPoint_ = -1;
    if (n) {
        std::vector<PathObject*> paths = SelectedPaths();
        std::string what = "Selected " + n->GetName();
        if (!paths.empty() && paths[0]->bezier)
            what += ": a path of " + std::to_string(paths[0]->bezier->NumSegments()) + " segments, " +
                    std::to_string(paths[0]->VertCount) + " vertices";
        Status(what);
        Log::Info("Editor: " + what);
    }
}

void LevelEditor::SelectNext() {
    // Through the level's pieces (the root's children, or a scene's roots)
    // in the order the file lists them.
    std::vector<Node*> order;
    // In a level the root comes last, after its pieces, so that Tab reaches it too.
    if (sceneForm_) {
        order = liveRoots_;
    } else if (!liveRoots_.empty()) {
        for (auto& c : liveRoots_[0]->Children())
            if (const NodeSource* s = model_.Of(c.get()); s && !s->pointer.empty()) order.push_back(c.get());
        order.push_back(liveRoots_[0]);
    }
    if (order.empty()) return;
    Node* now = Selected();
    auto it = std::find(order.begin(), order.end(), now);
    // With nothing selected, with a selection that is not in the list, or at the last entry, it
    // goes to the first.
    Select(it == order.end() || it + 1 == order.end() ? order.front() : *(it + 1));
}

void LevelEditor::Frame() {
    Node* n = Selected();
    if (!n) return;
    Vec3 lo, hi;
    const bool any = SubtreeBounds(n, lo, hi);
    // The view turns about the node's own position, while the distance comes from the box of its
    // whole subtree.
    target_ = n->Position();
    const float size = any ? glm::length(hi - lo) : 4;
    // A box diagonal of 20 gives a distance of 24. With nothing drawn the size is taken as 4, and
    // 4.8 is raised to the minimum of 8.
    distance_ = std::clamp(size * 1.2f, 8.0f, 60.0f);  // nearer than the fog
    UpdateCamera();
}

// ------------------------------------------------------------------ the view

void LevelEditor::ViewInput() {
    InputSystem& in = InputSystem::Get();
    const ImGuiIO& io = ImGui::GetIO();
    const Vec2 p = in.PointerPosition();
    // An active item counts as well as a hovered window, so a slider dragged out over the view
    // does not orbit the camera.
    const bool overPanel = ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow) || ImGui::IsAnyItemActive();
    // The real mouse: right button orbits, middle pans, the wheel zooms.
    if (!overPanel) {
        // Each wheel step multiplies the distance by 0.88, so 50 goes to 44 and then to 38.72; a
        // step the other way divides by it.
        if (io.MouseWheel != 0)
            distance_ = std::clamp(distance_ * std::pow(0.88f, io.MouseWheel), 3.0f, 300.0f);
        if (io.MouseDown[1]) {
            yaw_ += io.MouseDelta.x * 0.4f;
            pitch_ = std::clamp(pitch_ + io.MouseDelta.y * 0.3f, 5.0f, 89.0f);
        }
        if (io.MouseDown[2] && camera_) {
            const Node* cn = camera_->GetNode();
            // The pan grows with the distance, so that the ground keeps pace with the pointer at
            // near and far zoom alike. The forward part has its height taken out, which keeps the
            // target on its level.
            const float k = distance_ * 0.0025f;
            target_ += (-cn->Right() * io.MouseDelta.x +
                        Vec3(cn->Forward().x, 0, cn->Forward().z) * io.MouseDelta.y) *
                       k;
        }
    }
    Node* sel = Selected();
    // A press is offered in turn to a pending placement, the path points, the move arrows, the
    // selected piece and any other piece. The first taker decides drag_, and what nobody takes
    // stays an orbit. Another piece is selected here without starting a drag, so moving it needs a
    // second press.
    if (in.PointerPressedThisFrame() && !overPanel) {
        dragStart_ = dragLast_ = p;
        drag_ = Drag::Orbit;
        if (!placing_.empty()) {
            Vec3 hit;
            // Placement aims at the plane of height 0. The choice is cleared even when the ray
            // misses it, so one pick in the palette gives at most one piece.
            if (RayOnPlane(p, 0, hit)) Place(placing_, Snap(hit));
            placing_.clear();
            drag_ = Drag::None;
            return;
        }
        // Path points first: they sit on top of the path's own mesh.
        float best = kPointPick;
        for (PathObject* path : SelectedPaths()) {
            if (!path->bezier) continue;
            for (int i = 0; i < path->bezier->NumPoints(); ++i)
                if (auto s = ToScreen(path->bezier->points[static_cast<size_t>(i)])) {
                    const float d = glm::length(*s - p);
                    // Starting from the limit of 14 pixels, best shrinks with each closer point,
                    // so the nearest point over all selected paths is grabbed.
                    if (d < best) {
                        best = d;
                        dragPath_ = path;
                        dragPoint_ = i;
                        drag_ = Drag::PathPoint;
                    }
                }
        }
        if (drag_ == Drag::PathPoint) {
            lastPoint_ = dragPoint_;
            // For a point drag this holds the point's own place; its height sets the plane in
            // which the point then moves.
            dragStartPosition_ = dragPath_->bezier->points[static_cast<size_t>(dragPoint_)];
            return;
        }
        // The move handle's axis arrows.
        if (sel && mode_ == Mode::Move) {
            const Vec3 o = sel->Position();
            const Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
            // The same length as the arrows in DrawOverlay, so the pointer is tested against what
            // is drawn. In proportion to the distance it keeps about the same size on screen.
            const float len = distance_ * 0.12f;
            for (const Vec3& a : axes) {
                auto s0 = ToScreen(o), s1 = ToScreen(o + a * len);
                if (!s0 || !s1) continue;
                const Vec2 seg = *s1 - *s0;
                const float l2 = glm::dot(seg, seg);
                // An axis seen end on projects to almost a point and gives no direction to drag
                // along.
                if (l2 < 1) continue;
                const float t = std::clamp(glm::dot(p - *s0, seg) / l2, 0.0f, 1.0f);
                // The first 35 percent of each arrow is not grabbed, because the three meet there;
                // a press near the centre falls through to the free move. Beyond that the pointer
                // must be within 8 pixels of the arrow.
                if (t > 0.35f && glm::length(*s0 + seg * t - p) < 8) {
                    drag_ = Drag::AxisMove;
                    dragAxis_ = a;
                    dragStartPosition_ = o;
                    return;
                }
            }
        }
        Node* hit = Pick(p);
        // A drag needs a piece that is already selected and has a place of its own in the file.
        // The root has an empty pointer and cannot be dragged.
        if (hit && hit == sel && model_.Of(hit) && !model_.Of(hit)->pointer.empty()) {
            dragStartPosition_ = sel->Position();
            dragStartScale_ = sel->LocalScale();
            dragBaseRotation_ = sel->LocalRotation();
            dragStartYaw_ = 0;
            Vec3 at;
            // The distance from the grabbed spot to the node's position. If the node is at x = 5
            // and the pointer meets its plane at 4.6, the offset of 0.4 keeps the node from
            // jumping to the pointer.
            dragOffset_ = RayOnPlane(p, dragStartPosition_.y, at) ? dragStartPosition_ - at : Vec3(0);
            drag_ = mode_ == Mode::Move ? Drag::Move : mode_ == Mode::Rotate ? Drag::Rotate : Drag::Scale;
            return;
        }
        if (hit) {
            Select(hit);
            drag_ = Drag::None;
        }
        return;
    }
    if (drag_ == Drag::None) return;
    const Vec2 delta = p - dragLast_;
    dragLast_ = p;
    if (in.PointerHeld()) {
        switch (drag_) {
            case Drag::Orbit:
                yaw_ += delta.x * 0.4f;
                // The pointer's y grows upwards here, while ImGui's mouse delta above grows
                // downwards. The opposite signs make both gestures tilt the view the same way.
                pitch_ = std::clamp(pitch_ - delta.y * 0.3f, 5.0f, 89.0f);
                break;
            case Drag::Move: {
                Vec3 at;
                if (sel && RayOnPlane(p, dragStartPosition_.y, at)) {
                    // The offset goes in before the snap, so the node's position lands on the grid
                    // and not the spot that was grabbed.
                    Vec3 to = Snap(at + dragOffset_);
                    // The probe starts 0.5 above the height at the start of the drag, so the piece
                    // can climb onto tops up to 0.55 higher than that. Using the start height
                    // rather than the current one stops it from climbing further step by step.
                    if (groundSnap_) to.y = GroundUnder(Vec3(to.x, dragStartPosition_.y + 0.5f, to.z), sel);
                    sel->SetPosition(to);
                }
                break;
            }
            case Drag::AxisMove: {
                // The point on the axis nearest the pointer's ray.
                if (!sel || !camera_) break;
                const CameraRay r = camera_->ScreenPointToRay(p);
                const Vec3 w0 = dragStartPosition_ - r.origin;
                const float b = glm::dot(dragAxis_, r.direction), d = glm::dot(dragAxis_, w0),
                            e = glm::dot(r.direction, w0);
                const float den = 1 - b * b;
                if (den < 1e-4f) break;
                // Solves for the closest points of two lines whose directions have length 1. For
                // the x axis through the origin and a ray from (3, 10, 0) straight down, b is 0, d
                // is -3 and e is 10, so s = 3. When den is near 0 the lines are parallel and no
                // point is closest, hence the exit above.
                const float s = (b * e - d) / den;
                Vec3 to = dragStartPosition_ + dragAxis_ * s;
                // The steps count from where the drag began, so a piece that stood off the grid
                // keeps its remainder.
                if (gridSnap_) to = dragStartPosition_ + dragAxis_ * (std::round(s / grid_) * grid_);
                sel->SetPosition(to);
                break;
            }
            case Drag::Rotate: {
                if (!sel) break;
                // The sum is kept unrounded, or slow movements would be rounded away each frame.
                // 40 pixels give 20 degrees, shown as 15 when snapping; another 10 give 25 and
                // show 30.
                dragStartYaw_ += delta.x * 0.5f;
                float yaw = dragStartYaw_;
                if (gridSnap_) yaw = std::round(yaw / 15.0f) * 15.0f;
                // Each frame starts again from the rotation at the press, so no error builds up.
                // With the turn on the left, the node turns about its parent's vertical axis and
                // not its own.
                sel->SetLocalRotation(Math::Euler(Vec3(0, yaw, 0)) * dragBaseRotation_);
                break;
            }
            case Drag::Scale: {
                if (!sel) break;
                // The exponential makes equal distances equal factors: about 69 pixels to the
                // right double the size and 69 to the left halve it. With snapping, 100 pixels
                // give 2.718, rounded to 2.7, and the factor never falls below 0.1.
                float k = std::exp((p.x - dragStart_.x) * 0.01f);
                if (gridSnap_) k = std::max(0.1f, std::round(k * 10.0f) / 10.0f);
                sel->SetLocalScale(dragStartScale_ * k);
                break;
            }
            case Drag::PathPoint: {
                Vec3 at;
                if (dragPath_ && dragPath_->bezier && RayOnPlane(p, dragStartPosition_.y, at)) {
                    const auto t0 = std::chrono::steady_clock::now();
                    // The curve is changed in place and its mesh laid out again each frame, to
                    // show the result. The document learns of it on release, through CommitPath.
                    dragPath_->bezier->MovePoint(dragPoint_, Snap(at));
                    dragPath_->UpdateMesh();
                    pathRebuildMs_ =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                            .count();
                }
                break;
            }
            default:
                break;
        }
        return;
    }
    // Released.
    const Drag was = drag_;
    drag_ = Drag::None;
    // Up to 3 pixels between press and release count as a click. For an orbit that means selecting
    // what is under the pointer, or nothing, which clears the selection.
    const bool moved = glm::length(p - dragStart_) > 3;
    if (was == Drag::Orbit) {
        if (!moved) Select(Pick(p));
        return;
    }
    if (was == Drag::PathPoint) {
        if (dragPath_ && moved) {
            char label[96];
            // The label is built before the commit, because the rebuild destroys the path whose
            // name it uses.
            std::snprintf(label, sizeof label, "Moved point %d of %s (rebuilt in %.2f ms)", dragPoint_,
                          dragPath_->GetNode()->GetName().c_str(), pathRebuildMs_);
            CommitPath(dragPath_, label);
        }
        dragPath_ = nullptr;
        return;
    }
    if (sel && moved)
        CommitTransform(sel, was == Drag::Rotate  ? Transform::Rotation
                             : was == Drag::Scale ? Transform::Scale
                                                  : Transform::Position);
}

void LevelEditor::DrawOverlay() {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    auto line = [&](const Vec3& a, const Vec3& b, ImU32 c, float w = 2) {
        auto sa = ToScreen(a), sb = ToScreen(b);
        // A line with either end behind the camera is left out whole rather than clipped.
        if (sa && sb) {
            const Vec2 ga = ToGui(*sa), gb = ToGui(*sb);
            dl->AddLine(ImVec2(ga.x, ga.y), ImVec2(gb.x, gb.y), c, w);
        }
    };
    // The grid on the ground round the view's centre.
    const float g = gridSnap_ ? std::max(grid_, 1.0f) * 2 : 2;
    // The centre is rounded to a grid line, so the grid seems fixed to the ground while the view
    // pans over it: with g = 2 and a target at x = 7.3 it lies at 8. From there 15 lines go out on
    // each side.
    const Vec3 c(std::round(target_.x / g) * g, 0, std::round(target_.z / g) * g);
    for (int i = -15; i <= 15; ++i) {
        const ImU32 col = i == 0 ? Col(1, 1, 1, 0.35f) : Col(1, 1, 1, 0.12f);
        line(c + Vec3(i * g, 0, -15 * g), c + Vec3(i * g, 0, 15 * g), col, 1);
        line(c + Vec3(-15 * g, 0, i * g), c + Vec3(15 * g, 0, i * g), col, 1);
    }
    Node* sel = Selected();
    if (!sel) return;
    // The selection's box.
    Vec3 lo, hi;
    if (SubtreeBounds(sel, lo, hi)) {
        const ImU32 col = Col(1, 0.85f, 0.2f);
        const Vec3 k[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                           {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        // Each turn draws one edge of the bottom, the edge of the top above it and the upright
        // joining them, so four turns give the twelve edges. This relies on the corners being
        // listed in order round each face.
        for (int i = 0; i < 4; ++i) {
            line(k[i], k[(i + 1) % 4], col, 1);
            line(k[4 + i], k[4 + (i + 1) % 4], col, 1);
            line(k[i], k[4 + i], col, 1);
        }
    }
    // The handle of the mode.
    const Vec3 o = sel->Position();
    const float len = distance_ * 0.12f;
    if (mode_ == Mode::Move) {
        line(o, o + Vec3(len, 0, 0), Col(0.95f, 0.2f, 0.2f), 4);
        line(o, o + Vec3(0, len, 0), Col(0.3f, 0.9f, 0.3f), 4);
        line(o, o + Vec3(0, 0, len), Col(0.3f, 0.5f, 1.0f), 4);
    } else if (mode_ == Mode::Rotate) {
        // Forty-eight short lines make a level ring as wide as the move arrows are long. It shows
        // one axis because dragging turns the piece only about the vertical.
        for (int i = 0; i < 48; ++i) {
            const float a0 = i * 6.2831853f / 48, a1 = (i + 1) * 6.2831853f / 48;
            line(o + Vec3(std::cos(a0), 0, std::sin(a0)) * len, o + Vec3(std::cos(a1), 0, std::sin(a1)) * len,
                 Col(0.3f, 0.9f, 0.3f), 3);
        }
    } else {
        const float h = len * 0.5f;
        line(o, o + Vec3(len, 0, 0), Col(0.95f, 0.2f, 0.2f), 3);
        line(o, o + Vec3(0, len, 0), Col(0.3f, 0.9f, 0.3f), 3);
        line(o, o + Vec3(0, 0, len), Col(0.3f, 0.5f, 1.0f), 3);
        line(o + Vec3(h, h, h), o + Vec3(-h, h, h), Col(1, 1, 1), 1);
    }
    // Paths: the control polygon, anchors as squares, control points as rings.
    for (PathObject* path : SelectedPaths()) {
        if (!path->bezier) continue;
        const auto& pts = path->bezier->points;
        // Points come as anchor, control, control, anchor, with anchors at multiples of 3. Leaving
        // out i % 3 == 1 drops the line between the two controls, so each handle is joined just to
        // its own anchor.
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            if (i % 3 != 1) line(pts[i], pts[i + 1], Col(1, 1, 1, 0.8f), 1.5f);
        for (size_t i = 0; i < pts.size(); ++i) {
            auto s = ToScreen(pts[i]);
            if (!s) continue;
            const Vec2 gp = ToGui(*s);
            // lastPoint_ is a bare index, so when several paths are shown, the point with that
            // number is marked in each of them.
            const bool current = static_cast<int>(i) == lastPoint_;
            if (i % 3 == 0)
                dl->AddRectFilled(ImVec2(gp.x - 6, gp.y - 6), ImVec2(gp.x + 6, gp.y + 6),
                                  current ? Col(1, 0.5f, 0.1f) : Col(1, 1, 1));
            else
                dl->AddCircle(ImVec2(gp.x, gp.y), 6, current ? Col(1, 0.5f, 0.1f) : Col(1, 0.9f, 0.2f), 16,
                              2.5f);
        }
        if (path->editorData.displaySegmentNumbers)
            for (int s = 0; s < path->bezier->NumSegments(); ++s) {
                const Vec3 mid = path->bezier->GetPoint(path->bezier->GetPointsInSegment(s), 0.5f);
                if (auto sp = ToScreen(mid)) {
                    const Vec2 gp = ToGui(*sp);
                    const std::string number = std::to_string(s);
                    dl->AddText(ImGui::GetFont(), 18, ImVec2(gp.x + 4, gp.y - 20), Col(1, 1, 1),
                                number.c_str());
                }
            }
        std::vector<PathObject::GuideLine> guides;
        path->CollectGuideLines(guides);
        for (const auto& gl : guides) line(gl.from, gl.to, Col(gl.color.r, gl.color.g, gl.color.b), 1);
    }
}

// ------------------------------------------------------------------ edits

void LevelEditor::CommitTransform(Node* n, Transform what) {
    // Writes one of position, rotation or scale of a live node to the document. The old value is
    // handed to the builders as a model for the new one. The root is refused, as its pointer is
    // empty.
    const NodeSource* s = model_.Of(n);
    if (!s || s->pointer.empty()) return;
    Edit e;
    e.label = "Moved " + n->GetName();
    const Vec3 pos = n->LocalPosition();
    if (what == Transform::Position)
        e.changes.push_back(
            doc_.Set(s->pointer + "/position", VectorValue(&pos.x, 3, doc_.Find(s->pointer + "/position"))));
    if (what == Transform::Rotation) {
        e.label = "Turned " + n->GetName();
        const Json* before = doc_.Find(s->pointer + "/rotation");
        Vec3 euler(0);
        // When the file holds no three angles, because the rotation is missing or has another
        // form, they are worked out from the rotation at the start of the drag.
        if (!EulerOf(before, euler)) euler = Math::EulerAngles(dragBaseRotation_);
        float yaw = dragStartYaw_;
        // The same rounding as during the drag, so the file gets the angle that was shown.
        if (gridSnap_) yaw = std::round(yaw / 15.0f) * 15.0f;
        // The added 360 brings small negative angles into range before the remainder is taken: 350
        // + 15 becomes 5, and 0 - 15 becomes 345.
        euler.y = std::fmod(euler.y + yaw + 360.0f, 360.0f);
        e.changes.push_back(doc_.Set(s->pointer + "/rotation", RotationValue(euler, before)));
    }
    if (what == Transform::Scale) {
        e.label = "Scaled " + n->GetName();
        const Vec3 sc = n->LocalScale();
        e.changes.push_back(
            doc_.Set(s->pointer + "/scale", VectorValue(&sc.x, 3, doc_.Find(s->pointer + "/scale"))));
    }
    // An edit that changed nothing leaves the document alone, but the live node may still have
    // been moved by the drag; the rebuild puts it back where the document has it.
    if (!ApplyEdit(std::move(e))) Rebuild();
    // After either rebuild n is gone, so the node is looked up again through the selection.
    if (Node* now = Selected()) {
        const Vec3 p = now->Position();
        char line[160];
        std::snprintf(line, sizeof line, "Editor: %s stands at (%.2f, %.2f, %.2f)", now->GetName().c_str(),
                      p.x, p.y, p.z);
        Log::Info(line);
    }
}

// Writes the points of a live path to the document and rebuilds. The component is addressed by its
// place in the node's list, so that index is looked up first.
void LevelEditor::CommitPath(PathObject* path, const std::string& label) {
    Node* n = path->GetNode();
    int index = -1;
    for (size_t i = 0; i < n->Components().size(); ++i)
        if (n->Components()[i].get() == path) index = static_cast<int>(i);
    const NodeSource* s = model_.Of(n);
    if (!s || index < 0 || !path->bezier) return;
    // The file keeps points relative to where the object stands.
    const Vec3 origin = n->Position();
    const Json* before = nullptr;
    // This change is never applied. It is built only to learn from its `before` what the file
    // holds for the field now.
    std::optional<Change> probe = FieldChange(doc_, model_, n, index, "bezier", Json());
    if (probe && probe->before && probe->before->is_object() && probe->before->contains("points"))
        before = &(*probe->before)["points"];
    Json points = Json::array();
    for (size_t i = 0; i < path->bezier->points.size(); ++i) {
        // A point at (12, 0, 5) on an object at (10, 0, 5) is stored as (2, 0, 0). Only the
        // position is taken off, not the object's rotation or scale.
        const Vec3 local = path->bezier->points[i] - origin;
        // Each point is paired by index with the old one as a model for its numbers; points beyond
        // the old count have none.
        const Json* prev = before && before->is_array() && i < before->size() ? &(*before)[i] : nullptr;
        points.push_back(VectorValue(&local.x, 3, prev));
    }
    // Starting from the old object keeps whatever it holds besides the points.
    Json value = probe && probe->before && probe->before->is_object() ? *probe->before : Json::object();
    value["points"] = std::move(points);
    std::optional<Change> c = FieldChange(doc_, model_, n, index, "bezier", value);
    if (!c) return Status("This path's points are not the file's to change", true);
    Edit e;
    e.label = label;
    e.changes.push_back(std::move(*c));
    // Copied before the edit, since the rebuild clears the model that s points into. A path inside
    // a template has no pointer of its own, so the instance that brought it is used.
    const std::string pointer = s->pointer.empty() ? s->instancePointer : s->pointer;
    ApplyEdit(std::move(e));
    // The rebuilt path, as the file now has it.
    if (Node* again = model_.NodeAt(pointer)) {
        std::vector<PathObject*> paths = again->GetComponentsInChildren<PathObject>();
        if (!paths.empty()) PathReport(paths[0]);
    }
    Status(label);
}

void LevelEditor::PathReport(PathObject* path) {
    if (!path || !path->bezier) return;
    Log::Info("Editor: path " + path->GetNode()->GetName() + " has " +
              std::to_string(path->bezier->NumSegments()) + " segments, " + std::to_string(path->VertCount) +
              " vertices");
}

void LevelEditor::CommitField(Node* n, int component, const std::string& field, const Json& value) {
    std::optional<Change> c = FieldChange(doc_, model_, n, component, field, value);
    // Without a place in the file nothing is committed. The live component keeps the value already
    // written to it, until a rebuild replaces the component.
    if (!c) return Status("This component is not the file's: the change lasts until the next rebuild", true);
    Edit e;
    e.label = "Set " + field + " of " + n->GetName();
    e.changes.push_back(std::move(*c));
    ApplyEdit(std::move(e));
}

void LevelEditor::Rename(Node* n, const std::string& name) {
    const NodeSource* s = model_.Of(n);
    if (!s || s->pointer.empty() || name.empty()) return;
    Edit e;
    e.label = "Renamed " + n->GetName() + " to " + name;
    e.changes.push_back(doc_.Set(s->pointer + "/name", Json(name)));
    ApplyEdit(std::move(e));
}

void LevelEditor::DeleteSelected() {
    const NodeSource* s = Selected() ? model_.Of(Selected()) : nullptr;
    std::optional<Edit> e = s ? RemoveNode(doc_, s->pointer) : std::nullopt;
    if (!e) return Status("Select a piece inside the level to delete", true);
    // Cleared before the edit is applied: once the element is removed, the old pointer would name
    // the sibling that moved into its index.
    selected_ = "-";
    ApplyEdit(std::move(*e));
}

void LevelEditor::DuplicateSelected() {
    const NodeSource* s = Selected() ? model_.Of(Selected()) : nullptr;
    std::string made;
    std::optional<Edit> e = s ? DuplicateNode(doc_, s->pointer, &made) : std::nullopt;
    if (!e) return Status("Select a piece inside the level to duplicate", true);
    // `made` is the pointer of the copy, which exists only after the edit has gone through, so the
    // selection waits for that.
    if (ApplyEdit(std::move(*e))) selected_ = made;
}

void LevelEditor::Place(const std::string& templatePath, const Vec3& at) {
    if (sceneForm_) return Status("Templates are placed in levels and templates, not in scene files", true);
    // The work is done on a copy of the whole document, which then becomes a single change, so the
    // document itself stays as it is until ApplyEdit.
    Json after = doc_.Doc();
    if (!after.contains("children") || !after["children"].is_array()) after["children"] = Json::array();
    int count = 1;
    const std::string base = Basename(templatePath);
    // Counts the instances of the same template already there: with two of Key/Key in the level,
    // the new one is named "Key (3)".
    for (const Json& c : after["children"])
        if (c.contains("template") && c["template"] == templatePath) ++count;
    Json node = Json::object();
    if (templatePath.rfind("piece:", 0) == 0) {
        // A copy of the piece, named on from the level's own of its kind.
        const std::string piece = templatePath.substr(6);
        for (const auto& [name, stamp] : pieces_)
            if (name == piece) node = stamp;
        // Names are compared by their beginning, so with "House 1" and "House 2" present the copy
        // becomes "House 3".
        int same = 1;
        for (const Json& c : after["children"])
            if (c.contains("name") && c["name"].is_string() &&
                c["name"].get<std::string>().rfind(piece, 0) == 0)
                ++same;
        node["name"] = piece + " " + std::to_string(same);
    } else {
        node["name"] = base + " (" + std::to_string(count) + ")";
        node["template"] = templatePath;
    }
    Vec3 p = at;
    // A copied piece keeps the height it had in its own level. The click gives x and z, and for a
    // template also the height.
    if (const Json* y =
            node.contains("position") && node["position"].is_array() && node["position"].size() == 3
                ? &node["position"][1]
                : nullptr;
        y && y->is_number())
        p.y = y->get<float>();
    node["position"] = VectorValue(&p.x, 3, nullptr);
    // Whole coordinates are stored as integers, so 4.0 is written as 4.
    for (Json& v : node["position"])
        if (v.get<double>() == std::floor(v.get<double>())) v = static_cast<int64_t>(v.get<double>());
    after["children"].push_back(node);
    Edit e;
    e.label = "Placed " + node["name"].get<std::string>();
    // The empty pointer replaces the whole document. That also covers a document that had no
    // "children" until now, and one undo takes everything back.
    e.changes.push_back(doc_.Set("", after));
    const std::string ptr = "/children/" + std::to_string(after["children"].size() - 1);
    if (ApplyEdit(std::move(e))) selected_ = ptr;
}

std::vector<PathObject*> LevelEditor::SelectedPaths() const {
    Node* n = Selected();
    if (!n) return {};
    return n->GetComponentsInChildren<PathObject>();
}

void LevelEditor::AddSegment() {
    std::vector<PathObject*> paths = SelectedPaths();
    if (paths.empty() || !paths[0]->bezier) return Status("Select a path to add a segment to", true);
    PathObject* path = paths[0];
    // The curve reports a refusal through the log, so the log is captured round the call and any
    // entry above Info becomes the status line. The same is done when removing a segment.
    LogCapture cap;
    const int before = path->bezier->NumPoints();
    path->bezier->AddSegment();
    for (const auto& e : cap.Entries())
        if (e.level != LogLevel::Info) return Status(e.text, true);
    // An unchanged number of points means that nothing was added, so there is nothing to commit.
    if (path->bezier->NumPoints() == before) return;
    const auto t0 = std::chrono::steady_clock::now();
    path->UpdateMesh();
    pathRebuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    CommitPath(path, "Added a segment to " + path->GetNode()->GetName());
}

void LevelEditor::RemoveSegment() {
    std::vector<PathObject*> paths = SelectedPaths();
    if (paths.empty() || !paths[0]->bezier) return Status("Select a path to remove a segment from", true);
    PathObject* path = paths[0];
    // The segment belonging to the point last touched: points 1 to 3 give 0, points 4 to 6 give 1,
    // and point 0 is held at 0. Without such a point, the last segment is removed.
    const int segment = lastPoint_ >= 0 ? std::max(0, (lastPoint_ - 1) / 3) : path->bezier->NumSegments() - 1;
    LogCapture cap;
    const int before = path->bezier->NumPoints();
    path->bezier->RemoveSegment(segment);
    for (const auto& e : cap.Entries())
        if (e.level != LogLevel::Info) return Status(e.text, true);
    if (path->bezier->NumPoints() == before) return;
    const auto t0 = std::chrono::steady_clock::now();
    path->UpdateMesh();
    pathRebuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // The remaining points have new numbers, so the remembered index no longer names the same one.
    lastPoint_ = -1;
    CommitPath(path, "Removed segment " + std::to_string(segment) + " of " + path->GetNode()->GetName());
}

// ------------------------------------------------------------------ play

int LevelEditor::LevelNumber() const {
    const std::string prefix = "Levels/Level ";
    // "Levels/Level 12" gives 12. Other templates give 0, and so does a name without digits after
    // the prefix, which StartPlay takes as not playable.
    if (resourcePath_.rfind(prefix, 0) != 0) return 0;
    return std::atoi(resourcePath_.c_str() + prefix.size());
}

void LevelEditor::StartPlay(bool withBot) {
    const int number = LevelNumber();
    if (number <= 0)
        return Status("Play-testing plays levels (Levels/Level N); this is another template", true);
    if (!loadErrors_.empty())
        return Status("Mend the errors first: the game would not build this level", true);
    Profile* profile = Profile::Instance();
    // 0 means that there was no level to remember; StopPlay then leaves the profile as it is.
    savedLevel_ = profile ? profile->LevelNumber() : 0;
    // The game builds the level from the template cache: the edited document
    // stands in for the file until the test ends.
    originalTemplate_ = Resources::TryLoad<NodeTemplate>(resourcePath_);
    // The game thus plays unsaved edits without the file being written. The template held before
    // is kept in originalTemplate_ for StopPlay to put back.
    Resources::Add<NodeTemplate>(resourcePath_, std::make_shared<NodeTemplate>(resourcePath_, doc_.Doc()));
    if (profile) profile->SetLevelNumber(number);
    // A saved scale of 0, left by a game that was paused when it ended, would freeze the test, so
    // it becomes 1.
    Time::timeScale = savedTimeScale_ > 0 ? savedTimeScale_ : 1;
    play_ = withBot ? Play::Checking : Play::Testing;
    checkResult_.clear();
    // These point at nodes of the editor's scene, which the load below replaces, so they are let
    // go before it. BuildScene fills them again on the way back.
    camera_ = nullptr;
    sun_ = nullptr;
    liveRoots_.clear();
    model_.Clear();
    if (withBot) {
        botNode_ = Node::Create("Editor Level Check");
        // The bot is created before the scene is loaded and has to last through that load, so it
        // is marked persistent like the editor itself.
        engine_->Scenes().MarkPersistent(botNode_);
        auto* bot = botNode_->AddComponent<AutoPlayer>();
        bot->answerPrivacy = true;
        // Called by the bot when an attempt ends. The result is stored before StopPlay, which
        // shows it as the status, so one finished attempt ends the check.
        bot->onAttempt = [this](const AutoPlayer::Attempt& a) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "Level check: level %d %s in %.1f s of game time, %.0f%% of the tank", a.level,
                          a.win ? "won" : "lost", static_cast<double>(a.seconds),
                          static_cast<double>(a.tankShare * 100));
            checkResult_ = line;
            Log::Info(std::string("Editor: ") + line);
            StopPlay();
        };
    }
    Log::Info("Editor: play-testing " + resourcePath_);
    engine_->Scenes().Load("Gameplay");
}

void LevelEditor::StopPlay() {
    if (play_ == Play::Editing) return;
    // Set first, so that a second request while the play is being ended returns at the check
    // above.
    play_ = Play::Editing;
    if (botNode_) {
        // This can run inside the bot's own onAttempt, so the node goes through Destroy and not
        // through the DestroyImmediate used for the level's nodes.
        World::Get().Destroy(botNode_);
        botNode_ = nullptr;
    }
    if (originalTemplate_)
        Resources::Add<NodeTemplate>(resourcePath_,
                                     std::static_pointer_cast<NodeTemplate>(originalTemplate_));
    originalTemplate_.reset();
    if (Profile* profile = Profile::Instance(); profile && savedLevel_ > 0)
        profile->SetLevelNumber(savedLevel_);
    // The scene is built again from the document, which the play-test did not touch, so edits and
    // undo history are as they were.
    engine_->Scenes().Load(kSceneName);
    Status(checkResult_.empty() ? "Back to editing" : checkResult_);
    Log::Info("Editor: back to editing " + resourcePath_ + " (" + std::to_string(doc_.History().Position()) +
              " edits kept)");
}

// ------------------------------------------------------------------ panels

namespace {

// Negative x or y count from the right or bottom edge, and a width of 0 or less is taken off the
// full width: on a display 1280 wide, x = -120 is 1160 and a width of 0 is 1280. The caller must
// end each panel with ImGui::End, on early returns too.
void BeginPanel(const char* name, float x, float y, float w, float h, ImGuiWindowFlags extra = 0) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(x < 0 ? display.x + x : x, y < 0 ? display.y + y : y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(w <= 0 ? display.x + w : w, h), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.82f);
    ImGui::Begin(name, nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings | extra);
    ImGui::SetWindowFontScale(kFont);
}

}  // namespace

void LevelEditor::Toolbar() {
    // Both styles are pushed before the window begins, so they apply to its layout, and the count
    // given to PopStyleVar at the end must match them.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(5, 4));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 3));
    BeginPanel("##toolbar", 0, 0, 0, 30, ImGuiWindowFlags_NoTitleBar);
    if (ImGui::Button("Save")) Save();
    ImGui::SameLine();
    if (ImGui::Button("Undo")) UndoEdit();
    ImGui::SameLine();
    if (ImGui::Button("Redo")) RedoEdit();
    ImGui::SameLine();
    const char* modes[] = {"Move", "Turn", "Scale"};
    for (int i = 0; i < 3; ++i) {
        // The index is cast straight to Mode, so the labels must stand in the order of its values.
        if (ImGui::RadioButton(modes[i], static_cast<int>(mode_) == i)) mode_ = static_cast<Mode>(i);
        ImGui::SameLine();
    }
    ImGui::Checkbox("Grid", &gridSnap_);
    ImGui::SameLine();
    ImGui::Checkbox("Ground", &groundSnap_);
    ImGui::SameLine();
    if (ImGui::Button("Play")) StartPlay(false);
    ImGui::SameLine();
    if (ImGui::Button("Check")) StartPlay(true);
    ImGui::End();
    ImGui::PopStyleVar(2);
}

void LevelEditor::Hierarchy() {
    BeginPanel("Hierarchy", 0, 30, 190, 280);
    const int generation = generation_;
    // A drop inside HierarchyNode can rebuild the level and refill liveRoots_. The counter then
    // differs from the copy and the loop ends instead of going on with the new list.
    for (size_t i = 0; generation == generation_ && i < liveRoots_.size(); ++i) HierarchyNode(liveRoots_[i]);
    for (const std::string& s : skipped_)
        ImGui::TextColored(ImVec4(1, 0.4f, 0.3f, 1), "(not built) %s", s.c_str());
    ImGui::End();
}

void LevelEditor::HierarchyNode(Node* n) {
    const NodeSource* s = model_.Of(n);
    if (!s || (s->pointer.empty() && n != model_.NodeAt(""))) return;  // the template's own insides
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (n == Selected()) flags |= ImGuiTreeNodeFlags_Selected;
    // A node is a leaf when none of its children has a pointer of its own, even if a template gave
    // it children; those are not listed.
    bool hasOwnChildren = false;
    for (auto& c : n->Children())
        if (const NodeSource* cs = model_.Of(c.get()); cs && !cs->pointer.empty()) hasOwnChildren = true;
    if (!hasOwnChildren) flags |= ImGuiTreeNodeFlags_Leaf;
    if (n->GetParent() == nullptr) flags |= ImGuiTreeNodeFlags_DefaultOpen;
    // ImGui shows the part before ## and uses the whole label as the identity, so nodes with equal
    // names stay apart by their pointers.
    const std::string label = n->GetName() + (s->instance ? "  [template]" : "") + "##" + s->pointer;
    const bool open = ImGui::TreeNodeEx(label.c_str(), flags);
    // A click on the arrow only opens or closes the node and does not change the selection.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) Select(n);
    if (ImGui::BeginDragDropSource()) {
        // The size includes the closing zero, because the receiver reads the payload as a C
        // string.
        ImGui::SetDragDropPayload("EDITOR_NODE", s->pointer.c_str(), s->pointer.size() + 1);
        ImGui::TextUnformatted(n->GetName().c_str());
        ImGui::EndDragDropSource();
    }
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* p = ImGui::AcceptDragDropPayload("EDITOR_NODE")) {
            // The two pointers are copied into strings, so they outlive the payload and the model
            // entry once the edit rebuilds the level.
            const std::string child(static_cast<const char*>(p->Data));
            const std::string parent = s->pointer;
            // It stays where it stands in the world (its parents' turns aside).
            std::optional<Json> position;
            if (Node* from = model_.NodeAt(child)) {
                // The world position is expressed in the new parent's space, and the old text
                // serves as a model for the numbers.
                const Vec3 local = n->InverseTransformPoint(from->Position());
                position = VectorValue(&local.x, 3, doc_.Find(child + "/position"));
            }
            std::string made;
            if (std::optional<Edit> e =
                    MoveNode(doc_, child, parent, position ? &*position : nullptr, &made)) {
                if (ApplyEdit(std::move(*e))) selected_ = made;
            }
        }
        ImGui::EndDragDropTarget();
    }
    if (open) {
        const int generation = generation_;
        for (int i = 0; generation == generation_ && i < n->ChildCount(); ++i) HierarchyNode(n->GetChild(i));
        ImGui::TreePop();
    }
}

void LevelEditor::Inspector() {
    // The panel begins 390 above the bottom edge and is 362 high, so it ends 28 above the edge,
    // where the status bar starts.
    BeginPanel("Inspector", 0, -390, 0, 362);
    for (const std::string& e : loadErrors_) ImGui::TextColored(ImVec4(1, 0.45f, 0.35f, 1), "%s", e.c_str());
    Node* n = Selected();
    if (!n) {
        ImGui::TextDisabled("Nothing selected: click in the view or the hierarchy (Tab: the next node)");
        ImGui::End();
        return;
    }
    const NodeSource* s = model_.Of(n);
    const bool owned = s && !s->pointer.empty();
    // The buffer is refilled when the selection changes or no widget is in use. Refilling it while
    // the field is active would overwrite what is being typed.
    if (nameBufferFor_ != selected_ || !ImGui::IsAnyItemActive()) {
        std::snprintf(nameBuffer_, sizeof nameBuffer_, "%s", n->GetName().c_str());
        nameBufferFor_ = selected_;
    }
    if (ImGui::InputText("Name", nameBuffer_, sizeof nameBuffer_, ImGuiInputTextFlags_EnterReturnsTrue) &&
        owned)
        Rename(n, nameBuffer_);
    if (s && s->instance) {
        const Json* t = doc_.Find(s->pointer + "/template");
        ImGui::Text("Template: %s", t && t->is_string() ? t->get<std::string>().c_str() : "?");
    }
    if (owned) {
        Vec3 pos = n->LocalPosition();
        // Dragging moves the live node alone; the document changes once, when the widget is let
        // go. A long drag is therefore one step of the undo history.
        if (ImGui::DragFloat3("Position", &pos.x, 0.05f)) n->SetLocalPosition(pos);
        if (ImGui::IsItemDeactivatedAfterEdit()) {
            CommitTransform(n, Transform::Position);
            ImGui::End();
            // The commit has rebuilt the level, so n and s are gone. The panel is closed and left,
            // and the next frame draws it from the new nodes.
            return;
        }
        const Json* rot = doc_.Find(s->pointer + "/rotation");
        // The file's own angles are preferred, because one rotation has several sets of Euler
        // angles and the converted ones may look different from those written.
        Vec3 euler = rot && rot->is_array() && rot->size() == 3
                         ? Vec3(Num((*rot)[0]), Num((*rot)[1]), Num((*rot)[2]))
                         : n->LocalEulerAngles();
        if (ImGui::DragFloat3("Rotation", &euler.x, 0.5f)) n->SetLocalEulerAngles(euler);
        if (ImGui::IsItemDeactivatedAfterEdit()) {
            Edit e;
            e.label = "Turned " + n->GetName();
            e.changes.push_back(doc_.Set(s->pointer + "/rotation", RotationValue(euler, rot)));
            ApplyEdit(std::move(e));
            ImGui::End();
            return;
        }
        Vec3 scale = n->LocalScale();
        if (ImGui::DragFloat3("Scale", &scale.x, 0.01f)) n->SetLocalScale(scale);
        if (ImGui::IsItemDeactivatedAfterEdit()) {
            Edit e;
            e.label = "Scaled " + n->GetName();
            e.changes.push_back(
                doc_.Set(s->pointer + "/scale", VectorValue(&scale.x, 3, doc_.Find(s->pointer + "/scale"))));
            ApplyEdit(std::move(e));
            ImGui::End();
            return;
        }
    }
    // What a selected path offers besides its fields.
    for (PathObject* path : SelectedPaths()) {
        if (!path->bezier) continue;
        ImGui::Separator();
        ImGui::Text("Path %s: %d segments, %d vertices (mesh laid out in %.2f ms)",
                    path->GetNode()->GetName().c_str(), path->bezier->NumSegments(), path->VertCount,
                    pathRebuildMs_);
        if (ImGui::Button("Add segment (=)")) {
            AddSegment();
            ImGui::End();
            return;
        }
        ImGui::SameLine();
        if (ImGui::Button("Remove segment (-)")) {
            RemoveSegment();
            ImGui::End();
            return;
        }
        ImGui::TextDisabled("Drag the squares (anchors) and rings (control points) in the view");
        // True means that the path was committed and no longer exists, so the panel must be left
        // just as after the buttons above.
        if (PathPanel(path)) {
            ImGui::End();
            return;
        }
        // Only the first path with a curve gets this panel.
        break;
    }
    const int generation = generation_;
    for (int i = 0; generation == generation_ && i < static_cast<int>(n->Components().size()); ++i)
        ComponentFields(n, i);
    // A template instance: the components of the nodes it brings, changed
    // through the instance's overrides.
    if (generation == generation_ && s && s->instance) {
        std::vector<Node*> inside;
        // Collects the nodes this instance brought in: they have no pointer of their own but name
        // the instance as their source. The selected node is left out, as its components are
        // listed above.
        Walk(n, [&](Node* c) {
            const NodeSource* cs = model_.Of(c);
            if (c != n && cs && cs->pointer.empty() && cs->instancePointer == s->pointer &&
                !c->Components().empty())
                inside.push_back(c);
        });
        for (Node* c : inside) {
            // Copied, because PushID, the tree label and the rest of the loop may outlast the
            // model entry.
            const std::string path = model_.Of(c)->pathInInstance;
            ImGui::PushID(path.c_str());
            // The flag is multiplied by the comparison, so the groups start open when there are at
            // most two and closed otherwise.
            if (ImGui::TreeNodeEx(path.c_str(), ImGuiTreeNodeFlags_DefaultOpen * (inside.size() <= 2))) {
                for (int i = 0; generation == generation_ && i < static_cast<int>(c->Components().size());
                     ++i)
                    ComponentFields(c, i);
                ImGui::TreePop();
            }
            ImGui::PopID();
            // The check comes after TreePop and PopID, so that ImGui's stacks are balanced even
            // when the loop ends early.
            if (generation != generation_) break;  // an edit rebuilt the level
        }
    }
    ImGui::End();
}

// Draws the extra controls of one path. Returns true once a change has been committed, after which
// neither path nor anything reached through it may be used.
bool LevelEditor::PathPanel(PathObject* path) {
    Node* n = path->GetNode();
    int index = -1;
    for (size_t i = 0; i < n->Components().size(); ++i)
        if (n->Components()[i].get() == path) index = static_cast<int>(i);
    // The guide lines and numbers are the path's editor settings, kept in the file.
    PathObjectEditorData& ed = path->editorData;
    bool flagged = false;
    flagged |= ImGui::Checkbox("numbers", &ed.displaySegmentNumbers);
    ImGui::SameLine();
    flagged |= ImGui::Checkbox("normals", &ed.drawNormals);
    ImGui::SameLine();
    flagged |= ImGui::Checkbox("tangents", &ed.drawTangents);
    ImGui::SameLine();
    flagged |= ImGui::Checkbox("binormals", &ed.drawBinormals);
    // The checkboxes have already changed the live settings; reading the whole field back and
    // committing it brings the document into line.
    if (flagged && index >= 0) {
        const TypeInfo* type = TypeRegistry::Global().Of(path);
        if (const FieldInfo* f = type ? type->FindField("editorData") : nullptr) {
            CommitField(n, index, "editorData",
                        ReadField(*path, *f, liveRoots_.empty() ? nullptr : liveRoots_[0]));
            return true;
        }
    }
    Bezier& bezier = *path->bezier;
    ImGui::SetNextItemWidth(120);
    ImGui::InputInt("##angle", &path->RotationAngle, 15, 45);
    ImGui::SameLine();
    if (ImGui::Button("Turn the path by these degrees")) {
        path->RotatePath();
        path->UpdateMesh();
        CommitPath(path,
                   "Turned " + n->GetName() + " by " + std::to_string(path->RotationAngle) + " degrees");
        return true;
    }
    // A panel per segment; which are open is the editor's to remember while it runs.
    for (int s = 0; s < bezier.NumSegments(); ++s) {
        ImGui::PushID(s);
        // The open state is set every frame from the path's settings and the user's click is
        // stored right after, so those settings decide and not ImGui's own memory.
        ImGui::SetNextItemOpen(ed.Get(s));
        const bool open = ImGui::TreeNode("segment", "Segment %d", s);
        ed.Set(s, open);
        if (open) {
            const auto pts = bezier.GetPointsInSegment(s);
            // Shown relative to the object, as in the file, while the curve keeps its points in
            // world space.
            const Vec3 origin = n->Position();
            for (int k = 0; k < 4; ++k) {
                const Vec3 q = pts[static_cast<size_t>(k)] - origin;
                // 3 * s + k is the index in the whole list of points: the first control of segment
                // 2 is point 7. Neighbouring segments share an anchor, so point 6 appears under
                // both 1 and 2.
                ImGui::Text("%s %d: %.2f, %.2f, %.2f", k == 0 || k == 3 ? "anchor" : "control", 3 * s + k,
                            q.x, q.y, q.z);
            }
            const char* axes[] = {"X", "Y", "Z"};
            for (const char* axis : axes) {
                const std::string label = std::string("Straighten ") + axis;
                if (ImGui::SmallButton(label.c_str())) {
                    bezier.StraightenSegment(s, axis);
                    CommitPath(path, "Straightened segment " + std::to_string(s) + " of " + n->GetName() +
                                         " along " + axis);
                    // Tree and ID were opened in this turn of the loop and must be closed before
                    // leaving it.
                    ImGui::TreePop();
                    ImGui::PopID();
                    return true;
                }
                ImGui::SameLine();
            }
            // Segment 0 has no segment before it, so it has no joint to smooth.
            if (s > 0 && ImGui::SmallButton("Smooth the joint")) {
                bezier.StraightenControlPoints(s);
                path->UpdateMesh();
                CommitPath(path,
                           "Smoothed the joint before segment " + std::to_string(s) + " of " + n->GetName());
                ImGui::TreePop();
                ImGui::PopID();
                return true;
            }
            ImGui::NewLine();
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    return false;
}

// Draws a widget for each field of one component. The value is read afresh each frame; a widget
// being held sets `live`, which changes the component alone, and a finished change sets `next`,
// which also goes into the document. After a commit the method returns at once.
void LevelEditor::ComponentFields(Node* n, int index) {
    Component* c = n->Components()[static_cast<size_t>(index)].get();
    const TypeInfo* type = TypeRegistry::Global().Of(c);
    if (!type) return;
    // The index keeps two components of the same type on one node apart.
    ImGui::PushID(index);
    if (!ImGui::CollapsingHeader(type->name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::PopID();
        return;
    }
    Node* root = liveRoots_.empty() ? nullptr : liveRoots_[0];
    for (const FieldInfo& f : type->fields) {
        ImGui::PushID(f.name.c_str());
        if (f.name == "bezier" && type->name == "PathObject") {
            // The path's points are the handles' to move: they live in the
            // world here and relative to the object in the file.
            ImGui::TextDisabled("bezier: moved with the handles in the view");
            ImGui::PopID();
            continue;
        }
        const Json value = ReadField(*c, f, root);
        std::optional<Json> next;  // a value to commit
        std::optional<Json> live;  // a value to show while the widget is held
        const char* label = f.name.c_str();
        switch (f.kind) {
            case FieldKind::Bool: {
                bool b = value.is_boolean() && value.get<bool>();
                if (ImGui::Checkbox(label, &b)) next = b;
                break;
            }
            case FieldKind::Integer: {
                int v = value.is_number() ? value.get<int>() : 0;
                if (ImGui::InputInt(label, &v, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue)) next = v;
                break;
            }
            case FieldKind::Real: {
                float v = value.is_number() ? value.get<float>() : 0;
                if (ImGui::DragFloat(label, &v, 0.01f)) live = NumberValue(v, &value);
                if (ImGui::IsItemDeactivatedAfterEdit()) next = NumberValue(v, &value);
                break;
            }
            case FieldKind::Vector2:
            case FieldKind::Vector3:
            case FieldKind::Vector4: {
                float v[4] = {0, 0, 0, 0};
                const int count = f.kind == FieldKind::Vector2 ? 2 : f.kind == FieldKind::Vector3 ? 3 : 4;
                for (int i = 0; i < count && value.is_array() && i < static_cast<int>(value.size()); ++i)
                    v[i] = Num(value[static_cast<size_t>(i)]);
                bool changed = count == 2   ? ImGui::DragFloat2(label, v, 0.01f)
                               : count == 3 ? ImGui::DragFloat3(label, v, 0.01f)
                                            : ImGui::DragFloat4(label, v, 0.01f);
                if (changed) live = VectorValue(v, count, &value);
                if (ImGui::IsItemDeactivatedAfterEdit()) next = VectorValue(v, count, &value);
                break;
            }
            case FieldKind::Rotation: {
                Quat q(1, 0, 0, 0);
                // The array holds x, y, z, w while Quat takes w first. A missing or odd value
                // leaves the identity rotation.
                if (value.is_array() && value.size() == 4)
                    q = Quat(Num(value[3], 1), Num(value[0]), Num(value[1]), Num(value[2]));
                Vec3 e = Math::EulerAngles(q);
                if (ImGui::DragFloat3(label, &e.x, 0.5f)) live = RotationValue(e, nullptr);
                if (ImGui::IsItemDeactivatedAfterEdit()) next = RotationValue(e, nullptr);
                break;
            }
            case FieldKind::Colour: {
                float col[4] = {1, 1, 1, 1};
                for (size_t i = 0; i < 4 && value.is_array() && i < value.size(); ++i)
                    col[i] = Num(value[i], 1);
                // Built only for its `before`: it shows how the file spells the colour, which may
                // differ from what ReadField returns, so that a hex string stays one.
                std::optional<Change> where = FieldChange(doc_, model_, n, index, f.name, value);
                const Json* form = where && where->before ? &*where->before : nullptr;
                if (ImGui::ColorEdit4(label, col))
                    live = ColourValue(Color{col[0], col[1], col[2], col[3]}, form);
                if (ImGui::IsItemDeactivatedAfterEdit())
                    next = ColourValue(Color{col[0], col[1], col[2], col[3]}, form);
                break;
            }
            case FieldKind::Layers: {
                const int32_t bits = LayerBits(value);
                char preview[48];
                std::snprintf(preview, sizeof preview, "0x%08X", static_cast<unsigned>(bits));
                if (ImGui::BeginCombo(label, preview)) {
                    std::optional<Change> where = FieldChange(doc_, model_, n, index, f.name, value);
                    // The file's own value decides between list and integer; where the file has
                    // none, the value read from the component does.
                    const Json* form = where && where->before ? &*where->before : &value;
                    for (int layer = 0; layer < 32; ++layer) {
                        bool on = (bits & static_cast<int32_t>(1u << layer)) != 0;
                        char name[16];
                        std::snprintf(name, sizeof name, "layer %d", layer);
                        if (ImGui::Checkbox(name, &on)) next = LayersValue(form, layer, on);
                    }
                    ImGui::EndCombo();
                }
                break;
            }
            case FieldKind::Keys: {
                if (ImGui::TreeNode(label)) {
                    // Edits go to a copy of the whole list, and the whole list is written back,
                    // since the registry reads and writes the field as one value.
                    Json keys = value.is_array() ? value : Json::array();
                    bool changed = false, done = false;
                    // The curve itself, drawn from its keys' first to last time.
                    if (const Curve* curve = CurveOf(*c, f); curve && curve->Length() > 0) {
                        const float t0 = curve->Keys().front().time, t1 = curve->Keys().back().time;
                        float samples[48];
                        // The 48 samples span 47 steps, so the first falls on t0 and the last on
                        // t1.
                        for (int i = 0; i < 48; ++i)
                            samples[i] = curve->Evaluate(t0 + (t1 - t0) * static_cast<float>(i) / 47.0f);
                        ImGui::PlotLines("##curve", samples, 48, 0, nullptr, FLT_MAX, FLT_MAX, ImVec2(0, 60));
                    }
                    for (size_t k = 0; k < keys.size(); ++k) {
                        float key[4] = {0, 0, 0, 0};
                        for (size_t i = 0; i < 4 && keys[k].is_array() && i < keys[k].size(); ++i)
                            key[i] = Num(keys[k][i]);
                        ImGui::PushID(static_cast<int>(k));
                        if (ImGui::DragFloat4("t v in out", key, 0.01f)) {
                            keys[k] = VectorValue(key, 4, &keys[k]);
                            changed = true;
                        }
                        done = done || ImGui::IsItemDeactivatedAfterEdit();
                        ImGui::SameLine();
                        // The last key cannot be removed. After an erase the loop stops, because
                        // the indices of the following keys have changed.
                        if (ImGui::SmallButton("x") && keys.size() > 1) {
                            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(k));
                            next = keys;
                            ImGui::PopID();
                            break;
                        }
                        ImGui::PopID();
                    }
                    if (ImGui::SmallButton("+ key")) {
                        Json last = keys.empty() ? Json::array({0, 0, 0, 0}) : keys.back();
                        // The new key repeats the last one a whole unit of time later, which keeps
                        // the keys in order.
                        if (last.is_array() && !last.empty()) last[0] = Num(last[0]) + 1.0;
                        keys.push_back(last);
                        next = keys;
                    }
                    if (changed) live = keys;
                    // Adding or removing a key has already set `next`, so the end of a drag does
                    // not replace it.
                    if (done && !next) next = keys;
                    ImGui::TreePop();
                }
                break;
            }
            case FieldKind::Enumeration: {
                const auto* info = TypeRegistry::Global().FindEnum(f.valueType);
                const std::string now = value.is_string() ? value.get<std::string>() : value.dump();
                if (info && ImGui::BeginCombo(label, now.c_str())) {
                    for (const auto& [name, number] : info->values)
                        if (ImGui::Selectable(name.c_str(), name == now)) next = name;
                    ImGui::EndCombo();
                }
                break;
            }
            case FieldKind::Reference: {
                const std::string now = value.is_string() ? value.get<std::string>()
                                        : value.is_null() ? "(none)"
                                                          : value.dump();
                if (ImGui::BeginCombo(label, now.c_str())) {
                    if (ImGui::Selectable("(none)", value.is_null())) next = nullptr;
                    if (root)
                        Walk(root, [&](Node* o) {
                            // References are stored as paths from the root, and the root itself is
                            // the empty path, shown as "(root)". "(none)" is null, which is a
                            // different value.
                            const std::string path = o == root ? "" : o->PathFrom(root);
                            const std::string shown = path.empty() ? "(root)" : path;
                            if (ImGui::Selectable(shown.c_str(),
                                                  value.is_string() && value.get<std::string>() == path))
                                next = path;
                        });
                    ImGui::EndCombo();
                }
                break;
            }
            case FieldKind::Resource:
            case FieldKind::Text:
            case FieldKind::List:
            case FieldKind::Other: {
                // Text as it is; everything else as its JSON.
                const std::string id = selected_ + "/" + std::to_string(index) + "/" + f.name;
                const bool text =
                    f.kind == FieldKind::Text || (f.kind == FieldKind::Resource && value.is_string());
                const std::string shown = text && value.is_string() ? value.get<std::string>() : value.dump();
                char buf[512];
                // `buf` lives for one frame. Text in progress is kept in textBuffer_ and copied
                // back each time; otherwise the field shows its current value.
                std::snprintf(buf, sizeof buf, "%s", textEditing_ == id ? textBuffer_ : shown.c_str());
                if (ImGui::InputText(label, buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue)) {
                    if (text || f.kind == FieldKind::Resource) {
                        // An emptied resource field means no resource and is written as null,
                        // while an emptied text field stays an empty string.
                        next = std::string(buf).empty() && f.kind == FieldKind::Resource
                                   ? Json(nullptr)
                                   : Json(std::string(buf));
                    } else {
                        // The last argument turns exceptions off, so bad input comes back as a
                        // discarded value and ends as a status line, with the field unchanged.
                        Json parsed = Json::parse(buf, nullptr, false);
                        if (parsed.is_discarded())
                            Status(f.name + ": not JSON", true);
                        else
                            next = parsed;
                    }
                    textEditing_.clear();
                } else if (ImGui::IsItemActive()) {
                    textEditing_ = id;
                    std::snprintf(textBuffer_, sizeof textBuffer_, "%s", buf);
                } else if (textEditing_ == id) {
                    textEditing_.clear();
                }
                if (f.kind == FieldKind::Resource && ImGui::BeginPopupContextItem()) {
                    // Assets beside the current one to pick from.
                    const std::string now = value.is_string() ? value.get<std::string>() : "";
                    const std::string folder =
                        now.find('/') == std::string::npos ? "" : now.substr(0, now.rfind('/'));
                    std::error_code ec;
                    const auto full = Resources::Find(now, {".json", ".mesh.json", ".png", ".wav", ".obj"});
                    if (full) {
                        const std::filesystem::path dir = std::filesystem::path(*full).parent_path();
                        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
                            std::string stem = entry.path().filename().string();
                            // Cut at the first dot, so that "Wall.mesh.json" gives "Wall". The
                            // name is then put behind the folder of the current resource.
                            const size_t dot = stem.find('.');
                            if (dot != std::string::npos) stem.resize(dot);
                            const std::string pick = folder.empty() ? stem : folder + "/" + stem;
                            if (ImGui::Selectable(pick.c_str(), pick == now)) next = pick;
                        }
                    }
                    ImGui::EndPopup();
                }
                break;
            }
        }
        if (live) {
            std::string error;
            // The document is not touched here, so a value shown during a drag leaves no trace in
            // the history.
            if (!WriteField(*c, f, *live, root, error)) Status(f.name + ": " + error, true);
        }
        if (next) {
            std::string error;
            // The value is tried on the live component first. One that its reader refuses is
            // reported and never gets into the document.
            if (!WriteField(*c, f, *next, root, error)) {
                Status(f.name + ": " + error, true);
            } else {
                CommitField(n, index, f.name, *next);
            }
            // Two calls, one for the field's ID and one for the component's.
            ImGui::PopID();
            ImGui::PopID();
            return;  // the level was rebuilt: the component is gone
        }
        ImGui::PopID();
    }
    ImGui::PopID();
}

void LevelEditor::Palette() {
    BeginPanel("Palette", -120, 30, 120, 280);
    ImGui::TextWrapped(placing_.empty() ? "Pick, then click the ground" : "Click the ground to place");
    for (const char* t : kPalette) {
        // Templates that cannot be found among the resources are left out of the list.
        if (!Resources::Find(t, {".json"})) continue;
        if (ImGui::Selectable(Basename(t).c_str(), placing_ == t)) placing_ = t;
    }
    if (!piecesRead_) ReadPieces();
    for (const auto& [name, node] : pieces_) {
        // The prefix keeps a piece apart from a template path; Place looks for it.
        const std::string key = "piece:" + name;
        if (ImGui::Selectable(name.c_str(), placing_ == key)) placing_ = key;
    }
    ImGui::End();
}

void LevelEditor::ReadPieces() {
    // Set before the reading, so the level files are gone through once even if no piece is found,
    // and not again every frame.
    piecesRead_ = true;
    for (const char* piece : kPieces) {
        for (int n = 1; n <= 60; ++n) {
            const auto full = Resources::Find("Levels/Level " + std::to_string(n), {".json"});
            // The levels are taken to be numbered without gaps, so the first missing number ends
            // the search for this piece.
            if (!full) break;
            EditDocument level;
            std::string error;
            // A level that does not parse is passed over and the next one is tried.
            if (!level.Open(*full, error)) continue;
            const Json& doc = level.Doc();
            if (!doc.contains("children") || !doc["children"].is_array()) continue;
            bool found = false;
            for (const Json& c : doc["children"])
                if (c.is_object() && !c.contains("template") && c.contains("name") && c["name"].is_string() &&
                    c["name"].get<std::string>().rfind(piece, 0) == 0) {
                    // The first child that is not a template instance and whose name begins with
                    // the piece's name is taken, with everything in it. "House 2" thus serves as
                    // "House".
                    pieces_.emplace_back(piece, c);
                    found = true;
                    break;
                }
            if (found) break;
        }
    }
}

void LevelEditor::StatusBar() {
    BeginPanel("##status", 0, -28, 0, 28, ImGuiWindowFlags_NoTitleBar);
    // The star marks unsaved changes, and it goes away again when undo reaches the saved state.
    const std::string dirty = doc_.Dirty() ? "* " : "";
    if (statusBad_)
        ImGui::TextColored(ImVec4(1, 0.5f, 0.35f, 1), "%s%s", dirty.c_str(), status_.c_str());
    else
        ImGui::Text("%s%s", dirty.c_str(), status_.empty() ? resourcePath_.c_str() : status_.c_str());
    ImGui::End();
}

void LevelEditor::QuitDialog() {
    if (quitAsked_) {
        // The popup is opened once per request and then stays open by itself; the flag is cleared
        // so that it does not open again after being closed.
        ImGui::OpenPopup("Unsaved changes");
        quitAsked_ = false;
        Log::Info("Editor: asked about unsaved changes before closing");
    }
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetIO().DisplaySize.x * 0.5f, ImGui::GetIO().DisplaySize.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal("Unsaved changes", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::SetWindowFontScale(kFont * 1.2f);
        ImGui::Text("%s has changes that are not saved.", Basename(resourcePath_).c_str());
        if (ImGui::Button("Save and quit")) {
            Save();
            // Quits only if the save went through. After a failed one the document is still dirty,
            // the dialog closes and the status line gives the reason.
            if (!doc_.Dirty()) Application::Quit();
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Quit without saving")) {
            // The document is still dirty, so the guard would hold the window open; it is removed
            // before quitting.
            if (window_) window_->SetCloseGuard(nullptr);
            Application::Quit();
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Keep editing")) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

}  // namespace editor

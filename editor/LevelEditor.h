#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Component.h"
#include "Core/Math.h"
#include "EditDocument.h"
#include "LevelModel.h"

namespace orrin {
class Engine;
class WindowDriver;
class Camera;
class Light;
}  // namespace orrin
class PathObject;
class AutoPlayer;

namespace editor {

// The level editor in the game's window: a level or template file shown in
// an orbit view with a hierarchy, an inspector built from the type
// registry, move/rotate/scale handles, path handles, a palette of
// templates, undo and redo, saving in the content scripts' form, and
// play-testing the level with the real game (F5, Escape returns).
//
// Keys: W/E/R move, rotate, scale; G grid snap; T ground snap; Tab the next
// node; F frame the selection; Delete, Ctrl+D duplicate; Ctrl+Z, Ctrl+Y;
// Ctrl+S save; = and - add or remove a path segment; F5 play-test; F6 the
// level check with the bot; arrows orbit.
class LevelEditor : public orrin::Behaviour {
public:
    // Opens `target` (a resource path like "Levels/Level 3", or a file) in
    // the editor on the running window. False with a line on stderr when
    // the editor cannot start (no GPU panel, no such file).
    static bool Start(orrin::Engine& engine, orrin::WindowDriver& window, const std::string& target);

    const char* TypeName() const override { return "LevelEditor"; }
    void OnGui() override;
    void OnDestroy() override;

    const EditDocument& Document() const { return doc_; }

private:
    enum class Mode { Move, Rotate, Scale };
    enum class Drag { None, Orbit, Move, AxisMove, Rotate, Scale, PathPoint };
    enum class Play { Editing, Testing, Checking };

    void BuildScene();  // the editor scene: camera, light and the level
    void Rebuild();     // the live level from the document
    void DestroyLive();
    bool ApplyEdit(Edit edit);  // to the document, then rebuild
    void UndoEdit();
    void RedoEdit();
    void Save();
    void Status(const std::string& line, bool bad = false);

    // Per frame.
    void Shortcuts();
    void ViewInput();
    void DrawOverlay();
    void Toolbar();
    void Hierarchy();
    void HierarchyNode(orrin::Node* n);
    void Inspector();
    void ComponentFields(orrin::Node* n, int index);
    bool PathPanel(PathObject* path);  // true when it changed the level
    void Palette();
    void ReadPieces();
    void StatusBar();
    void QuitDialog();
    void UpdateCamera();

    // Selection and editing.
    orrin::Node* Selected() const;
    void Select(orrin::Node* n);
    void SelectNext();
    void Frame();
    orrin::Node* Pick(const orrin::Vec2& screen) const;
    enum class Transform { Position, Rotation, Scale };
    void CommitTransform(orrin::Node* n, Transform what);
    void CommitPath(PathObject* path, const std::string& label);
    void CommitField(orrin::Node* n, int component, const std::string& field, const Json& value);
    void Rename(orrin::Node* n, const std::string& name);
    void DeleteSelected();
    void DuplicateSelected();
    void Place(const std::string& templatePath, const orrin::Vec3& at);
    std::vector<PathObject*> SelectedPaths() const;
    void AddSegment();
    void RemoveSegment();
    void PathReport(PathObject* path);

    // Play-test and the level check.
    void StartPlay(bool withBot);
    void StopPlay();
    int LevelNumber() const;

    // Screen helpers: `screen` is drawable pixels from the bottom-left.
    orrin::Vec2 ToGui(const orrin::Vec2& screen) const;
    std::optional<orrin::Vec2> ToScreen(const orrin::Vec3& world) const;
    bool RayOnPlane(const orrin::Vec2& screen, float height, orrin::Vec3& hit) const;
    float GroundUnder(const orrin::Vec3& p, const orrin::Node* except) const;
    orrin::Vec3 Snap(orrin::Vec3 p) const;

    orrin::Engine* engine_ = nullptr;
    orrin::WindowDriver* window_ = nullptr;
    int escapeFilter_ = 0;
    bool stopAsked_ = false;
    std::string resourcePath_;
    EditDocument doc_;
    LevelModel model_;
    std::vector<orrin::Node*> liveRoots_;
    std::vector<std::string> skipped_;     // children left out of the view (their fault is listed)
    std::vector<std::string> loadErrors_;  // the loader's lines, "<file>: <pointer>: <what>"
    bool sceneForm_ = false;               // {"nodes": [...]} rather than one template tree
    orrin::Camera* camera_ = nullptr;
    orrin::Light* sun_ = nullptr;

    std::string selected_ = "-";  // "-": none; else the document pointer of the selection (survives rebuilds)
    Mode mode_ = Mode::Move;
    bool gridSnap_ = true;
    float grid_ = 0.5f;
    bool groundSnap_ = true;

    // Orbit camera.
    orrin::Vec3 target_{0.0f};
    float yaw_ = 20, pitch_ = 50, distance_ = 45;

    Drag drag_ = Drag::None;
    orrin::Vec2 dragStart_{0.0f}, dragLast_{0.0f};
    orrin::Vec3 dragOffset_{0.0f}, dragAxis_{0.0f}, dragStartPosition_{0.0f}, dragStartScale_{1.0f};
    float dragStartYaw_ = 0;
    orrin::Quat dragBaseRotation_{1, 0, 0, 0};
    PathObject* dragPath_ = nullptr;
    int dragPoint_ = -1;
    int lastPoint_ = -1;
    std::string placing_;  // a palette template ("piece:House": a piece) waiting for a click on the ground
    std::vector<std::pair<std::string, Json>> pieces_;
    bool piecesRead_ = false;

    std::string status_;
    bool statusBad_ = false;
    double lastRebuildMs_ = 0;  // the whole level from the document
    double pathRebuildMs_ = 0;  // one path's mesh, the last time it was laid out
    bool quitAsked_ = false;
    int generation_ = 0;  // counts rebuilds of the live level

    Play play_ = Play::Editing;
    int savedLevel_ = 0;
    std::shared_ptr<void> originalTemplate_;
    orrin::Node* botNode_ = nullptr;
    std::string checkResult_;
    float savedTimeScale_ = 1;

    char nameBuffer_[128] = {};
    std::string nameBufferFor_;
    std::string textEditing_;  // the id of the text field being typed into
    char textBuffer_[512] = {};
};

}  // namespace editor

#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/TypeRegistry.h"
#include "Scene/PersistentCall.h"

namespace orrin {

class Node;
class Scene;
class World;

enum class LoadSceneMode { Single, Additive };

// Loads and unloads scenes by name. Scene files live at
// assets/scenes/<name>.json; tests and generated content may register scenes
// in memory instead. Requests take effect at the load point of a following
// frame, never in the middle of the frame that asked.
class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}

    void Load(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void UnloadAsync(const std::string& name);
    bool HasPendingRequests() const { return !requests_.empty(); }

    // A scene built from a document or by code instead of a file.
    void Register(const std::string& name, Json document);
    void Register(const std::string& name, std::function<void(Scene*)> build);

    // Loaded scenes in load order (the persistent scene is not among them).
    std::vector<Scene*> LoadedScenes() const;
    Scene* ActiveScene();
    // Moves a root node into the scene that no load unloads.
    void MarkPersistent(Node* node);

    // The frame's load point: applies every request made before this frame.
    void ProcessLoadPoint();

    Event<Scene*, LoadSceneMode> sceneLoaded;
    Event<const std::string&> sceneUnloaded;

private:
    struct Request {
        std::string name;
        bool unload;
        LoadSceneMode mode;
        int64_t frame;
    };
    void Apply(const Request& r);
    bool Build(Scene* scene, const std::string& name);

    World& world_;
    std::vector<Request> requests_;
    std::vector<Request> ready_;
    std::unordered_map<std::string, Json> documents_;
    std::unordered_map<std::string, std::function<void(Scene*)>> builders_;
};

}  // namespace orrin

/*
 * Scene changes are queued here by name and carried out together at the frame's load point. Load
 * and UnloadAsync append a request stamped with the current frame; ProcessLoadPoint moves the
 * older ones into ready_ and passes them in order to Apply, which changes the world's scenes, has
 * Build fill a new one, and fires the events.
 */
#include "Scene/SceneManager.h"

#include "Core/Log.h"
#include "Core/Scene.h"
#include "Core/Time.h"
#include "Core/World.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"

namespace orrin {

void SceneManager::Load(const std::string& name, LoadSceneMode mode) {
    requests_.push_back(Request{name, false, mode, Time::frameCount});
}

void SceneManager::UnloadAsync(const std::string& name) {
    requests_.push_back(Request{name, true, LoadSceneMode::Additive, Time::frameCount});
}

// Registering a name again replaces its earlier document.
void SceneManager::Register(const std::string& name, Json document) { documents_[name] = std::move(document); }

void SceneManager::Register(const std::string& name, std::function<void(Scene*)> build) {
    builders_[name] = std::move(build);
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : world_.Scenes()) out.push_back(s.get());
    return out;
}

Scene* SceneManager::ActiveScene() { return world_.ActiveScene(); }

void SceneManager::MarkPersistent(Node* node) { world_.MarkPersistent(node); }

void SceneManager::ProcessLoadPoint() {
    if (requests_.empty()) return;
    // Requests made during this frame wait for the next one.
    ready_.clear();
    // Due requests leave the queue before the first is applied, so a Load made by a builder or
    // event handler lands in requests_ and cannot disturb the loop over ready_. The index stays
    // put after an erase because the next request has moved into that slot.
    for (size_t i = 0; i < requests_.size();) {
        // A request stamped 10 is kept at frame 10 and taken at frame 11.
        if (requests_[i].frame < Time::frameCount) {
            ready_.push_back(std::move(requests_[i]));
            requests_.erase(requests_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    for (const Request& r : ready_) Apply(r);
}

void SceneManager::Apply(const Request& r) {
    if (r.unload) {
        Scene* scene = world_.FindScene(r.name);
        if (!scene) {
            Log::Warning("Cannot unload scene '" + r.name + "': it is not loaded");
            return;
        }
        world_.UnloadSceneNow(scene);
        sceneUnloaded.Invoke(r.name);
        return;
    }
    // Checked before anything is unloaded, so an unknown name leaves the current scenes in place.
    const bool known = documents_.count(r.name) || builders_.count(r.name) ||
                       Resources::Find("scenes/" + r.name, {".json"});
    if (!known) {
        Log::Error("Scene '" + r.name + "' not found (looked for scenes/" + r.name + ".json)");
        return;
    }
    if (r.mode == LoadSceneMode::Single) {
        while (!world_.Scenes().empty()) {
            // Copied because sceneUnloaded needs the name after the scene has been unloaded.
            std::string gone = world_.Scenes().back()->Name();
            world_.UnloadSceneNow(world_.Scenes().back().get());
            sceneUnloaded.Invoke(gone);
        }
    }
    Scene* scene = world_.CreateScene(r.name);
    // Being active before Build, a Single scene stays active after it; an Additive one hands back
    // to the previous scene.
    if (r.mode == LoadSceneMode::Single) world_.SetActiveScene(scene);
    Build(scene, r.name);
    sceneLoaded.Invoke(scene, r.mode);
}

bool SceneManager::Build(Scene* scene, const std::string& name) {
    // New nodes go to the scene being loaded even while another one is active.
    Scene* previous = world_.ActiveScene();
    world_.SetActiveScene(scene);
    bool ok = true;
    // A registered builder wins over a registered document, and either wins over a file of the
    // same name.
    if (auto b = builders_.find(name); b != builders_.end()) {
        b->second(scene);
    } else if (auto d = documents_.find(name); d != documents_.end()) {
        ok = SceneFile::Load(d->second, "scenes/" + name, scene);
    } else if (auto path = Resources::Find("scenes/" + name, {".json"})) {
        ok = SceneFile::LoadFile(*path, scene);
    }
    if (previous && previous != scene && previous->IsLoaded()) world_.SetActiveScene(previous);
    return ok;
}

}  // namespace orrin

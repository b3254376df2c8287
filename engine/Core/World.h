#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Component.h"
#include "Core/Node.h"
#include "Core/Routine.h"
#include "Core/Scene.h"

namespace orrin {

// Everything that exists: the loaded scenes and their nodes, the behaviours in
// creation order, deferred destruction and routines. One world is current at a
// time; the engine makes its world current, tests build one per case.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Get();
    static World* Current() { return current_; }
    static bool HasCurrent() { return current_ != nullptr; }

    // Scenes
    Scene* CreateScene(const std::string& name);
    Scene* ActiveScene();
    void SetActiveScene(Scene* scene);
    Scene* PersistentScene() { return persistent_.get(); }
    // Loaded scenes in load order; the persistent scene is not among them.
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    Scene* FindScene(std::string_view name) const;
    // Destroys every node of the scene now (hooks run) and drops it from the list.
    void UnloadSceneNow(Scene* scene);
    void MarkPersistent(Node* node);
    void MoveToScene(Node* root, Scene* scene);

    // Destruction
    void Destroy(Object* object);  // deferred to the end of the frame
    void DestroyImmediate(Object* object);
    void FlushDestroyed();
    void DestroyEverything();

    // Building several objects at once: hooks are held back until the whole
    // hierarchy exists, then run in hierarchy order by RunCreationHooks.
    void BeginConstruction() { ++constructing_; }
    void EndConstruction() { --constructing_; }
    bool Constructing() const { return constructing_ > 0; }
    void RunCreationHooks(Node* root);

    // Frame phases, called by the engine in its frame order.
    void StartPending();
    void FixedUpdateAll();
    void UpdateAll();
    void LateUpdateAll();
    void GuiAll();
    void RunRoutines();
    void RunEndOfFrameRoutines();
    void PauseAll(bool paused);
    void QuitAll();
    void EndFrame();  // compacts the behaviour list

    // Queries over the loaded scenes (persistent included), active nodes only.
    template <class T>
    T* FindFirstObjectOf() const {
        T* found = nullptr;
        ForEachRoot([&](Node* root) {
            if (!found) found = root->GetComponentInChildren<T>(false);
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOf(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachRoot([&](Node* root) {
            root->CollectInChildren<T>(out, includeInactive);
            return false;
        });
        return out;
    }
    // "Name" finds the first active node of that name; "Root/Child" is a path from a root.
    Node* FindNode(std::string_view nameOrPath) const;

    int BehaviourCount() const;

    // Routines
    RoutineHandle StartRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(uint64_t id);
    void StopRoutines(const Behaviour* owner);
    int RoutineCount() const;

    // Hook plumbing for Node and Behaviour.
    void RegisterBehaviour(Behaviour* b);
    void UnregisterBehaviour(Behaviour* b);
    void ActivateBehaviour(Behaviour* b);
    void DeactivateBehaviour(Behaviour* b, bool stopRoutines);

    template <class F>
    void ForEachRoot(F&& f) const {
        for (auto& s : scenes_)
            for (size_t i = 0; i < s->roots_.size(); ++i)
                if (f(s->roots_[i].get())) return;
        if (persistent_)
            for (size_t i = 0; i < persistent_->roots_.size(); ++i)
                if (f(persistent_->roots_[i].get())) return;
    }

private:
    struct RoutineEntry {
        uint64_t id;
        Routine::Handle handle;
        const Behaviour* owner;
        std::shared_ptr<ObjectToken> ownerToken;
        bool dead;
    };
    void MarkDestroying(Node* node);
    void DisableSubtree(Node* node);
    void DestroyHooksSubtree(Node* node);
    bool ResumeIfReady(size_t index, bool endOfFrame);
    template <class F>
    void WalkHook(Behaviour::FrameHook hook, F&& call);
    void CompactRoutines();

    static inline World* current_ = nullptr;
    // Bumped whenever a behaviour that has not started begins to run, in any
    // world: StartPending walks the behaviours only when it moved since its
    // last walk began (nothing else can make a behaviour due to start).
    static inline uint64_t startsDue_ = 0;
    uint64_t startsSeen_ = 0;
    World* previous_ = nullptr;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<Behaviour*> behaviours_;
    // Per frame hook, the behaviours whose class overrides it, in the order
    // of behaviours_ (a null where one has gone until EndFrame compacts).
    std::vector<Behaviour*> hookLists_[Behaviour::kFrameHookCount];
    bool behavioursDirty_ = false;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Object>> destroyBatch_;
    int constructing_ = 0;
    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;
    bool routinesDirty_ = false;
};

// Shorthands the game uses everywhere.
inline void Destroy(Object* object) { World::Get().Destroy(object); }
template <class T>
T* FindFirstObjectOf() {
    return World::Get().FindFirstObjectOf<T>();
}

}  // namespace orrin

/*
 * Runs the life of scenes, nodes and behaviours: their hooks, deferred destruction and coroutine
 * routines. Behaviours sit in one common list and in a list per overridden frame hook; each
 * remembers its slots, so leaving a list only nulls an entry and EndFrame closes the gaps. A
 * behaviour is created, enabled, then started by StartPending before the frame hooks reach it.
 * Destroy marks an object and queues it for FlushDestroyed; stopped routines are likewise marked,
 * and CompactRoutines releases their frames. Since hooks can change these lists, loops that call
 * them go by index.
 */
#include "Core/World.h"

#include <algorithm>
#include <exception>

#include "Core/Log.h"
#include "Core/Time.h"

namespace orrin {

namespace {
// A hook that throws must not take the frame down with it.
template <class F>
void Guard(const Object* who, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in hook: ") + e.what(), who);
    } catch (...) {
        Log::Error("Exception in hook", who);
    }
}
}  // namespace

namespace detail {
int64_t CurrentFrame() { return Time::frameCount; }
double CurrentGameTime() { return Time::time; }
double CurrentRealTime() { return Time::realtimeSinceStartup; }
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows the exception in flight so that its type can be examined. It is caught again
        // here, so the coroutine goes on to its final suspend point.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in routine: ") + e.what());
    } catch (...) {
        Log::Error("Exception in routine");
    }
}

World::World() {
    // Worlds nest: the former current world is kept and restored by the destructor, so they must
    // be destroyed in reverse order of creation.
    previous_ = current_;
    current_ = this;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", 0);
    // Makes UnloadSceneNow refuse this scene. It is also kept out of scenes_, so FindScene does
    // not return it.
    persistent_->persistent_ = true;
    behaviours_.reserve(1024);
    for (auto& list : hookLists_) list.reserve(256);
    destroyQueue_.reserve(64);
    destroyBatch_.reserve(64);
    routines_.reserve(64);
}

World::~World() {
    // Objects go first, while Get still returns this world to their hooks; only then are the
    // remaining coroutine frames freed.
    DestroyEverything();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    current_ = previous_;
}

World& World::Get() { return *current_; }

Scene* World::CreateScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(name, nextSceneHandle_++));
    Scene* s = scenes_.back().get();
    if (!activeScene_) activeScene_ = s;
    return s;
}

// Falls back to the first scene, then to a new one named "Untitled", so it does not return null.
Scene* World::ActiveScene() {
    if (activeScene_) return activeScene_;
    if (!scenes_.empty()) return activeScene_ = scenes_.front().get();
    return CreateScene("Untitled");
}

void World::SetActiveScene(Scene* scene) {
    if (scene && scene->IsLoaded()) activeScene_ = scene;
}

Scene* World::FindScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->Name() == name) return s.get();
    return nullptr;
}

void World::UnloadSceneNow(Scene* scene) {
    if (!scene || scene->persistent_) return;
    scene->unloading_ = true;
    // Destroy roots last to first so hooks see a consistent list.
    while (!scene->roots_.empty()) DestroyImmediate(scene->roots_.back().get());
    scene->loaded_ = false;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; });
    if (it != scenes_.end()) {
        std::unique_ptr<Scene> keep = std::move(*it);
        scenes_.erase(it);
        if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
    }
}

void World::MarkPersistent(Node* node) {
    if (!node) return;
    Node* root = node->GetRoot();
    if (root != node) Log::Warning("MarkPersistent only works for root nodes", node);
    if (root->GetScene() == persistent_.get()) return;
    MoveToScene(root, persistent_.get());
}

void World::MoveToScene(Node* root, Scene* scene) {
    // Only roots can move, because ownership passes from one scene's root list to the other.
    if (!root || !scene || root->GetParent()) return;
    std::unique_ptr<Node> owned = root->DetachFromParent();
    if (owned) scene->AddRoot(std::move(owned));
}

void World::MarkDestroying(Node* node) {
    // Marks the components and the whole subtree too, so a later Destroy on one of them returns at
    // once and does not queue it again.
    node->destroying_ = true;
    for (auto& c : node->components_) c->destroying_ = true;
    for (auto& ch : node->children_) MarkDestroying(ch.get());
}

void World::Destroy(Object* object) {
    if (!object || object->destroying_) return;
    if (auto* node = dynamic_cast<Node*>(object))
        MarkDestroying(node);
    else
        object->destroying_ = true;
    // Queued as a reference that reads as null once the object is gone, so an object already freed
    // along with its node is skipped by the flush.
    destroyQueue_.emplace_back(object);
}

void World::DisableSubtree(Node* node) {
    if (node->activeInHierarchy_)
        for (size_t i = 0; i < node->components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(node->components_[i].get())) DeactivateBehaviour(b, true);
    for (size_t i = 0; i < node->children_.size(); ++i) DisableSubtree(node->children_[i].get());
}

void World::DestroyHooksSubtree(Node* node) {
    for (size_t i = 0; i < node->components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(node->components_[i].get()); b && b->created_) {
            // Cleared before the call, so OnDestroy runs once even if the hook destroys the object
            // again.
            b->created_ = false;
            Guard(b, [&] { b->OnDestroy(); });
        }
    for (size_t i = 0; i < node->children_.size(); ++i) DestroyHooksSubtree(node->children_[i].get());
}

void World::DestroyImmediate(Object* object) {
    if (!object) return;
    // A hook may destroy this very object, so the reference is tested after the hooks before the
    // object is touched again. For a node the order is fixed: OnDisable over the subtree, then
    // OnDestroy, then detaching, which yields ownership so that reset can free it.
    Ref<Object> alive(object);
    if (auto* node = dynamic_cast<Node*>(object)) {
        MarkDestroying(node);
        DisableSubtree(node);
        if (!alive) return;
        DestroyHooksSubtree(node);
        if (!alive) return;
        std::unique_ptr<Node> owned = node->DetachFromParent();
        owned.reset();
        return;
    }
    if (auto* comp = dynamic_cast<Component*>(object)) {
        comp->destroying_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(comp)) {
            if (b->enabledRunning_) DeactivateBehaviour(b, true);
            if (alive && b->created_) {
                b->created_ = false;
                Guard(b, [&] { b->OnDestroy(); });
            }
        }
        if (!alive) return;
        if (Node* node = comp->GetNode()) {
            std::unique_ptr<Component> owned = node->DetachComponent(comp);
            owned.reset();
        }
        return;
    }
}

void World::FlushDestroyed() {
    while (!destroyQueue_.empty()) {
        // The swap lets hooks queue more objects while the batch is walked; the outer loop takes
        // those next and runs until no new ones appear.
        destroyBatch_.swap(destroyQueue_);
        for (auto& ref : destroyBatch_)
            if (Object* o = ref.Get()) DestroyImmediate(o);
        destroyBatch_.clear();
    }
}

void World::DestroyEverything() {
    FlushDestroyed();
    while (!scenes_.empty()) UnloadSceneNow(scenes_.back().get());
    if (persistent_)
        while (!persistent_->roots_.empty()) DestroyImmediate(persistent_->roots_.back().get());
    activeScene_ = nullptr;
}

void World::RunCreationHooks(Node* root) {
    // An inactive node stops the descent, so nothing below it gets hooks in this call. A parent's
    // components come before those of its children.
    if (!root->activeInHierarchy_) return;
    for (size_t i = 0; i < root->components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(root->components_[i].get())) ActivateBehaviour(b);
    for (size_t i = 0; i < root->children_.size(); ++i) RunCreationHooks(root->children_[i].get());
}

void World::RegisterBehaviour(Behaviour* b) {
    b->slot_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
    for (int h = 0; h < Behaviour::kFrameHookCount; ++h) {
        if (!b->Overrides(static_cast<Behaviour::FrameHook>(h))) continue;
        b->hookSlots_[h] = static_cast<int>(hookLists_[h].size());
        hookLists_[h].push_back(b);
    }
}

void World::UnregisterBehaviour(Behaviour* b) {
    // The slot is used only if it still points back at b. Entries are nulled and not erased, since
    // a walk may be under way and its indices must keep their meaning.
    if (b->slot_ >= 0 && b->slot_ < static_cast<int>(behaviours_.size()) && behaviours_[b->slot_] == b) {
        behaviours_[b->slot_] = nullptr;
        behavioursDirty_ = true;
    }
    b->slot_ = -1;
    for (int h = 0; h < Behaviour::kFrameHookCount; ++h) {
        auto& list = hookLists_[h];
        const int at = b->hookSlots_[h];
        if (at >= 0 && at < static_cast<int>(list.size()) && list[static_cast<size_t>(at)] == b) {
            list[static_cast<size_t>(at)] = nullptr;
            behavioursDirty_ = true;
        }
        b->hookSlots_[h] = -1;
    }
}

void World::ActivateBehaviour(Behaviour* b) {
    Node* node = b->GetNode();
    if (!node || !node->activeInHierarchy_ || b->destroying_) return;
    Ref<Behaviour> alive(b);
    if (!b->created_) {
        b->created_ = true;
        Guard(b, [&] { b->OnCreate(); });
        if (!alive) return;
    }
    // Checked afresh, as OnCreate can disable the behaviour or deactivate its node.
    if (b->enabled_ && !b->enabledRunning_ && node->activeInHierarchy_) {
        b->enabledRunning_ = true;
        // Tells StartPending that a walk is needed; a behaviour that has already started does not
        // cause one.
        if (!b->started_) ++startsDue_;
        Guard(b, [&] { b->OnEnable(); });
    }
}

void World::DeactivateBehaviour(Behaviour* b, bool stopRoutines) {
    if (stopRoutines) StopRoutines(b);
    if (!b->enabledRunning_) return;
    b->enabledRunning_ = false;
    Guard(b, [&] { b->OnDisable(); });
}

int World::BehaviourCount() const {
    return static_cast<int>(std::count_if(behaviours_.begin(), behaviours_.end(), [](auto* b) { return b; }));
}

void World::StartPending() {
    // Equal counters mean that no unstarted behaviour was enabled since the last walk, so the list
    // need not be scanned.
    if (startsSeen_ == startsDue_) return;
    startsSeen_ = startsDue_;  // a start in the walk below makes the next walk due
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->enabledRunning_ && !b->started_ && !b->destroying_) {
            b->started_ = true;
            Guard(b, [&] { b->OnStart(); });
        }
    }
}

// Walks the behaviours whose class overrides the hook, as a walk over all of
// them would meet them: in order, those added meanwhile left to the next walk.
template <class F>
void World::WalkHook(Behaviour::FrameHook hook, F&& call) {
    const auto& list = hookLists_[hook];
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Behaviour* b = list[i];
        // started_ keeps frame hooks from running before OnStart. Entries can turn null during the
        // walk, so each is tested when reached.
        if (b && b->enabledRunning_ && b->started_ && !b->destroying_) Guard(b, [&] { call(b); });
    }
}

void World::FixedUpdateAll() {
    WalkHook(Behaviour::kFixedUpdateHook, [](Behaviour* b) { b->OnFixedUpdate(); });
}

void World::UpdateAll() {
    WalkHook(Behaviour::kUpdateHook, [](Behaviour* b) { b->OnUpdate(); });
}

void World::LateUpdateAll() {
    WalkHook(Behaviour::kLateUpdateHook, [](Behaviour* b) { b->OnLateUpdate(); });
}

void World::GuiAll() {
    WalkHook(Behaviour::kGuiHook, [](Behaviour* b) { b->OnGui(); });
}

void World::PauseAll(bool paused) {
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->created_ && !b->destroying_) Guard(b, [&] { b->OnPause(paused); });
    }
}

void World::QuitAll() {
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->created_) Guard(b, [&] { b->OnQuit(); });
    }
}

void World::EndFrame() {
    if (!behavioursDirty_) return;
    // Closes the gaps while keeping order: [A, null, B] becomes [A, B] and B's slot changes from 2
    // to 1. This must not run inside a walk, which relies on the size it took at the start.
    size_t out = 0;
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]) {
            b->slot_ = static_cast<int>(out);
            behaviours_[out++] = b;
        }
    behaviours_.resize(out);
    for (int h = 0; h < Behaviour::kFrameHookCount; ++h) {
        auto& list = hookLists_[h];
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (Behaviour* b = list[i]) {
                b->hookSlots_[h] = static_cast<int>(kept);
                list[kept++] = b;
            }
        list.resize(kept);
    }
    behavioursDirty_ = false;
}

Node* World::FindNode(std::string_view nameOrPath) const {
    Node* found = nullptr;
    size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // "Level/Door/Handle" looks for "Door/Handle" below an active root named "Level"; the node
        // found must be active as well.
        std::string_view rootName = nameOrPath.substr(0, slash);
        std::string_view rest = nameOrPath.substr(slash + 1);
        ForEachRoot([&](Node* root) {
            if (root->GetName() == rootName && root->ActiveInHierarchy())
                if (Node* n = root->Find(rest); n && n->ActiveInHierarchy()) found = n;
            return found != nullptr;
        });
        return found;
    }
    // Depth-first over every root, active nodes only.
    struct Walk {
        static Node* Run(Node* n, std::string_view name) {
            if (!n->ActiveInHierarchy()) return nullptr;
            if (n->GetName() == name) return n;
            for (auto& ch : n->Children())
                if (Node* f = Run(ch.get(), name)) return f;
            return nullptr;
        }
    };
    ForEachRoot([&](Node* root) {
        found = Walk::Run(root, nameOrPath);
        return found != nullptr;
    });
    return found;
}

RoutineHandle World::StartRoutine(Behaviour* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    // An inactive or dying owner gets no routine; the released frame has to be destroyed here
    // because nothing else owns it.
    if (owner && (!owner->enabledRunning_ || owner->destroying_)) {
        Log::Warning("Routine could not be started: the behaviour is inactive", owner);
        h.destroy();
        return {};
    }
    uint64_t id = nextRoutineId_++;
    // Entered before the first resume, so the routine can already be stopped through its owner
    // while it runs.
    routines_.push_back(RoutineEntry{id, h, owner, owner ? owner->Token() : nullptr, false});
    h.resume();
    if (h.done()) {
        // Searched by id because the resumed routine may have started others and reallocated
        // routines_.
        for (auto& r : routines_)
            if (r.id == id) r.dead = true;
        routinesDirty_ = true;
        return {};
    }
    return RoutineHandle{id};
}

void World::StopRoutine(uint64_t id) {
    for (auto& r : routines_)
        if (r.id == id && !r.dead) {
            // Only marked: a routine may stop itself while running, and destroying a coroutine
            // that is not suspended is undefined behaviour.
            r.dead = true;
            routinesDirty_ = true;
        }
}

void World::StopRoutines(const Behaviour* owner) {
    for (auto& r : routines_)
        if (r.owner == owner && !r.dead) {
            r.dead = true;
            routinesDirty_ = true;
        }
}

int World::RoutineCount() const {
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.dead; }));
}

bool World::ResumeIfReady(size_t index, bool endOfFrame) {
    RoutineEntry& e = routines_[index];
    if (e.dead) return false;
    // The token is asked and not the raw owner pointer, which may dangle once the behaviour is
    // destroyed.
    if (e.ownerToken && !e.ownerToken->object) {
        e.dead = true;
        routinesDirty_ = true;
        return false;
    }
    auto& p = e.handle.promise();
    bool ready = false;
    if (endOfFrame) {
        // There is no frame test here, so a wait begun earlier in this frame can end in the same
        // frame.
        ready = p.wait == WaitKind::EndOfFrame;
    } else {
        // With p.frame at 10, the routine is held while the count is 10 and may go on from 11.
        // Timed waits also need their clock to reach p.until.
        bool laterFrame = p.frame < Time::frameCount;
        switch (p.wait) {
            case WaitKind::NextFrame: ready = laterFrame; break;
            case WaitKind::GameSeconds: ready = laterFrame && Time::time >= p.until; break;
            case WaitKind::RealSeconds: ready = laterFrame && Time::realtimeSinceStartup >= p.until; break;
            case WaitKind::Until: ready = laterFrame && p.predicate && p.predicate(); break;
            case WaitKind::None: ready = true; break;
            case WaitKind::EndOfFrame: ready = false; break;
        }
    }
    if (!ready) return false;
    // Copied out because resuming may grow routines_ and leave e dangling; afterwards the entry is
    // reached by index.
    Routine::Handle h = e.handle;
    // Reset before resuming, so that a new wait set by the routine is not overwritten.
    p.wait = WaitKind::None;
    h.resume();
    if (h.done()) {
        routines_[index].dead = true;
        routinesDirty_ = true;
    }
    return true;
}

void World::RunRoutines() {
    // Routines started during this pass lie beyond n and are left for a later one.
    for (size_t i = 0, n = routines_.size(); i < n; ++i) ResumeIfReady(i, false);
    CompactRoutines();
}

void World::RunEndOfFrameRoutines() {
    for (size_t i = 0, n = routines_.size(); i < n; ++i) ResumeIfReady(i, true);
    CompactRoutines();
}

void World::CompactRoutines() {
    if (!routinesDirty_) return;
    // Frees dead routines and shifts the rest down in order: with entry 0 dead and 1 and 2 alive,
    // the live ones move to 0 and 1.
    size_t out = 0;
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].dead) {
            if (routines_[i].handle) routines_[i].handle.destroy();
            continue;
        }
        if (out != i) routines_[out] = std::move(routines_[i]);
        ++out;
    }
    routines_.resize(out);
    routinesDirty_ = false;
}

}  // namespace orrin

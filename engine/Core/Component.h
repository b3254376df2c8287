#pragma once
#include <string>

#include "Core/Object.h"

namespace orrin {

class Node;
class Collider;
class Routine;
struct RoutineHandle;
class TypeInfo;

// Lives on exactly one node.
class Component : public Object {
public:
    ~Component() override;
    Node* GetNode() const { return node_; }
    // The component's name is its node's name, as the log shows it.
    const std::string& NodeName() const;
    // Registered type name, or empty for a component type nobody registered.
    virtual const char* TypeName() const { return ""; }

private:
    friend class Node;
    friend class World;
    Node* node_ = nullptr;
};

// A component with an enabled flag and the frame's hooks.
class Behaviour : public Component {
public:
    Behaviour();
    ~Behaviour() override;

    // The per-frame hooks the world walks in lists of their own, so that a
    // behaviour is visited only for the hooks its class overrides.
    enum FrameHook { kFixedUpdateHook, kUpdateHook, kLateUpdateHook, kGuiHook, kFrameHookCount };
    // False only when the class is known to keep the do-nothing hook.
    bool Overrides(FrameHook hook) const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return enabledRunning_; }
    bool HasStarted() const { return started_; }

    // Routines run on the main thread; they stop when the node is deactivated
    // or the behaviour destroyed. The routine runs until its first wait now.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnGui() {}

private:
    friend class World;
    bool enabled_ = true;
    bool created_ = false;
    bool enabledRunning_ = false;
    bool started_ = false;
    int slot_ = -1;
    int hookSlots_[kFrameHookCount] = {-1, -1, -1, -1};
};

}  // namespace orrin

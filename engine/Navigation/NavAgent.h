#pragma once
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

namespace orrin {

class NavigationSystem;

// Walks its node over the navigation mesh, steered through the crowd so that
// agents keep out of each other's way. The agent owns its node's position
// while it is on the mesh; moving the node from code places the agent anew.
// A Rigidbody on the same node is made kinematic.
class NavAgent : public Behaviour {
public:
    ~NavAgent() override;
    const char* TypeName() const override { return "NavAgent"; }

    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second the node turns to face its motion
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;  // height of the node above the mesh
    bool updateRotation = true;

    // Sends the agent along a path to the point of the mesh nearest `target`.
    // False (with a warning) when the agent or the target is off the mesh; a
    // path already followed is then kept.
    bool SetDestination(const Vec3& target);
    // Drops the path; the agent slows down to a stop.
    void ResetPath();
    // Steers by a wanted velocity instead of a path (input-driven walking).
    void SetVelocity(const Vec3& velocity);
    Vec3 Velocity() const;
    bool IsOnNavMesh() const;
    // True from SetDestination until the agent arrives within the stopping
    // distance, the path is reset or no path can be found.
    bool HasPath() const { return hasPath_; }
    bool PathPending() const;
    Vec3 Destination() const { return destination_; }
    // Along the path; 0 without one.
    float RemainingDistance() const;
    // Puts the agent at the mesh point nearest `position` at once.
    bool Warp(const Vec3& position);

    static void Describe(TypeBuilder<NavAgent>& b);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    friend struct NavigationImpl;
    NavigationSystem* system_ = nullptr;
    int crowdIndex_ = -1;
    bool hasPath_ = false;
    bool warnedOffMesh_ = false;
    Vec3 destination_{0.0f};
    Vec3 written_{0.0f};  // node position the agent last wrote
    float appliedParams_[5] = {-1, -1, -1, -1, -1};
};

}  // namespace orrin

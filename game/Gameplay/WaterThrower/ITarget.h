#pragma once
#include "Core/Math.h"
#include "Gameplay/WaterThrower/TargetDestroyEvent.h"

namespace orrin {
class Node;
}

namespace kestrel {

// Anything the water stream can hit. Colliders on the thrower's mask find
// their target with GetComponent<ITarget>() on the collider's node.
class ITarget {
public:
    virtual ~ITarget() = default;

    virtual orrin::Node* go() const = 0;
    // Nothing left to put out.
    virtual bool EmptyFire() const = 0;
    virtual orrin::Vec3 Position() const = 0;
    // One frame of water: `force` is the unit direction from the nozzle,
    // scaled by the stream's wobble, `power` the stream's strength.
    virtual void Blow(const orrin::Vec3& force, float power) = 0;
    virtual void Stop() = 0;
    // Sets the strength directly, as a restored level state does.
    virtual void ChangeVolume(float _volume) = 0;
    // Returns an id for UnsubscribeTargetDestroyEvent.
    virtual int SubscribeTargetDestroyEvent(TargetDestroyEvent::Listener listener, const void* owner = nullptr) = 0;
    virtual void UnsubscribeTargetDestroyEvent(int id) = 0;
};

}  // namespace kestrel

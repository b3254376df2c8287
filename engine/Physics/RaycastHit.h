#pragma once
#include "Core/Math.h"

namespace orrin {

class Collider;
class Rigidbody;
class Node;

// What a ray or sphere cast hit. The pointers are good for the frame of the
// query only; keep a Ref if you need the collider later.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider moves with, if any

    Node* node() const;
};

}  // namespace orrin

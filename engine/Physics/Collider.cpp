/*
 * Keeps a collider registered with the current engine's physics world while it is enabled. The
 * setters change a field and call Rebuild, which does nothing until world_ is set.
 */
#include "Physics/Collider.h"

#include "Core/Node.h"
#include "Physics/PhysicsBody.h"
#include "Physics/PhysicsWorld.h"
#include "Physics/Rigidbody.h"

namespace orrin {

Collider::Collider() = default;

// Physics bodies hold raw collider pointers, so a collider still registered has to leave before
// its memory goes.
Collider::~Collider() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnEnable() {
    if (Engine* e = Engine::Current()) e->GetSystem<PhysicsWorld>().AddCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnDestroy() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::Rebuild() {
    if (world_) world_->RebuildCollider(this);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    Rebuild();
}

void Collider::SetCenter(const Vec3& center) {
    center_ = center;
    Rebuild();
}

Rigidbody* Collider::AttachedRigidbody() const {
    // A placed collider answers from its body, which gives null for static geometry. Otherwise the
    // search starts at its own node and the nearest active, enabled Rigidbody wins.
    if (body_) return body_->rigidbody;
    for (const Node* n = GetNode(); n; n = n->GetParent())
        if (auto* rb = n->GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::Describe(TypeBuilder<Collider>& b) {
    b.Field("isTrigger", &Collider::isTrigger_).Field("center", &Collider::center_);
}

}  // namespace orrin

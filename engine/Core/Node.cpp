/*
 * Builds and edits the node tree and derives world poses and effective activity from it. A node is
 * owned by its parent's child list or its scene's root list, so reparenting moves one unique_ptr
 * between lists, then refreshes scene, pose and activity. World transforms are not cached: getters
 * recurse through parent_ to the root, and setters convert back to local values. Activity instead
 * flows down to descendants, with World called for the behaviours met.
 */
#include "Core/Node.h"

#include <algorithm>

#include "Core/Component.h"
#include "Core/Log.h"
#include "Core/World.h"

namespace orrin {

Node::Node(std::string name) { name_ = std::move(name); }

Node::~Node() {
    // Components first: they may look at the node while going.
    while (!components_.empty()) components_.pop_back();
    while (!children_.empty()) children_.pop_back();
}

Node* Node::Create(std::string name, Node* parent) {
    World& world = World::Get();
    // make_unique cannot reach the private constructor.
    std::unique_ptr<Node> node(new Node(std::move(name)));
    Node* raw = node.get();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        parent->children_.push_back(std::move(node));
        // Set directly, not through RecomputeActive: a new node has no components to notify, and
        // its own flag starts on, so the parent's state decides.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        Scene* scene = world.ActiveScene();
        scene->AddRoot(std::move(node));
        raw->activeInHierarchy_ = true;
    }
    return raw;
}

Node* Node::CreateInScene(std::string name, Scene* scene) {
    if (!scene) return Create(std::move(name));
    std::unique_ptr<Node> node(new Node(std::move(name)));
    Node* raw = node.get();
    scene->AddRoot(std::move(node));
    raw->activeInHierarchy_ = true;
    return raw;
}

Node* Node::GetRoot() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

Node* Node::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[index].get();
}

int Node::GetSiblingIndex() const {
    // A parentless node needs a scene here. One just detached is in neither list and gives -1.
    const auto& list = parent_ ? parent_->children_ : scene_->Roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    int from = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from < 0 || from == index) return;
    auto item = std::move(list[from]);
    // index counts positions after the removal: moving A to 2 in A, B, C, D leaves B, C, D, then
    // gives B, C, A, D.
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(item));
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

Node* Node::Find(std::string_view path) const {
    const Node* n = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        // The first child with the name wins; a later namesake is not tried if the rest fails.
        const Node* next = nullptr;
        for (auto& ch : n->children_)
            if (ch->GetName() == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        n = next;
    }
    return const_cast<Node*>(n);
}

// Prepends names while climbing and leaves ancestor out: Hand under Arm under Body gives
// "Arm/Hand" from Body. With a null ancestor the root's name is included.
std::string Node::PathFrom(const Node* ancestor) const {
    std::string path;
    for (const Node* n = this; n && n != ancestor; n = n->parent_) path = path.empty() ? n->GetName() : n->GetName() + "/" + path;
    return path;
}

// Passes ownership to the caller; dropping the result destroys the subtree. scene_ keeps its old
// value, which SetParent needs to place a new root. Null means no list held the node.
std::unique_ptr<Node> Node::DetachFromParent() {
    if (parent_) {
        auto& list = parent_->children_;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == this) {
                auto self = std::move(list[i]);
                list.erase(list.begin() + i);
                parent_ = nullptr;
                return self;
            }
        return nullptr;
    }
    if (scene_) return scene_->RemoveRoot(this);
    return nullptr;
}

void Node::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& ch : children_) ch->SetSceneRecursive(scene);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Such a move would close a loop and the walks up parent_ would not end. IsChildOf also
    // catches self-parenting.
    if (parent && parent->IsChildOf(this)) {
        Log::Warning("SetParent: a node cannot become a child of its own descendant", this);
        return;
    }
    // Read before detaching, because these getters walk the old parent chain.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    std::unique_ptr<Node> self = DetachFromParent();
    if (!self) return;
    if (parent) {
        parent_ = parent;
        SetSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(self));
    } else {
        Scene* scene = scene_ ? scene_ : World::Get().ActiveScene();
        scene->AddRoot(std::move(self));
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1.0f);
        // World scale 2 under a parent scale of 4 gives local 0.5. A zero parent axis cannot be
        // divided out, so the world value is stored.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = Vec3(safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                           safeDiv(worldScale.z, parentScale.z));
    }
    // Comes last so that hooks see the final parent and pose.
    RecomputeActive(parent ? parent->activeInHierarchy_ : true, !World::Get().Constructing());
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RecomputeActive(parent_ ? parent_->activeInHierarchy_ : true, !World::Get().Constructing());
}

void Node::RecomputeActive(bool parentActive, bool runHooks) {
    bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (runHooks) {
        World& world = World::Get();
        // Indexed with the size reread each turn, since a hook may add components and invalidate
        // iterators.
        for (size_t i = 0; i < components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(components_[i].get());
            if (!b) continue;
            // A hook may switch this node off midway. The nested call has then handled
            // deactivation, so the remaining behaviours must not be activated.
            if (now && activeInHierarchy_)
                world.ActivateBehaviour(b);
            else if (!now)
                world.DeactivateBehaviour(b, true);
        }
    }
    // Passes the current flag, not now, for the same reason.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RecomputeActive(activeInHierarchy_, runHooks);
}

void Node::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("SetLayer: layer must be 0 to 31", this);
        return;
    }
    layer_ = layer;
}

void Node::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (auto& ch : children_) ch->SetLayerRecursively(layer);
}

Mat4 Node::LocalToWorldMatrix() const {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

Mat4 Node::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vec3 Node::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Node::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

// Multiplies axis by axis and ignores rotation between levels, so it is only approximate under
// rotated, unevenly scaled parents.
Vec3 Node::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

void Node::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

void Node::SetRotation(const Quat& q) {
    // World is parent * local, so the parent's inverse goes on the left.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

Vec3 Node::TransformPoint(const Vec3& p) const {
    Vec3 v = localRotation_ * (localScale_ * p) + localPosition_;
    return parent_ ? parent_->TransformPoint(v) : v;
}

// Undoes the root's transform first, then each level down to this one. Unrotated, with position 1
// and scale 2, world 5 gives (5 - 1) / 2 = 2. A zero-scale axis yields 0.
Vec3 Node::InverseTransformPoint(const Vec3& p) const {
    Vec3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vec3 v = glm::inverse(localRotation_) * (local - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return Vec3(safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z));
}

Vec3 Node::TransformVector(const Vec3& v) const {
    Vec3 r = localRotation_ * (localScale_ * v);
    return parent_ ? parent_->TransformVector(r) : r;
}

void Node::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 dir = worldPoint - Position();
    if (glm::length(dir) <= Math::kEpsilonNormal) return;
    SetRotation(Math::LookRotation(dir, up));
}

void Node::Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRotation_ * Math::Euler(eulerDegrees)); }

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The back pointer and list entry are set before activation, so hooks find the component in
    // place. Behaviours on inactive nodes are registered but not activated.
    raw->node_ = this;
    components_.push_back(std::move(component));
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        World& world = World::Get();
        world.RegisterBehaviour(b);
        if (activeInHierarchy_ && !world.Constructing()) world.ActivateBehaviour(b);
    }
    return raw;
}

// Returns ownership without clearing node_ or undoing the registration from AttachComponent; null
// if c is not attached here.
std::unique_ptr<Component> Node::DetachComponent(Component* c) {
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i].get() == c) {
            auto out = std::move(components_[i]);
            components_.erase(components_.begin() + i);
            return out;
        }
    return nullptr;
}

}  // namespace orrin

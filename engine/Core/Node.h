/*
 * Declares the node that scenes are built from, joining a tree position, an activity state, a
 * transform and a list of components. Ownership runs downward through unique_ptr lists, while
 * parent and scene are plain back pointers that must be updated together with those lists. Only
 * local transform values are stored, so a change to a parent moves its whole subtree with no
 * further work. Component queries are templates that test each component with dynamic_cast.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Core/Math.h"
#include "Core/Object.h"

namespace orrin {

class Component;
class Scene;

// A scene object: hierarchy, active flags, layer, transform and components.
class Node : public Object {
public:
    // Creates a root node in the world's active scene (or under `parent`).
    static Node* Create(std::string name = "Node", Node* parent = nullptr);
    // Creates a root node in a given scene (scene loading).
    static Node* CreateInScene(std::string name, Scene* scene);
    ~Node() override;

    // Hierarchy
    Node* GetParent() const { return parent_; }
    Node* GetRoot();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Node* GetChild(int index) const;
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Keeps the world pose by default, as scene tools expect.
    void SetParent(Node* parent, bool worldPositionStays = true);
    bool IsChildOf(const Node* ancestor) const;  // true for itself too
    // Finds a descendant by a relative path ("Arm/Hand"); "" is the node itself.
    Node* Find(std::string_view path) const;
    Scene* GetScene() const { return scene_; }
    std::string PathFrom(const Node* ancestor) const;

    // Activity
    bool ActiveSelf() const { return activeSelf_; }
    // True only if this node and its ancestors are all switched on; ActiveSelf reports just the
    // node's own switch.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    int GetLayer() const { return layer_; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);

    // Local transform
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
    void SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    void SetLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 LocalEulerAngles() const { return Math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { localRotation_ = Math::Euler(degrees); }

    // World transform
    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const;
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    Vec3 EulerAngles() const { return Math::EulerAngles(Rotation()); }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Math::Euler(degrees)); }
    // +Z is forward, +Y up and +X right.
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    void SetForward(const Vec3& forward) { SetRotation(Math::LookRotation(forward)); }
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    // Rotates only, so length is kept; TransformVector also applies scale, and TransformPoint adds
    // position as well.
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const;
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));
    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(const Vec3& eulerDegrees);  // in local space

    // Components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        // T must derive from Component. On an active node a behaviour may be activated inside
        // AttachComponent, before the caller receives the pointer.
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        // Returns the first match in attachment order. The cast also matches base classes and
        // interfaces, so T need not be the exact type.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive node hides its whole subtree, itself included, unless includeInactive is
        // set. The search is depth first and begins with this node's own components.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        // Appends to out without clearing it, which lets one vector gather the results of the
        // whole recursion.
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        // Begins at this node and ignores active flags on the way up.
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->GetComponent<T>()) return t;
        return nullptr;
    }

    // Internal: used by World.
    std::unique_ptr<Node> DetachFromParent();
    std::unique_ptr<Component> DetachComponent(Component* c);
    // Keeps scene_ the same throughout a subtree; needed whenever its top node enters another
    // scene.
    void SetSceneRecursive(Scene* scene);
    // Callers pass the parent's effective state, or true for a root. With runHooks false the flags
    // change but no behaviour is told.
    void RecomputeActive(bool parentActive, bool runHooks);

private:
    friend class World;
    friend class Scene;
    // Private so that outside code goes through Create or CreateInScene, which hand the node to an
    // owner at once.
    explicit Node(std::string name);

    // Not owning; null for a root node.
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    // Owns the children, and its order is the sibling order. Pointers to nodes survive reordering
    // because only the unique_ptrs move.
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    // Cached result of activeSelf_ and the parent's state. It starts false until the node is
    // placed in the tree, and RecomputeActive relies on it to detect changes.
    bool activeInHierarchy_ = false;
    int layer_ = 0;
    Vec3 localPosition_{0.0f};
    // Identity rotation, with w first.
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
};

}  // namespace orrin

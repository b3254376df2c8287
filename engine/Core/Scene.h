/*
 * Describes a scene as the owner of its root nodes; deeper nodes are owned by their parents, so
 * destroying the scene destroys the whole tree.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace orrin {

class Node;

// A loaded scene: a name and the root nodes that belong to it.
class Scene {
public:
    explicit Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int Handle() const { return handle_; }
    bool IsLoaded() const { return loaded_; }
    bool IsPersistent() const { return persistent_; }
    int RootCount() const { return static_cast<int>(roots_.size()); }
    const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
    // Checks roots only, not their descendants, and returns the first match or null.
    Node* FindRoot(const std::string& name) const;

    // The returned pointer is not owning and stays valid while the node lives.
    Node* AddRoot(std::unique_ptr<Node> node);
    std::unique_ptr<Node> RemoveRoot(Node* node);

private:
    friend class World;
    std::string name_;
    int handle_;
    bool loaded_ = true;
    bool persistent_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<Node>> roots_;
};

}  // namespace orrin

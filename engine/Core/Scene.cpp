/*
 * Keeps a scene's root nodes, taking ownership in AddRoot and handing it back in RemoveRoot.
 */
#include "Core/Scene.h"

#include "Core/Node.h"

namespace orrin {

Scene::~Scene() {
    while (!roots_.empty()) roots_.pop_back();
}

Node* Scene::FindRoot(const std::string& name) const {
    for (auto& r : roots_)
        if (r->GetName() == name) return r.get();
    return nullptr;
}

Node* Scene::AddRoot(std::unique_ptr<Node> node) {
    Node* raw = node.get();
    raw->parent_ = nullptr;
    // The whole subtree must follow, since descendants hold their own scene pointer.
    raw->SetSceneRecursive(this);
    roots_.push_back(std::move(node));
    return raw;
}

// Leaves the node's scene_ unchanged; null if it is not a root here.
std::unique_ptr<Node> Scene::RemoveRoot(Node* node) {
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i].get() == node) {
            auto out = std::move(roots_[i]);
            roots_.erase(roots_.begin() + i);
            return out;
        }
    return nullptr;
}

}  // namespace orrin

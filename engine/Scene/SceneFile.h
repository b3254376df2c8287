#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Core/TypeRegistry.h"

namespace orrin {

class Node;
class Scene;

// A template file (assets/<path>.json): one node tree that Instantiate copies.
class NodeTemplate {
public:
    NodeTemplate(std::string path, Json root) : path_(std::move(path)), root_(std::move(root)) {}
    const std::string& Path() const { return path_; }
    const Json& Root() const { return root_; }
    const std::string& Name() const;

    static std::shared_ptr<NodeTemplate> LoadResource(const std::string& path);

private:
    std::string path_;
    Json root_;
};

// A parsed JSON file under assets/ (data assets, settings).
class JsonAsset {
public:
    explicit JsonAsset(Json value) : value_(std::move(value)) {}
    const Json& Value() const { return value_; }
    static std::shared_ptr<JsonAsset> LoadResource(const std::string& path);

private:
    Json value_;
};

// Scene and template files <-> nodes.
//
// A scene file is {"nodes": [node, ...]}; a node is
//   {"name", "active", "layer", "position", "rotation" (Euler degrees), "scale",
//    "components": [{"type", "enabled", "fields": {...}}], "children": [node, ...]}
// or an instance of a template, {"template": "Path", "name", "position", ...,
//    "overrides": [{"path": "Child/Sub", "component": "Type", "index": 0,
//                   "active": false, "fields": {...}}]}.
// References are paths inside the same file; everything builds first, hooks
// run after the whole file is in place. A fault anywhere logs one line
// "<file>: <JSON pointer>: <what>" and leaves nothing of the file behind.
class SceneFile {
public:
    // Builds the file's nodes as roots of `scene`. Returns the roots, or nothing on a fault.
    static bool Load(const Json& doc, const std::string& file, Scene* scene, std::vector<Node*>* roots = nullptr);
    static bool LoadFile(const std::string& fullPath, Scene* scene, std::vector<Node*>* roots = nullptr);

    // Builds one node tree under `parent` (or as a root of the active scene)
    // and runs its hooks. `externals` resolves {"external": i} references.
    static Node* Build(const Json& node, const std::string& file, Node* parent,
                       const std::vector<Object*>* externals = nullptr, const std::string& rootName = "");

    // Writes a live node tree; references outside it go to `externals`.
    static Json Serialize(const Node* node, std::vector<Object*>* externals = nullptr);
};

// Copies a template or a live node under `parent` (null: a root of the active
// scene). The copy is named "<name>(Clone)"; references inside the copied
// tree point into the copy, references outside it stay as they were.
Node* Instantiate(const NodeTemplate& source, Node* parent = nullptr);
Node* Instantiate(const Node* source, Node* parent = nullptr);
Node* Instantiate(const NodeTemplate& source, const Vec3& position, const Quat& rotation, Node* parent = nullptr);

template <class T>
struct FieldTraits<std::shared_ptr<T>> {  // resource paths
    static bool Read(const Json& j, std::shared_ptr<T>& v, FieldReadContext& ctx);
    static Json Write(const std::shared_ptr<T>& v, FieldWriteContext&);
};

}  // namespace orrin

#include "Scene/Resources.h"

namespace orrin {
template <class T>
bool FieldTraits<std::shared_ptr<T>>::Read(const Json& j, std::shared_ptr<T>& v, FieldReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_string()) return detail::Fail(ctx, "expected a resource path");
    v = Resources::Load<T>(j.get<std::string>());  // missing: null and a warning, the file still loads
    return true;
}
template <class T>
Json FieldTraits<std::shared_ptr<T>>::Write(const std::shared_ptr<T>& v, FieldWriteContext&) {
    if (!v) return nullptr;
    if constexpr (requires(const T& t) { t.Path(); })
        return v->Path();
    else
        return nullptr;
}
}  // namespace orrin

/*
 * Builds the live nodes of a level from its JSON, records which JSON object each node came from,
 * and turns edits of live nodes into document changes. BuildLevel clears and refills a LevelModel
 * through Map; FieldChange then looks a node up there to choose between its own component list and
 * a template override. The node edits work on JSON pointers and a copy of the document, and like
 * FieldChange they return the change instead of applying it. Removing, duplicating or moving a
 * node shifts list indexes, so a model filled before such an edit no longer fits the document
 * after it.
 */
#include "LevelModel.h"

#include <algorithm>
#include <cmath>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Core/World.h"
#include "Scene/SceneFile.h"

namespace editor {

using orrin::Node;

// Pairs by position, not by name: live children are taken in order against the JSON children that
// were not skipped. In a template instance the template's children come first and the file's own
// follow. With 5 live children and 3 listed, one of them skipped, `built` is 2 and `first` is 3,
// so live children 0 to 2 belong to the template.
void LevelModel::Map(const Json& node, const std::string& pointer, Node* live,
                     const std::vector<std::string>& skipped) {
    if (!live || !node.is_object()) return;
    NodeSource& s = sources_[live];
    s = NodeSource{};
    s.pointer = pointer;
    byPointer_[pointer] = live;
    const Json* children =
        node.contains("children") && node["children"].is_array() ? &node["children"] : nullptr;
    const int own = children ? static_cast<int>(children->size()) : 0;
    int built = 0;
    if (children)
        for (int i = 0; i < own; ++i)
            if (std::find(skipped.begin(), skipped.end(), pointer + "/children/" + std::to_string(i)) ==
                skipped.end())
                ++built;
    int first = 0;  // the first live child that the file's own children start at
    if (node.contains("template")) {
        s.instance = true;
        s.instancePointer = pointer;
        // Clamped at 0 for a live node that has fewer children than the file lists as built.
        first = std::max(0, live->ChildCount() - built);
        MapInstanceInside(live, pointer, "", built);
    } else if (node.contains("components") && node["components"].is_array()) {
        // FieldChange refuses component indexes from this count on, since they have no entry in
        // the JSON to write to.
        s.listedComponents = static_cast<int>(node["components"].size());
    }
    if (!children) return;
    int liveIndex = first;
    for (int i = 0; i < own; ++i) {
        const std::string cp = pointer + "/children/" + std::to_string(i);
        // A skipped child uses up its document index but no live child, so the siblings after it
        // keep the pointers they have in the file.
        if (std::find(skipped.begin(), skipped.end(), cp) != skipped.end()) continue;
        if (liveIndex >= live->ChildCount()) break;
        Map((*children)[static_cast<size_t>(i)], cp, live->GetChild(liveIndex++), skipped);
    }
}

// Records the nodes a template brings, recursively. They get no pointer of their own and no entry
// in byPointer_, just the instance and the path of names below its root: "Roof" inside "House"
// becomes "House/Roof". `ownChildren` is the number of trailing children the file adds to the
// instance root; deeper levels pass 0 because all their children are the template's.
void LevelModel::MapInstanceInside(Node* live, const std::string& instancePointer, const std::string& path,
                                   int ownChildren) {
    const int templateChildren = live->ChildCount() - ownChildren;
    for (int i = 0; i < templateChildren; ++i) {
        Node* c = live->GetChild(i);
        const std::string p = path.empty() ? c->GetName() : path + "/" + c->GetName();
        NodeSource& s = sources_[c];
        s = NodeSource{};
        s.instancePointer = instancePointer;
        s.pathInInstance = p;
        MapInstanceInside(c, instancePointer, p, 0);
    }
}

// The result points into the map: it stays good while more nodes are mapped, but not past Clear,
// and so not past the next BuildLevel.
const NodeSource* LevelModel::Of(const Node* n) const {
    auto it = sources_.find(n);
    return it == sources_.end() ? nullptr : &it->second;
}

Node* LevelModel::NodeAt(const std::string& pointer) const {
    auto it = byPointer_.find(pointer);
    return it == byPointer_.end() ? nullptr : it->second;
}

// Climbs from a template's inner node to the instance root, which has a pointer. A root mapped at
// "" does not count, so the result can be null even for a node of the level.
Node* LevelModel::OwnedAncestor(Node* n) const {
    for (; n; n = n->GetParent()) {
        const NodeSource* s = Of(n);
        if (s && !s->pointer.empty()) return n;
    }
    return nullptr;
}

// Tries the whole document first and, as long as the loader blames one entry of the root list,
// drops that entry and tries again. If the fault lies elsewhere, it falls back to building piece
// by piece. On total failure `roots` is empty and `errors` says why.
LevelBuild BuildLevel(const Json& doc, const std::string& file, LevelModel& model) {
    LevelBuild out;
    std::vector<std::string>& errors = out.errors;
    model.Clear();
    const bool sceneForm = doc.is_object() && doc.contains("nodes");
    auto firstError = [](const LogCapture& cap) {
        for (const auto& e : cap.Entries())
            if (e.level == LogLevel::Error) return e.text;
        return std::string("the node does not build");
    };
    // A pointer the loader gave for a part built alone, as the file has it.
    auto relocate = [&](const std::string& line, const std::string& from, const std::string& to) {
        const std::string head = file + ": ";
        if (line.rfind(head, 0) != 0) return line;  // a fault inside another file (a template)
        const std::string rest = line.substr(head.size());
        const size_t colon = rest.find(": ");
        if (colon == std::string::npos) return line;
        std::string ptr = rest.substr(0, colon);
        // The document root is written "/" in a line but is the empty string as a JSON pointer;
        // the last line of this lambda turns it back.
        if (ptr == "/") ptr.clear();
        // The match must end at a slash or at the end of the pointer, or "/nodes/1" would also
        // match "/nodes/12".
        if (ptr.rfind(from, 0) != 0 || (ptr.size() > from.size() && ptr[from.size()] != '/')) return line;
        ptr = to + ptr.substr(from.size());
        return head + (ptr.empty() ? "/" : ptr) + rest.substr(colon);
    };
    // The pieces refer to one another (a scene's roots, a level's children):
    // the file is built whole, as the game builds it, and a piece the loader
    // names as the fault is left out before the next try.
    const char* listKey = sceneForm ? "nodes" : "children";
    if (doc.is_object() && doc.contains(listKey) && doc[listKey].is_array()) {
        Json trial = doc;
        std::vector<size_t> kept(doc[listKey].size());
        // kept[j] is the document index of entry j of `trial`. After entry 1 of 4 is dropped it
        // holds 0, 2, 3, so a fault at trial index 1 is the document's entry 2.
        for (size_t i = 0; i < kept.size(); ++i) kept[i] = i;
        const std::string head = file + ": /" + std::string(listKey) + "/";
        for (;;) {
            // A new capture for each try, so that firstError does not pick up a line from the try
            // before.
            LogCapture cap;
            std::vector<Node*> roots;
            bool ok = false;
            if (sceneForm) {
                ok = SceneFile::Load(trial, file, World::Get().ActiveScene(), &roots);
            } else if (Node* r = SceneFile::Build(trial, file, nullptr)) {
                roots.push_back(r);
                ok = true;
            }
            if (ok) {
                if (sceneForm) {
                    for (size_t j = 0; j < roots.size() && j < kept.size(); ++j)
                        model.Map(doc["nodes"][kept[j]], "/nodes/" + std::to_string(kept[j]), roots[j]);
                } else {
                    // Maps the full document with the skipped list, not `trial`, so the pointers
                    // are those of the file.
                    model.Map(doc, "", roots[0], out.skipped);
                }
                out.roots = std::move(roots);
                // Entries were added in the order the loader found fault with them. They are
                // compared as numbers because as text "/children/10" would sort before
                // "/children/2".
                std::sort(out.skipped.begin(), out.skipped.end(),
                          [](const std::string& a, const std::string& b) {
                              return std::stoul(a.substr(a.rfind('/') + 1)) <
                                     std::stoul(b.substr(b.rfind('/') + 1));
                          });
                return out;
            }
            const std::string line = firstError(cap);
            if (line.rfind(head, 0) != 0) break;  // not one piece's fault: the slower way below
            const size_t end = line.find_first_not_of("0123456789", head.size());
            // An index must follow the list name, with more text after it; otherwise the line does
            // not name a single entry.
            if (end == head.size() || end == std::string::npos) break;
            const size_t k = std::stoul(line.substr(head.size(), end - head.size()));
            if (k >= kept.size()) break;
            const std::string from = "/" + std::string(listKey) + "/" + std::to_string(k);
            const std::string to = "/" + std::string(listKey) + "/" + std::to_string(kept[k]);
            // The line and pointer are made from kept[k] before it is erased below. `trial` and
            // `kept` lose the same index together, which keeps them in step, and each round
            // shortens both, so the loop ends.
            errors.push_back(relocate(line, from, to));
            out.skipped.push_back(to);
            trial[listKey].erase(trial[listKey].begin() + static_cast<std::ptrdiff_t>(k));
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
        }
        // The piecewise build below finds its faults afresh, so what the tries collected is
        // dropped to avoid listing it twice.
        errors.clear();
        out.skipped.clear();
    }
    if (sceneForm) {
        const Json* nodes = doc.contains("nodes") && doc["nodes"].is_array() ? &doc["nodes"] : nullptr;
        if (!nodes) {
            errors.push_back(file + ": /nodes: expected an array of nodes");
        } else {
            for (size_t i = 0; i < nodes->size(); ++i) {
                const std::string ptr = "/nodes/" + std::to_string(i);
                LogCapture cap;
                Node* n = SceneFile::Build((*nodes)[i], file, nullptr);
                if (!n) {
                    // A node built alone gets pointers that start at itself, so its place in the
                    // file is put in front: "/components/0" in node 4 becomes
                    // "/nodes/4/components/0".
                    errors.push_back(relocate(firstError(cap), "", ptr));
                    out.skipped.push_back(ptr);
                    continue;
                }
                out.roots.push_back(n);
                model.Map((*nodes)[i], ptr, n);
            }
        }
    } else {
        LogCapture cap;
        Node* root = SceneFile::Build(doc, file, nullptr);
        if (!root) {
            errors.push_back(firstError(cap));
            // Keep what builds: the root with the children that build one by one.
            Json partial = doc;
            partial.erase("children");
            LogCapture rootCap;
            Node* bare = doc.is_object() ? SceneFile::Build(partial, file, nullptr) : nullptr;
            if (!bare) {
                // If the root does not build even without children, its own components and
                // template are given up so that it can still hold the children.
                partial.erase("components");
                partial.erase("template");
                partial.erase("overrides");
                bare = doc.is_object() ? SceneFile::Build(partial, file, nullptr) : nullptr;
            }
            // This build was just a test of `partial`; the node that stays is built at the end
            // from `built`.
            if (bare) World::Get().DestroyImmediate(bare);
            const Json* children = doc.is_object() && doc.contains("children") && doc["children"].is_array()
                                       ? &doc["children"]
                                       : nullptr;
            Json built = partial;
            built["children"] = Json::array();
            if (children)
                for (size_t i = 0; i < children->size(); ++i) {
                    // Each child is tried together with those accepted before it, so it may refer
                    // to an earlier one. A successful try is destroyed at once and its JSON
                    // becomes the base for the next.
                    Json trial = built;
                    trial["children"].push_back((*children)[i]);
                    LogCapture childCap;
                    Node* t = SceneFile::Build(trial, file, nullptr);
                    const std::string ptr = "/children/" + std::to_string(i);
                    if (t) {
                        World::Get().DestroyImmediate(t);
                        built = std::move(trial);
                    } else {
                        out.skipped.push_back(ptr);
                        // The child sits at the end of the shortened list. If child 1 was left
                        // out, child 2 is tried at "/children/1" and its line is moved back to
                        // "/children/2".
                        const std::string there = "/children/" + std::to_string(built["children"].size());
                        const std::string line = relocate(firstError(childCap), there, ptr);
                        // The first failed build may already have reported this same line.
                        if (std::find(errors.begin(), errors.end(), line) == errors.end())
                            errors.push_back(line);
                    }
                }
            if (built["children"].empty()) built.erase("children");
            LogCapture again;
            root = SceneFile::Build(built, file, nullptr);
        }
        if (root) {
            out.roots.push_back(root);
            model.Map(doc, "", root, out.skipped);
        }
    }
    return out;
}

// A listed component is set in place under the node's pointer. For a template instance, the
// override entry with the same path, component type and index is updated, or a new one is
// appended.
std::optional<Change> FieldChange(const EditDocument& doc, const LevelModel& model, const Node* node,
                                  int componentIndex, const std::string& field, const Json& value) {
    const NodeSource* s = model.Of(node);
    if (!s || componentIndex < 0 || componentIndex >= static_cast<int>(node->Components().size()))
        return std::nullopt;
    const std::string key = PointerToken(field);
    if (!s->instance && !s->pointer.empty()) {
        if (componentIndex >= s->listedComponents) return std::nullopt;
        return doc.Set(s->pointer + "/components/" + std::to_string(componentIndex) + "/fields/" + key,
                       value);
    }
    if (s->instancePointer.empty()) return std::nullopt;
    const orrin::Component* c = node->Components()[static_cast<size_t>(componentIndex)].get();
    const orrin::TypeInfo* type = orrin::TypeRegistry::Global().Of(c);
    if (!type) return std::nullopt;
    // For components A, B, A, component index 2 is the second A, so `sameType` is 1.
    int sameType = 0;  // which of its type on the node it is
    for (int i = 0; i < componentIndex; ++i)
        if (orrin::TypeRegistry::Global().Of(node->Components()[static_cast<size_t>(i)].get()) == type)
            ++sameType;
    const std::string overrides = s->instancePointer + "/overrides";
    const Json* list = doc.Find(overrides);
    if (list && list->is_array()) {
        for (size_t k = 0; k < list->size(); ++k) {
            const Json& o = (*list)[k];
            if (!o.is_object()) continue;
            // Missing keys read as the instance root and index 0, matching the new entry below,
            // which leaves out "index" when it is 0.
            const std::string path =
                o.contains("path") && o["path"].is_string() ? o["path"].get<std::string>() : "";
            const std::string comp = o.contains("component") && o["component"].is_string()
                                         ? o["component"].get<std::string>()
                                         : "";
            const int index =
                o.contains("index") && o["index"].is_number_integer() ? o["index"].get<int>() : 0;
            if (path == s->pathInInstance && comp == type->name && index == sameType)
                return doc.Set(overrides + "/" + std::to_string(k) + "/fields/" + key, value);
        }
    }
    Json entry = Json::object();
    entry["path"] = s->pathInInstance;
    entry["component"] = type->name;
    if (sameType > 0) entry["index"] = sameType;
    // Here the field is an object key and is used as it stands; `key` is for use inside a pointer.
    entry["fields"] = Json::object({{field, value}});
    // The list is written back whole, so this also works when the instance has no overrides yet.
    Json after = list && list->is_array() ? *list : Json::array();
    after.push_back(std::move(entry));
    return doc.Set(overrides, std::move(after));
}

namespace {

// The children list a node pointer is in, and its index there.
bool InList(const Json& doc, const std::string& pointer, Json::json_pointer& list, size_t& index) {
    // A malformed pointer or an index too large for stoul throws, and counts as not being in a
    // list.
    try {
        const Json::json_pointer p(pointer);
        if (p.empty()) return false;
        list = p.parent_pointer();
        // The parent must be a "children" array, so the document root and the entries of a scene's
        // "nodes" are refused.
        if (list.empty() || list.back() != "children" || !doc.contains(list) || !doc.at(list).is_array())
            return false;
        const std::string& last = p.back();
        if (last.empty() || last.find_first_not_of("0123456789") != std::string::npos) return false;
        index = std::stoul(last);
        return index < doc.at(list).size();
    } catch (const std::exception&) {
        return false;
    }
}

std::string NameOf(const Json& node) {
    return node.is_object() && node.contains("name") && node["name"].is_string()
               ? node["name"].get<std::string>()
               : "Node";
}

}  // namespace

std::optional<Edit> RemoveNode(const EditDocument& doc, const std::string& pointer) {
    Json::json_pointer list;
    size_t index = 0;
    if (!InList(doc.Doc(), pointer, list, index)) return std::nullopt;
    Json after = doc.Doc();
    Json& children = after[list];
    // Read before the erase, after which this index is the next sibling or past the end.
    const std::string name = NameOf(children[index]);
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    return Edit{"Deleted " + name, {doc.Set("", std::move(after))}};
}

// The copy goes right after its source: duplicating "/children/2" puts it at "/children/3", and
// the old "/children/3" becomes "/children/4".
std::optional<Edit> DuplicateNode(const EditDocument& doc, const std::string& pointer, std::string* made) {
    Json::json_pointer list;
    size_t index = 0;
    if (!InList(doc.Doc(), pointer, list, index)) return std::nullopt;
    Json after = doc.Doc();
    Json& children = after[list];
    Json copy = children[index];
    const std::string name = NameOf(copy);
    if (copy.is_object()) copy["name"] = name + " copy";
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index + 1), std::move(copy));
    if (made) *made = list.to_string() + "/" + std::to_string(index + 1);
    return Edit{"Duplicated " + name, {doc.Set("", std::move(after))}};
}

// Takes the node out first and then finds the new parent in the shortened document, so `parent` is
// given as it was before the move. `made` holds the pointer after it.
std::optional<Edit> MoveNode(const EditDocument& doc, const std::string& pointer, const std::string& parent,
                             const Json* position, std::string* made) {
    Json::json_pointer list;
    size_t index = 0;
    if (!InList(doc.Doc(), pointer, list, index)) return std::nullopt;
    // The added slash keeps "/children/1" from matching "/children/12", which is a different node.
    if (parent == pointer || parent.rfind(pointer + "/", 0) == 0) return std::nullopt;  // not into itself
    if (!doc.Find(parent) || !doc.Find(parent)->is_object()) return std::nullopt;
    Json after = doc.Doc();
    Json& from = after[list];
    Json moving = from[index];
    const std::string name = NameOf(moving);
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(index));
    // A later sibling (or what is under it) moved up one place in the list.
    std::string target = parent;
    const std::string prefix = list.to_string() + "/";
    if (target.rfind(prefix, 0) == 0) {
        const size_t end = target.find('/', prefix.size());
        const size_t sibling = std::stoul(target.substr(prefix.size(), end - prefix.size()));
        // Moving "/children/1" under "/children/3/children/0" makes the target
        // "/children/2/children/0". Earlier siblings keep their index, and an equal one was
        // refused above.
        if (sibling > index)
            target =
                prefix + std::to_string(sibling - 1) + (end == std::string::npos ? "" : target.substr(end));
    }
    if (position && moving.is_object()) moving["position"] = *position;
    Json& into = after[Json::json_pointer(target)];
    if (!into.contains("children") || !into["children"].is_array()) into["children"] = Json::array();
    into["children"].push_back(std::move(moving));
    if (made) *made = target + "/children/" + std::to_string(into["children"].size() - 1);
    return Edit{"Moved " + name + " under " + NameOf(into), {doc.Set("", std::move(after))}};
}

// Returns `previous` itself when the value is the same at float precision, so passing through a
// float does not rewrite it: 0.123456 stays as written instead of becoming 0.1235.
Json NumberValue(double value, const Json* previous) {
    double rounded = std::round(value * 10000.0) / 10000.0;
    if (rounded == 0.0) rounded = 0.0;  // no "-0.0"
    if (previous && previous->is_number()) {
        const double before = previous->get<double>();
        if (before == rounded || static_cast<float>(before) == static_cast<float>(value)) return *previous;
        // An integer 3 changed to 5.0 is kept as 5, while 5.5 becomes a floating-point number. The
        // bound keeps the cast well inside the range of int64_t.
        if (previous->is_number_integer() && std::floor(rounded) == rounded && std::fabs(rounded) < 1e15)
            return static_cast<int64_t>(rounded);
    }
    return rounded;
}

Json VectorValue(const float* v, int n, const Json* previous) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) {
        // A previous array of another length gives no element to compare with, so every number is
        // then written anew.
        const Json* before = previous && previous->is_array() && static_cast<int>(previous->size()) == n
                                 ? &(*previous)[static_cast<size_t>(i)]
                                 : nullptr;
        out.push_back(NumberValue(v[i], before));
    }
    return out;
}

}  // namespace editor

/*
 * Builds node trees from JSON scene and template files, and copies live trees by writing them as
 * JSON and building that again. SceneFile::Load and SceneFile::Build each set up a Builder and a
 * Scope and run BuildNode inside Construct. BuildNode recurses through children and template
 * instances, while field reads queue fixups for references, which run once the nodes are there.
 * Only after that do creation hooks run. The first fault stops the build and is logged with its
 * file and JSON pointer.
 */
#include "Scene/SceneFile.h"

#include <algorithm>

#include <functional>

#include "Core/JsonText.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Scene.h"
#include "Core/World.h"
#include "Scene/Resources.h"

namespace orrin {

namespace {

// Counts instances open inside one another: the 17th fails, which ends a template that contains
// itself.
constexpr int kMaxTemplateDepth = 16;
// Nodes inside one another, across template instances too. The builder
// recurses once per level; the shipped files stay below ten.
constexpr int kMaxNodeDepth = 100;

// One pass, so the ~ that it adds is not escaped again: a/b~c becomes a~1b~0c.
std::string Escape(const std::string& key) {  // JSON pointer token escaping
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Where the references of one file resolve: among the roots a scene file
// built, or below the root of one template instance.
struct Scope {
    std::string file;
    // At most one of the two is set from outside; with neither, BuildNode sets root to the first
    // node it creates.
    Node* root = nullptr;               // template scope
    std::vector<Node*>* roots = nullptr;  // scene scope

    // In a template the path starts below the root and leaves out its name. In a scene its first
    // part names a root: "Level/Door" looks for the first root called Level, then for Door below
    // it.
    Node* Resolve(const std::string& path) const {
        if (root) return root->Find(path);
        if (!roots) return nullptr;
        std::string_view p(path);
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        for (Node* r : *roots)
            if (r->GetName() == first) return slash == std::string_view::npos ? r : r->Find(p.substr(slash + 1));
        return nullptr;
    }
};

// State of one build, used once. Its methods report through Fail and return false or null, and
// callers pass that straight up, so nothing here is reset after a fault.
struct Builder {
    const std::vector<Object*>* externals = nullptr;
    struct Fixup {
        std::function<bool(std::string&)> fn;
        std::string file, pointer;
    };
    std::vector<Fixup> fixups;
    std::string errorFile, errorPointer, errorMessage;
    int depth = 0;
    int nodeDepth = 0;

    // Returns false so that callers can return it directly. Only the first fault is kept, with a
    // non-empty errorMessage as the mark that there is one. An empty pointer, the document itself,
    // is shown as "/".
    bool Fail(const std::string& file, const std::string& pointer, const std::string& message) {
        if (errorMessage.empty()) {
            errorFile = file;
            errorPointer = pointer.empty() ? "/" : pointer;
            errorMessage = message;
        }
        return false;
    }

    // Writes a component's fields in place and stops at the first bad one. The fault's pointer is
    // the field's plus what the reader adds: /components/0/fields/onClick and /2/argument give
    // /components/0/fields/onClick/2/argument.
    bool ReadFields(Component* c, const TypeInfo& type, const Json& fields, const std::string& ptr,
                    const std::shared_ptr<Scope>& scope) {
        if (!fields.is_object()) return Fail(scope->file, ptr, "expected an object of fields");
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const std::string fptr = ptr + "/" + Escape(it.key());
            const FieldInfo* field = type.FindField(it.key());
            if (!field) return Fail(scope->file, fptr, "unknown field '" + it.key() + "' of " + type.name);
            FieldReadContext ctx;
            // Holds the scope by shared_ptr: BuildNode lets go of a template's scope before the
            // fixups run.
            ctx.resolve = [scope](const std::string& path) { return scope->Resolve(path); };
            ctx.externals = externals;
            if (!field->read(c, it.value(), ctx)) return Fail(scope->file, fptr + ctx.errorPointer, ctx.error);
            for (auto& f : ctx.fixups) fixups.push_back(Fixup{std::move(f), scope->file, fptr});
        }
        return true;
    }

    // Sets the keys given and keeps the node's present values for the others, so an instance that
    // only gives a name keeps its template's position. All values are read and checked before the
    // first is set.
    bool ReadProps(Node* n, const Json& j, const std::string& ptr, const std::string& file) {
        FieldReadContext ctx;
        auto check = [&](const char* key, auto& value) {
            auto it = j.find(key);
            if (it == j.end()) return true;
            using V = std::remove_reference_t<decltype(value)>;
            if (!FieldTraits<V>::Read(*it, value, ctx)) return Fail(file, ptr + "/" + key, ctx.error);
            return true;
        };
        std::string name = n->GetName();
        bool active = n->ActiveSelf();
        int layer = n->GetLayer();
        Vec3 position = n->LocalPosition(), scale = n->LocalScale();
        Quat rotation = n->LocalRotation();
        if (!check("name", name) || !check("active", active) || !check("layer", layer) ||
            !check("position", position) || !check("rotation", rotation) || !check("scale", scale))
            return false;
        if (layer < 0 || layer > 31) return Fail(file, ptr + "/layer", "layer must be 0 to 31");
        n->SetName(name);
        n->SetLayer(layer);
        n->SetLocalPosition(position);
        n->SetLocalRotation(rotation);
        n->SetLocalScale(scale);
        n->SetActive(active);
        return true;
    }

    bool AddComponents(Node* n, const Json& list, const std::string& ptr, const std::shared_ptr<Scope>& scope) {
        if (!list.is_array()) return Fail(scope->file, ptr, "expected an array of components");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string cptr = ptr + "/" + std::to_string(i);
            const Json& cj = list[i];
            if (!cj.is_object()) return Fail(scope->file, cptr, "expected a component object");
            auto t = cj.find("type");
            if (t == cj.end() || !t->is_string()) return Fail(scope->file, cptr + "/type", "expected a type name");
            const TypeInfo* type = TypeRegistry::Global().Find(t->get<std::string>());
            if (!type) return Fail(scope->file, cptr + "/type", "unknown type '" + t->get<std::string>() + "'");
            if (!type->factory) return Fail(scope->file, cptr + "/type", "type '" + type->name + "' cannot be built from a file");
            // Unknown keys are refused, so a misspelt "enable" is reported and not ignored.
            for (auto it = cj.begin(); it != cj.end(); ++it)
                if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                    return Fail(scope->file, cptr + "/" + Escape(it.key()), "unknown key '" + it.key() + "'");
            Component* c = n->AttachComponent(type->factory());
            if (auto e = cj.find("enabled"); e != cj.end()) {
                if (!e->is_boolean()) return Fail(scope->file, cptr + "/enabled", "expected true or false");
                // On a component that is no Behaviour the flag is checked but changes nothing.
                if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(e->get<bool>());
            }
            if (auto f = cj.find("fields"); f != cj.end())
                if (!ReadFields(c, *type, *f, cptr + "/fields", scope)) return false;
        }
        return true;
    }

    // Changes nodes inside a template instance, entry by entry. `outer` is the file that holds the
    // overrides, so references in overridden fields resolve there and not in the template. A
    // rename takes effect at once: after Door becomes Gate, later paths must say Gate.
    bool ApplyOverrides(const Json& list, const std::string& ptr, Node* instanceRoot,
                        const std::shared_ptr<Scope>& outer) {
        if (!list.is_array()) return Fail(outer->file, ptr, "expected an array of overrides");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string optr = ptr + "/" + std::to_string(i);
            const Json& o = list[i];
            if (!o.is_object()) return Fail(outer->file, optr, "expected an override object");
            std::string path;
            if (auto p = o.find("path"); p != o.end()) {
                if (!p->is_string()) return Fail(outer->file, optr + "/path", "expected a node path");
                path = p->get<std::string>();
            }
            Node* target = instanceRoot->Find(path);
            if (!target) return Fail(outer->file, optr + "/path", "override path '" + path + "' finds no node");
            if (auto a = o.find("active"); a != o.end()) {
                if (!a->is_boolean()) return Fail(outer->file, optr + "/active", "expected true or false");
                target->SetActive(a->get<bool>());
            }
            if (auto nm = o.find("name"); nm != o.end() && nm->is_string()) target->SetName(nm->get<std::string>());
            auto f = o.find("fields");
            if (f == o.end()) continue;
            std::string typeName;
            if (auto t = o.find("component"); t != o.end() && t->is_string())
                typeName = t->get<std::string>();
            const TypeInfo* type = TypeRegistry::Global().Find(typeName);
            if (!type) return Fail(outer->file, optr + "/component", "unknown type '" + typeName + "'");
            int index = 0, seen = 0;
            if (auto ix = o.find("index"); ix != o.end()) {
                std::string why;
                if (!ix->is_number_integer() || !JsonNumber::ReadInteger(*ix, index, &why) || index < 0)
                    return Fail(outer->file, optr + "/index", "expected a component index from 0");
            }
            Component* found = nullptr;
            // index counts only components of exactly this type: in the list A, B, A index 1 is
            // the second A, since seen moves only on a match.
            for (auto& c : target->Components())
                if (TypeRegistry::Global().Of(c.get()) == type && seen++ == index) found = c.get();
            if (!found)
                return Fail(outer->file, optr + "/component", "node '" + path + "' has no " + typeName + " to override");
            if (!ReadFields(found, *type, *f, optr + "/fields", outer)) return false;
        }
        return true;
    }

    // Builds one node (and its subtree). `scope` is the file the JSON came from.
    Node* BuildNode(const Json& j, const std::string& ptr, Node* parent, Scene* scene,
                    const std::shared_ptr<Scope>& scope, std::vector<Node*>& built) {
        // Gives the level back on each way out, the error returns included. A template instance
        // takes two levels, one for itself and one for the template's root.
        struct Level {
            int& depth;
            explicit Level(int& d) : depth(++d) {}
            ~Level() { --depth; }
        } level(nodeDepth);
        if (nodeDepth > kMaxNodeDepth) {
            Fail(scope->file, ptr, "nodes nest deeper than " + std::to_string(kMaxNodeDepth) + " levels");
            return nullptr;
        }
        if (!j.is_object()) {
            Fail(scope->file, ptr, "expected a node object");
            return nullptr;
        }
        static const char* kKeys[] = {"name", "active", "layer", "position", "rotation", "scale",
                                      "components", "children", "template", "overrides"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : kKeys) known = known || it.key() == k;
            if (!known) {
                Fail(scope->file, ptr + "/" + Escape(it.key()), "unknown key '" + it.key() + "'");
                return nullptr;
            }
        }
        Node* n = nullptr;
        if (auto t = j.find("template"); t != j.end()) {
            if (!t->is_string()) {
                Fail(scope->file, ptr + "/template", "expected a template path");
                return nullptr;
            }
            // Goes through the cache, so repeated instances share one parsed template; the pointer
            // held here keeps its JSON alive while it is built.
            auto tmpl = Resources::Load<NodeTemplate>(t->get<std::string>());
            if (!tmpl) {
                Fail(scope->file, ptr + "/template", "unknown template '" + t->get<std::string>() + "'");
                return nullptr;
            }
            if (++depth > kMaxTemplateDepth) {
                Fail(scope->file, ptr + "/template", "templates nest too deep (a template instancing itself?)");
                return nullptr;
            }
            // A fresh scope with its own file name: the nested call starts its pointers at the
            // template's root again and names the template in faults.
            auto inner = std::make_shared<Scope>();
            inner->file = tmpl->Path();
            n = BuildNode(tmpl->Root(), "", parent, scene, inner, built);
            --depth;
            if (!n) return nullptr;
            // The instance's own properties go over the template's, then the overrides. Its own
            // components and children come later, so override paths and indexes see only what the
            // template built.
            if (!ReadProps(n, j, ptr, scope->file)) return nullptr;
            if (auto o = j.find("overrides"); o != j.end())
                if (!ApplyOverrides(*o, ptr + "/overrides", n, scope)) return nullptr;
        } else {
            if (j.contains("overrides")) {
                Fail(scope->file, ptr + "/overrides", "overrides need a template");
                return nullptr;
            }
            // The node needs a name to be created; a name of the wrong kind is left for ReadProps
            // to judge.
            std::string name = "Node";
            if (auto nm = j.find("name"); nm != j.end() && nm->is_string()) name = nm->get<std::string>();
            n = parent ? Node::Create(name, parent) : Node::CreateInScene(name, scene);
            // Only nodes without a parent are listed; the rest belong to their subtrees. An
            // instance's root is listed by the nested call, not a second time.
            if (!parent) built.push_back(n);
            // A scene scope has roots and skips this. Otherwise the first node created becomes the
            // one its paths start below.
            if (scope->roots == nullptr && scope->root == nullptr) scope->root = n;
            if (!ReadProps(n, j, ptr, scope->file)) return nullptr;
        }
        if (auto c = j.find("components"); c != j.end())
            if (!AddComponents(n, *c, ptr + "/components", scope)) return nullptr;
        if (auto ch = j.find("children"); ch != j.end()) {
            if (!ch->is_array()) {
                Fail(scope->file, ptr + "/children", "expected an array of nodes");
                return nullptr;
            }
            for (size_t i = 0; i < ch->size(); ++i)
                if (!BuildNode((*ch)[i], ptr + "/children/" + std::to_string(i), n, scene, scope, built)) return nullptr;
        }
        return n;
    }

    // Needs the nodes in place, so a reference may point to a node later in the file. Paths go by
    // the names nodes have now, after instance names and overrides.
    bool RunFixups() {
        for (auto& f : fixups) {
            std::string error;
            if (!f.fn(error)) return Fail(f.file, f.pointer, error);
        }
        return true;
    }

    void Report() const { Log::Error(errorFile + ": " + errorPointer + ": " + errorMessage); }
};

// Builds under construction so that no hook runs before the whole file is in
// place; on a fault nothing that was built stays.
template <class F>
bool Construct(Builder& b, std::vector<Node*>& built, F&& build) {
    // Fixups run only after a build without fault, and still before construction ends, so hooks
    // find their references set.
    World& world = World::Get();
    world.BeginConstruction();
    bool ok = build() && b.RunFixups();
    world.EndConstruction();
    if (!ok) {
        b.Report();
        for (auto it = built.rbegin(); it != built.rend(); ++it) world.DestroyImmediate(*it);
        built.clear();
        return false;
    }
    // Still constructing here means this build runs inside another one; hooks are not run from
    // within it.
    if (!world.Constructing())
        for (Node* n : built) world.RunCreationHooks(n);
    return true;
}

// The text of a scene or template file, or one error line and false.
bool ReadDocument(const std::string& text, const std::string& file, Json& out) {
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error(file + ": /: the file is not valid JSON");
        return false;
    }
    std::string where;
    // BuildNode's own limit counts nodes; this one also bounds what nests inside fields.
    if (JsonText::Depth(doc, JsonText::kMaxDepth, &where) > JsonText::kMaxDepth) {
        Log::Error(file + ": " + where + ": nested deeper than " + std::to_string(JsonText::kMaxDepth) +
                   " levels");
        return false;
    }
    out = std::move(doc);
    return true;
}

}  // namespace

const std::string& NodeTemplate::Name() const {
    static const std::string fallback = "Node";
    auto it = root_.find("name");
    if (it != root_.end() && it->is_string()) return it->get_ref<const std::string&>();
    return fallback;
}

// Takes both forms of file: a node itself, or an object with the node under "root". The JSON is
// kept unbuilt, and each instance is built from it.
std::shared_ptr<NodeTemplate> NodeTemplate::LoadResource(const std::string& path) {
    auto full = Resources::Find(path, {".json"});
    if (!full) return nullptr;
    auto text = Resources::ReadText(*full);
    if (!text) return nullptr;
    Json j;
    if (!ReadDocument(*text, *full, j)) return nullptr;
    if (j.is_object() && j.contains("root")) {
        Json root = std::move(j["root"]);
        j = std::move(root);
    }
    return std::make_shared<NodeTemplate>(path, std::move(j));
}

std::shared_ptr<JsonAsset> JsonAsset::LoadResource(const std::string& path) {
    auto full = Resources::Find(path, {".json"});
    if (!full) return nullptr;
    auto text = Resources::ReadText(*full);
    if (!text) return nullptr;
    Json j;
    if (!ReadDocument(*text, *full, j)) return nullptr;
    return std::make_shared<JsonAsset>(std::move(j));
}

// Builds a scene document's nodes as roots of `scene`. The scope looks at `built` while it grows,
// and fixups run inside Construct, while both are alive. rootsOut is written only on success.
bool SceneFile::Load(const Json& doc, const std::string& file, Scene* scene, std::vector<Node*>* rootsOut) {
    Builder b;
    std::vector<Node*> built;
    auto scope = std::make_shared<Scope>();
    scope->file = file;
    scope->roots = &built;
    bool ok = Construct(b, built, [&] {
        if (!doc.is_object()) return b.Fail(file, "", "expected an object with \"nodes\"");
        auto nodes = doc.find("nodes");
        if (nodes == doc.end() || !nodes->is_array()) return b.Fail(file, "/nodes", "expected an array of nodes");
        for (size_t i = 0; i < nodes->size(); ++i)
            if (!b.BuildNode((*nodes)[i], "/nodes/" + std::to_string(i), nullptr, scene, scope, built)) return false;
        return true;
    });
    if (ok && rootsOut) *rootsOut = built;
    return ok;
}

namespace {
// The scene files parsed last: every reload of a level reads the gameplay
// scene again, and parsing it was a good part of the reload. A document is
// used again only when the file's text is, byte for byte, the text it was
// parsed from, so it cannot go stale.
struct ParsedScene {
    std::string path;
    std::string text;
    std::shared_ptr<const Json> doc;
};
constexpr size_t kParsedScenes = 4;
std::vector<ParsedScene>& ParsedScenes() {
    static std::vector<ParsedScene> parsed;
    return parsed;
}

// Keeps the list with the latest used first. A hit needs the same path and the same text; text
// that fails to parse is not kept, so its error is logged at each try.
std::shared_ptr<const Json> ParsedDocument(const std::string& fullPath, std::string&& text) {
    auto& parsed = ParsedScenes();
    for (size_t i = 0; i < parsed.size(); ++i)
        if (parsed[i].path == fullPath && parsed[i].text == text) {
            const auto at = parsed.begin() + static_cast<long>(i);
            // Moves the hit to the front and keeps the order of the others: a hit on C in A, B, C,
            // D gives C, A, B, D.
            std::rotate(parsed.begin(), at, at + 1);
            return parsed.front().doc;
        }
    Json doc;
    if (!ReadDocument(text, fullPath, doc)) return nullptr;
    auto shared = std::make_shared<const Json>(std::move(doc));
    if (parsed.size() == kParsedScenes) parsed.pop_back();
    parsed.insert(parsed.begin(), ParsedScene{fullPath, std::move(text), shared});
    return shared;
}
}  // namespace

bool SceneFile::LoadFile(const std::string& fullPath, Scene* scene, std::vector<Node*>* roots) {
    auto text = Resources::ReadText(fullPath);
    if (!text) {
        Log::Error(fullPath + ": /: the file cannot be read");
        return false;
    }
    // Held here: a scene built from it may load another and push it out of the list.
    const std::shared_ptr<const Json> doc = ParsedDocument(fullPath, std::move(*text));
    if (!doc) return false;
    return Load(*doc, fullPath, scene, roots);
}

// Builds one tree from a node's JSON. `externals` are the objects that indexes in the JSON refer
// to, in the order Serialize collected them. Without a parent the root goes into the active scene.
// Returns null on a fault.
Node* SceneFile::Build(const Json& node, const std::string& file, Node* parent, const std::vector<Object*>* externals,
                       const std::string& rootName) {
    Builder b;
    b.externals = externals;
    std::vector<Node*> built;
    auto scope = std::make_shared<Scope>();
    scope->file = file;
    Node* root = nullptr;
    Scene* scene = parent ? parent->GetScene() : World::Get().ActiveScene();
    bool ok = Construct(b, built, [&] {
        root = b.BuildNode(node, "", parent, scene, scope, built);
        if (root && parent) built.push_back(root);  // so a fault removes it and hooks run on it
        // Renaming the root does not disturb the fixups, as their paths start below it.
        if (root && !rootName.empty()) root->SetName(rootName);
        return root != nullptr;
    });
    return ok ? root : nullptr;
}

// Writes the form BuildNode reads, with template instances flattened into plain nodes. Keys at
// their default (active, layer 0, enabled) are left out; the transform is always written. One
// context serves the whole tree, so references outside it share one numbered list.
Json SceneFile::Serialize(const Node* node, std::vector<Object*>* externals) {
    FieldWriteContext ctx{node, externals};
    std::function<Json(const Node*)> write = [&](const Node* n) {
        Json j;
        j["name"] = n->GetName();
        if (!n->ActiveSelf()) j["active"] = false;
        if (n->GetLayer() != 0) j["layer"] = n->GetLayer();
        FieldWriteContext none;
        j["position"] = FieldTraits<Vec3>::Write(n->LocalPosition(), none);
        j["rotation"] = FieldTraits<Quat>::Write(n->LocalRotation(), none);
        j["scale"] = FieldTraits<Vec3>::Write(n->LocalScale(), none);
        Json comps = Json::array();
        for (auto& c : n->Components()) {
            const TypeInfo* type = TypeRegistry::Global().Of(c.get());
            // Without a factory AddComponents would refuse the entry and fail the whole copy.
            if (!type || !type->factory) {
                Log::Warning("A copy leaves out a component of an unregistered type", n);
                continue;
            }
            Json cj;
            cj["type"] = type->name;
            if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->Enabled()) cj["enabled"] = false;
            Json fields = Json::object();
            for (auto& f : type->fields) fields[f.name] = f.write(c.get(), ctx);
            cj["fields"] = std::move(fields);
            comps.push_back(std::move(cj));
        }
        if (!comps.empty()) j["components"] = std::move(comps);
        if (n->ChildCount() > 0) {
            Json children = Json::array();
            for (auto& ch : n->Children()) children.push_back(write(ch.get()));
            j["children"] = std::move(children);
        }
        return j;
    };
    return write(node);
}

Node* Instantiate(const NodeTemplate& source, Node* parent) {
    return SceneFile::Build(source.Root(), source.Path(), parent, nullptr, source.Name() + "(Clone)");
}

// The pose is set after Build, so creation hooks run there see the template's own.
Node* Instantiate(const NodeTemplate& source, const Vec3& position, const Quat& rotation, Node* parent) {
    Node* n = Instantiate(source, parent);
    if (n) {
        n->SetPosition(position);
        n->SetRotation(rotation);
    }
    return n;
}

// Copies a live tree through JSON. Serialize fills externals with outside objects and the JSON
// refers to them by index, so Build must get the same list. A null source gives null.
Node* Instantiate(const Node* source, Node* parent) {
    if (!source) return nullptr;
    std::vector<Object*> externals;
    Json j = SceneFile::Serialize(source, &externals);
    return SceneFile::Build(j, "copy of " + source->GetName(), parent, &externals, source->GetName() + "(Clone)");
}

}  // namespace orrin

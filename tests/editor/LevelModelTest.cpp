#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Application.h"
#include "Core/World.h"
#include "editor/LevelModel.h"
#include "support/GameFixture.h"

namespace editor {
namespace {

using orrin::Node;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);) out.push_back(line);
    return out;
}

// The lines that differ between two texts of the same line count.
std::vector<int> ChangedLines(const std::string& a, const std::string& b) {
    const auto la = Lines(a), lb = Lines(b);
    EXPECT_EQ(la.size(), lb.size());
    std::vector<int> out;
    for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i)
        if (la[i] != lb[i]) out.push_back(static_cast<int>(i));
    return out;
}

class LevelModelTest : public orrin::test::GameTest {
public:
    void Open(const std::string& level) {
        std::string error;
        const std::string path = orrin::Application::DataPath() + "/Levels/" + level + ".json";
        ASSERT_TRUE(doc.Open(path, error)) << error;
        ASSERT_TRUE(doc.InScriptForm());
        original = doc.Text();
        Build();
    }
    void Build() {
        for (Node* n : built.roots) world().DestroyImmediate(n);
        built = BuildLevel(doc.Doc(), doc.FullPath(), model);
        ASSERT_EQ(built.roots.size(), 1u);
    }
    Node* Child(const std::string& name) const { return built.roots[0]->Find(name); }
    int IndexOf(Node* n, const std::string& type) const {
        for (size_t i = 0; i < n->Components().size(); ++i)
            if (orrin::TypeRegistry::Global().Of(n->Components()[i].get())->name == type)
                return static_cast<int>(i);
        return -1;
    }
    EditDocument doc;
    LevelModel model;
    LevelBuild built;
    std::string original;
};

// Where a field change goes: the component list of a node the file writes,
// the instance's existing override, or a new override for the instance.
TEST_F(LevelModelTest, FieldChangesGoWhereTheFileKeepsTheField) {
    Open("Level 3");
    ASSERT_EQ(doc.Doc()["children"][1]["name"], "Fire (1)");
    struct Case {
        std::string node, type, field;
        Json value;
        std::string pointer;  // where the change lands
        bool had;             // whether the file had a value there
    };
    const std::vector<Case> cases = {
        {"Fire (1)", "Fire", "deadTime", 6.5, "/children/1/overrides/0/fields/deadTime", true},
        {"Fire (1)", "Fire", "applyPush", true, "/children/1/overrides/0/fields/applyPush", false},
        {"Hydrant/Ring", "MeshRenderer", "castShadows", true,
         "/children/0/children/0/components/1/fields/castShadows", true},
        {"Fire (1)/Visual/Glow", "MeshRenderer", "castShadows", true, "/children/1/overrides", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer + " " + c.field);
        Node* node = Child(c.node);
        ASSERT_NE(node, nullptr);
        const int index = IndexOf(node, c.type);
        ASSERT_GE(index, 0);
        auto change = FieldChange(doc, model, node, index, c.field, c.value);
        ASSERT_TRUE(change.has_value());
        EXPECT_EQ(change->pointer, c.pointer);
        EXPECT_EQ(change->before.has_value(), c.had);
        ASSERT_TRUE(doc.Apply(Edit{c.field, {*change}}));
        Build();  // the level as the file now has it
        Node* again = Child(c.node);
        ASSERT_NE(again, nullptr);
        const orrin::Component* comp = again->Components()[static_cast<size_t>(index)].get();
        const orrin::FieldInfo* f = orrin::TypeRegistry::Global().Of(comp)->FindField(c.field);
        orrin::FieldWriteContext ctx{built.roots[0], nullptr};
        EXPECT_EQ(f->write(comp, ctx), c.value);
    }
    // The new override names the node inside the instance and the component.
    const Json& added = doc.Doc()["children"][1]["overrides"].back();
    EXPECT_EQ(added["path"], "Visual/Glow");
    EXPECT_EQ(added["component"], "MeshRenderer");
    for (size_t i = 0; i < cases.size(); ++i) ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Text(), original);
}

// Moving a fire in x and z changes those two lines of the file and no other.
TEST_F(LevelModelTest, MovingAFireIsADiffOfItsPositionOnly) {
    Open("Level 3");
    Node* fire = Child("Fire (1)");
    ASSERT_NE(fire, nullptr);
    const NodeSource* s = model.Of(fire);
    ASSERT_TRUE(s && s->instance);
    ASSERT_EQ(s->pointer, "/children/1");
    fire->SetLocalPosition(fire->LocalPosition() + orrin::Vec3(2.5f, 0, -1.25f));
    const orrin::Vec3 p = fire->LocalPosition();
    const Json* before = doc.Find(s->pointer + "/position");
    ASSERT_TRUE(doc.Apply(Edit{"move", {doc.Set(s->pointer + "/position", VectorValue(&p.x, 3, before))}}));
    const std::string moved = doc.Text();
    const auto changed = ChangedLines(original, moved);
    ASSERT_EQ(changed.size(), 2u);
    const auto lines = Lines(moved);
    EXPECT_EQ(lines[static_cast<size_t>(changed[0])], "    4.32,");
    EXPECT_EQ(lines[static_cast<size_t>(changed[1])], "    8.06");
    EXPECT_EQ(lines[static_cast<size_t>(changed[0]) + 1], "    0,");  // y stays the integer it was
}

// A child that does not build is left out with the loader's line, its
// pointer into the file as it is; the rest of the level is built and mapped.
TEST_F(LevelModelTest, AFaultyChildIsLeftOutAndTheRestBuilds) {
    Open("Level 3");
    Json broken = doc.Doc();
    broken["children"][1]["overrides"][0]["component"] = "Firee";
    broken["children"][2]["overrides"][0]["fields"]["deadTime"] = "long";
    Json shed = Json::parse(R"({"name": "Shed", "components": [{"type": "Nozzle2"}]})");
    broken["children"].push_back(shed);
    for (Node* n : built.roots) world().DestroyImmediate(n);
    built = BuildLevel(broken, doc.FullPath(), model);
    ASSERT_EQ(built.roots.size(), 1u);
    const std::string last = "/children/" + std::to_string(broken["children"].size() - 1);
    EXPECT_EQ(built.skipped, (std::vector<std::string>{"/children/1", "/children/2", last}));
    const std::string file = doc.FullPath() + ": ";
    ASSERT_EQ(built.errors.size(), 3u);
    EXPECT_EQ(built.errors[0].rfind(file + "/children/1/overrides/0/component: unknown type 'Firee'", 0), 0u)
        << built.errors[0];
    EXPECT_EQ(built.errors[1].rfind(file + "/children/2/overrides/0/fields/deadTime: ", 0), 0u)
        << built.errors[1];
    EXPECT_EQ(built.errors[2].rfind(file + last + "/components/0/type: unknown type 'Nozzle2'", 0), 0u)
        << built.errors[2];
    // Everything else is there, and mapped to its place in the file.
    EXPECT_EQ(built.roots[0]->Find("Fire (1)"), nullptr);
    Node* road = built.roots[0]->Find("Road");
    ASSERT_NE(road, nullptr);
    size_t roadIndex = 0;
    for (size_t i = 0; i < broken["children"].size(); ++i)
        if (broken["children"][i]["name"] == "Road") roadIndex = i;
    ASSERT_NE(model.Of(road), nullptr);
    EXPECT_EQ(model.Of(road)->pointer, "/children/" + std::to_string(roadIndex));
    EXPECT_EQ(model.NodeAt("/children/" + std::to_string(roadIndex)), road);
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

std::vector<std::string> Names(const Json& list) {
    std::vector<std::string> out;
    for (const Json& n : list) out.push_back(n["name"].get<std::string>());
    return out;
}

// Delete, duplicate and move in the hierarchy: the tree they leave, the
// pointer of the node they leave in a new place, and undo back to the bytes.
TEST(NodeEdits, DeleteDuplicateAndMoveUnderAnother) {
    const std::string text = WriteDocument(Json::parse(R"({"name": "Yard", "children": [
            {"name": "A", "children": [{"name": "A1"}]}, {"name": "B"}, {"name": "C", "position": [1, 0, 2]}]})"));
    EditDocument doc;
    std::string error;
    ASSERT_TRUE(doc.OpenText(text, "/tmp/yard.json", error)) << error;
    const Json position = Json::parse("[0.5, 0, -1.5]");
    struct Case {
        std::string what;
        std::function<std::optional<Edit>(std::string*)> edit;
        std::string made;
        std::function<void(const Json&)> check;
    };
    const std::vector<Case> cases = {
        {"delete B", [&](std::string*) { return RemoveNode(doc, "/children/1"); }, "",
         [](const Json& d) {
             EXPECT_EQ(Names(d["children"]), (std::vector<std::string>{"A", "C"}));
         }},
        {"duplicate A", [&](std::string* m) { return DuplicateNode(doc, "/children/0", m); }, "/children/1",
         [](const Json& d) {
             EXPECT_EQ(Names(d["children"]), (std::vector<std::string>{"A", "A copy", "B", "C"}));
             EXPECT_EQ(d["children"][1]["children"][0]["name"], "A1");
         }},
        // C stands after A: once A is out of the list C is the second child.
        {"A under C", [&](std::string* m) { return MoveNode(doc, "/children/0", "/children/2", nullptr, m); },
         "/children/1/children/0",
         [](const Json& d) {
             EXPECT_EQ(Names(d["children"]), (std::vector<std::string>{"B", "C"}));
             EXPECT_EQ(d["children"][1]["children"][0]["children"][0]["name"], "A1");
         }},
        {"C under A1",
         [&](std::string* m) { return MoveNode(doc, "/children/2", "/children/0/children/0", &position, m); },
         "/children/0/children/0/children/0",
         [&](const Json& d) {
             EXPECT_EQ(Names(d["children"]), (std::vector<std::string>{"A", "B"}));
             EXPECT_EQ(d["children"][0]["children"][0]["children"][0]["position"], position);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string made;
        std::optional<Edit> e = c.edit(&made);
        ASSERT_TRUE(e.has_value());
        ASSERT_TRUE(doc.Apply(std::move(*e)));
        c.check(doc.Doc());
        EXPECT_EQ(made, c.made);
        if (!made.empty()) {
            EXPECT_NE(doc.Find(made), nullptr);
        }
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(doc.Text(), text);
    }
    // What is not a piece in a list, or a move into itself, is refused.
    EXPECT_FALSE(RemoveNode(doc, ""));
    EXPECT_FALSE(RemoveNode(doc, "/children/3"));
    EXPECT_FALSE(RemoveNode(doc, "/name"));
    EXPECT_FALSE(DuplicateNode(doc, "/children/x"));
    EXPECT_FALSE(MoveNode(doc, "/children/0", "/children/0/children/0", nullptr));
    EXPECT_FALSE(MoveNode(doc, "/children/1", "/children/1", nullptr));
    EXPECT_FALSE(MoveNode(doc, "/children/1", "/children/7", nullptr));
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

class SceneBuildTest : public orrin::test::GameTest {};

// A scene file's roots refer to one another: they are built together, as the
// game loads them, and each is mapped to its place in the file; a root that
// does not build is left out with its line.
TEST_F(SceneBuildTest, RootsThatReferToEachOtherBuildTogether) {
    const Json good = Json::parse(R"({"nodes": [
        {"name": "Target"},
        {"name": "Eye", "components": [{"type": "Camera"}, {"type": "FollowCamera", "fields": {"target": "Target"}}]}
    ]})");
    LevelModel model;
    LevelBuild built = BuildLevel(good, "/tmp/scene.json", model);
    EXPECT_TRUE(built.errors.empty()) << built.errors.front();
    ASSERT_EQ(built.roots.size(), 2u);
    EXPECT_EQ(model.NodeAt("/nodes/1"), built.roots[1]);
    EXPECT_EQ(built.roots[1]->GetName(), "Eye");
    for (Node* n : built.roots) world().DestroyImmediate(n);

    Json bad = good;
    bad["nodes"].push_back(Json::parse(R"({"name": "Odd", "components": [{"type": "Nozzle2"}]})"));
    built = BuildLevel(bad, "/tmp/scene.json", model);
    EXPECT_EQ(built.skipped, (std::vector<std::string>{"/nodes/2"}));
    ASSERT_EQ(built.errors.size(), 1u);
    EXPECT_EQ(built.errors[0].rfind("/tmp/scene.json: /nodes/2/components/0/type: unknown type 'Nozzle2'", 0),
              0u)
        << built.errors[0];
}

}  // namespace
}  // namespace editor

/*
 * Loads scene files from text and checks both what gets built and what is refused. The fixture
 * registers the test types and sets up a small assets folder with one data asset and one template,
 * which the scenes refer to by name. Good scenes are followed from the text to the nodes, fields,
 * references and events in the world. Faulty ones must give a single error line with a pointer to
 * the fault, and must leave the scene as it was. The last tests do the same for files nested too
 * deep.
 */
#include <filesystem>
#include <fstream>

#include "Core/Application.h"
#include "Core/Scene.h"
#include "Probe.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// Registered by name below, so a scene file writes "Angry" and not 1.
enum class Mood { Calm, Angry };

// A component with a field of every kind a scene file can hold.
struct Everything : Behaviour {
    // The starting values differ from those in the test scene, so a checked field that was never
    // read shows up.
    bool flag = false;
    int32_t count = 0;
    float ratio = 0;
    std::string label;
    Vec2 v2{0};
    Vec3 v3{0};
    Color tint{1};
    Quat turn{1, 0, 0, 0};
    LayerMask mask;
    Mood mood = Mood::Calm;
    Curve curve;
    std::vector<int32_t> list;
    std::vector<Ref<Node>> nodes;
    std::shared_ptr<JsonAsset> data;
    SceneEvent onDone;

    // The names given here are the keys a scene file uses under "fields"; a key not listed for its
    // type is a fault.
    static void Describe(TypeBuilder<Everything>& b) {
        b.Field("flag", &Everything::flag);
        b.Field("count", &Everything::count);
        b.Field("ratio", &Everything::ratio);
        b.Field("label", &Everything::label);
        b.Field("v2", &Everything::v2);
        b.Field("v3", &Everything::v3);
        b.Field("tint", &Everything::tint);
        b.Field("turn", &Everything::turn);
        b.Field("mask", &Everything::mask);
        b.Field("mood", &Everything::mood);
        b.Field("curve", &Everything::curve);
        b.Field("list", &Everything::list);
        b.Field("nodes", &Everything::nodes);
        b.Field("data", &Everything::data);
        b.Field("onDone", &Everything::onDone);
    }
};

// Gives each test the registered types, a private assets folder and a short way to load a scene
// from text.
class SceneFiles : public HeadlessTest {
protected:
    SceneFiles() {
        RegisterProbe();
        auto& reg = TypeRegistry::Global();
        // The registry lasts for the whole program while this constructor runs for each test, so
        // the types are registered once.
        if (!reg.Find("Everything")) {
            reg.Register<Everything>("Everything");
            reg.RegisterEnum<Mood>("Mood", {{"Calm", 0}, {"Angry", 1}});
        }
        // A private assets folder with one data asset and one template.
        assets = dataDir + "/assets";
        // Creates the assets folder as well, being its parent; both must exist before the files
        // are written.
        std::filesystem::create_directories(assets + "/Props");
        std::ofstream(assets + "/GameConst.json") << R"({"coins": 5})";
        // The lamp's "target" names its child by a path inside the template, which is what the
        // template test relies on.
        std::ofstream(assets + "/Props/Lamp.json")
            << R"({"name": "Lamp", "components": [{"type": "Probe", "fields": {"target": "Bulb"}}],
                   "children": [{"name": "Bulb"}]})";
        Application::SetDataPath(assets);
        // Cached resources go by name, so a "GameConst" kept from another folder could otherwise
        // answer for this one.
        Resources::ClearCache();
    }
    // The scene name is just a label for log lines; no file of that name is read.
    bool Load(const std::string& text) {
        return SceneFile::Load(Json::parse(text), "scenes/Test.json", world().ActiveScene());
    }
    std::string assets;
};

TEST_F(SceneFiles, ReadsEveryFieldKind) {
    // Root refers to "Other", which comes after it in the text, so references can be bound only
    // once the later nodes exist.
    ASSERT_TRUE(Load(R"({"nodes": [
      {"name": "Root", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Everything", "fields": {
          "flag": true, "count": 7, "ratio": 0.25, "label": "LVL <b>{0}</b>", "v2": [1, 2], "v3": [3, 4, 5],
          "tint": "#FF800080", "turn": [0, 0, 90], "mask": [8, 9], "mood": "Angry",
          "curve": [[0, 0, 0, 1], [1, 1, 1, 0]], "list": [3, 1, 2], "nodes": ["Root/Child", "Other"],
          "data": "GameConst",
          "onDone": [{"target": "Root/Child", "component": "Probe", "method": "Add", "argument": 5}]}}],
       "children": [{"name": "Child", "components": [{"type": "Probe"}]}]},
      {"name": "Other"}]})"));
    Node* root = world().FindNode("Root");
    ASSERT_NE(root, nullptr);
    auto* e = root->GetComponent<Everything>();
    EXPECT_EQ(root->GetLayer(), 8);
    // A turn of 90 degrees about Y takes forward from +Z to +X.
    EXPECT_NEAR(glm::distance(root->Forward(), Vec3(1, 0, 0)), 0, 1e-4f);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, 7);
    EXPECT_FLOAT_EQ(e->ratio, 0.25f);
    EXPECT_EQ(e->label, "LVL <b>{0}</b>");
    EXPECT_EQ(e->v3, Vec3(3, 4, 5));
    // The colour reads as red, green, blue, alpha. Hex 80 is 128, so green and alpha are both
    // 128/255, about 0.502.
    EXPECT_NEAR(e->tint.g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(e->tint.a, 128 / 255.0f, 1e-6f);
    // The mask is given as a list of layer numbers, not as bits.
    EXPECT_TRUE(e->mask.Contains(9) && !e->mask.Contains(7));
    EXPECT_EQ(e->mood, Mood::Angry);
    // The two keys mirror each other, so halfway in time gives about halfway in value.
    EXPECT_NEAR(e->curve.Evaluate(0.5f), 0.5f, 0.1f);
    EXPECT_EQ(e->list, (std::vector<int32_t>{3, 1, 2}));
    ASSERT_EQ(e->nodes.size(), 2u);
    // Paths start at the top of the scene: "Root/Child" is the child, "Other" a root node.
    EXPECT_EQ(e->nodes[0].Get(), root->Find("Child"));
    EXPECT_EQ(e->nodes[1].Get(), world().FindNode("Other"));
    ASSERT_TRUE(e->data);
    EXPECT_EQ(e->data->Value()["coins"], 5);
    // The event calls Add(5) on the child's Probe, which raises pings from 0 to 5.
    e->onDone.Invoke();
    EXPECT_EQ(root->Find("Child")->GetComponent<Probe>()->pings, 5);
}

// An override's path starts at the instance: "" is the lamp itself and "Bulb" its child. Fields
// without an override keep the template's value.
TEST_F(SceneFiles, TemplateInstanceWithOverridesWiresItsOwnReferences) {
    ASSERT_TRUE(Load(R"({"nodes": [{"name": "Street", "children": [
       {"template": "Props/Lamp", "name": "Lamp1", "position": [5, 0, 0],
        "overrides": [{"path": "", "component": "Probe", "fields": {"speed": 3}},
                      {"path": "Bulb", "active": false}]}]}]})"));
    Node* lamp = world().FindNode("Street")->Find("Lamp1");
    ASSERT_NE(lamp, nullptr);
    auto* p = lamp->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(p->speed, 3.0f);
    // The reference written in the template must lead to this instance's own bulb.
    EXPECT_EQ(p->target.Get(), lamp->Find("Bulb"));
    EXPECT_FALSE(lamp->Find("Bulb")->ActiveSelf());
    EXPECT_EQ(lamp->Position(), Vec3(5, 0, 0));
}

// A missing resource does not stop the load, unlike a node reference that leads nowhere, which is
// refused as a fault.
TEST_F(SceneFiles, AMissingResourceIsNullWithAWarning) {
    ASSERT_TRUE(Load(R"({"nodes": [{"name": "R", "components": [{"type": "Everything", "fields": {"data": "Nope"}}]}]})"));
    EXPECT_FALSE(world().FindNode("R")->GetComponent<Everything>()->data);
    EXPECT_TRUE(log.Contains("Resource not found: Nope"));
}

// One faulty scene and the log line it must cause; the name also becomes part of the test's name.
struct FaultCase {
    const char* name;
    const char* text;
    const char* line;  // the one error line expected
};

// Each line gives the file, a pointer to the fault and the reason. Pointers count from 0, so
// /nodes/0/components/1/type is the type of the first node's second component. Text that does not
// parse has no place to point at and gets "/". Order of checks matters for layers: 40 is a valid
// integer and fails the 0 to 31 rule, while 1e300 already fails as an integer.
const FaultCase kFaults[] = {
    {"NotJson", R"({"nodes": [ )", "scenes/Test.json: /: the file is not valid JSON"},
    {"NoNodes", R"({"things": []})", "scenes/Test.json: /nodes: expected an array of nodes"},
    {"UnknownType", R"({"nodes": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Nope"}]}]})",
     "scenes/Test.json: /nodes/0/components/1/type: unknown type 'Nope'"},
    {"UnknownField", R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "fields": {"sped": 1}}]}]})",
     "scenes/Test.json: /nodes/0/components/0/fields/sped: unknown field 'sped' of Probe"},
    {"WrongKind", R"({"nodes": [{"name": "A", "children": [{"name": "B",
        "components": [{"type": "Everything", "fields": {"v3": [1, 2]}}]}]}]})",
     "scenes/Test.json: /nodes/0/children/0/components/0/fields/v3: expected an array of 3 numbers"},
    {"DanglingReference", R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "fields": {"target": "A/Gone"}}]}]})",
     "scenes/Test.json: /nodes/0/components/0/fields/target: reference 'A/Gone' resolves to nothing"},
    {"UnknownEnumName", R"({"nodes": [{"name": "A", "components": [{"type": "Everything", "fields": {"mood": "Sad"}}]}]})",
     "scenes/Test.json: /nodes/0/components/0/fields/mood: unknown Mood value 'Sad'"},
    {"UnknownTemplate", R"({"nodes": [{"name": "A"}, {"template": "Props/Missing"}]})",
     "scenes/Test.json: /nodes/1/template: unknown template 'Props/Missing'"},
    {"BadLayer", R"({"nodes": [{"name": "A", "layer": 40}]})", "scenes/Test.json: /nodes/0/layer: layer must be 0 to 31"},
    {"EventToUnknownMethod", R"({"nodes": [{"name": "A", "components": [{"type": "Probe",
        "fields": {"onPing": [{"target": "A", "component": "Probe", "method": "Pong"}]}}]}]})",
     "scenes/Test.json: /nodes/0/components/0/fields/onPing/0/method: 'Probe' has no method 'Pong'"},
    {"WrongKindInAList", R"({"nodes": [{"name": "A", "components": [{"type": "Everything", "fields": {"list": [1, "two"]}}]}]})",
     "scenes/Test.json: /nodes/0/components/0/fields/list/1: expected an integer"},
    // Numbers out of range are refused before anything converts them.
    {"NumberBeyondADouble", R"({"nodes": [{"name": "A", "components": [{"type": "Everything", "fields": {"ratio": 1e999}}]}]})",
     "scenes/Test.json: /: the file is not valid JSON"},
    {"IntegerBeyondInt32", R"({"nodes": [{"name": "A", "components": [{"type": "Everything", "fields": {"count": 5000000000}}]}]})",
     "scenes/Test.json: /nodes/0/components/0/fields/count: expected an integer from -2147483648 to 2147483647"},
    {"IntegerAsHugeFloat", R"({"nodes": [{"name": "A", "components": [{"type": "Everything", "fields": {"list": [1, -1e300]}}]}]})",
     "scenes/Test.json: /nodes/0/components/0/fields/list/1: expected an integer from -2147483648 to 2147483647"},
    {"LayerAsHugeFloat", R"({"nodes": [{"name": "A", "layer": 1e300}]})",
     "scenes/Test.json: /nodes/0/layer: expected an integer from -2147483648 to 2147483647"},
    {"FloatBeyondAFloat", R"({"nodes": [{"name": "A", "components": [{"type": "Everything", "fields": {"ratio": 1e39}}]}]})",
     "scenes/Test.json: /nodes/0/components/0/fields/ratio: expected a number from -3.40282e+38 to 3.40282e+38"},
    {"PositionBeyondAFloat", R"({"nodes": [{"name": "A", "position": [0, -1e39, 0]}]})",
     "scenes/Test.json: /nodes/0/position: expected a number from -3.40282e+38 to 3.40282e+38"},
    {"MaskBeyond32Bits", R"({"nodes": [{"name": "A", "components": [{"type": "Everything", "fields": {"mask": 8589934592}}]}]})",
     "scenes/Test.json: /nodes/0/components/0/fields/mask: expected a 32-bit layer mask"},
    {"EnumBeyondInt32", R"({"nodes": [{"name": "A", "components": [{"type": "Everything", "fields": {"mood": 5000000000}}]}]})",
     "scenes/Test.json: /nodes/0/components/0/fields/mood: expected an integer from -2147483648 to 2147483647"},
    {"EventArgumentBeyondInt32", R"({"nodes": [{"name": "A", "components": [{"type": "Probe",
        "fields": {"onPing": [{"target": "A", "component": "Probe", "method": "Add", "argument": 5000000000}]}}]}]})",
     "scenes/Test.json: /nodes/0/components/0/fields/onPing/0/argument: argument of the wrong kind for 'Add'"},
    // Keys of the wrong kind in an override are faults of the file, not exceptions.
    {"OverrideIndexNotANumber", R"({"nodes": [{"template": "Props/Lamp",
        "overrides": [{"path": "", "component": "Probe", "index": "first", "fields": {"speed": 3}}]}]})",
     "scenes/Test.json: /nodes/0/overrides/0/index: expected a component index from 0"},
    {"OverrideIndexHuge", R"({"nodes": [{"template": "Props/Lamp",
        "overrides": [{"path": "", "component": "Probe", "index": 1e300, "fields": {"speed": 3}}]}]})",
     "scenes/Test.json: /nodes/0/overrides/0/index: expected a component index from 0"},
    {"OverridePathNotAString", R"({"nodes": [{"template": "Props/Lamp", "overrides": [{"path": 7, "active": false}]}]})",
     "scenes/Test.json: /nodes/0/overrides/0/path: expected a node path"},
};

// SceneFiles already brings in the GoogleTest base class, so the parameter comes from the bare
// interface; TestWithParam would add that base a second time.
class SceneFileFaults : public SceneFiles, public ::testing::WithParamInterface<FaultCase> {};

// Loads each row from a real file into a scene that already holds a node, then checks the log, the
// scene and the journal.
TEST_P(SceneFileFaults, LogOneLineAndLeaveNothingBehind) {
    const FaultCase& c = GetParam();
    const std::string path = dataDir + "/Test.json";
    std::ofstream(path) << c.text;
    // Shows that a refused load neither clears the scene nor adds to it.
    MakeNode("Existing");
    // The journal is shared by all tests in the program, so hooks noted earlier have to go first.
    Journal().clear();
    EXPECT_FALSE(SceneFile::LoadFile(path, world().ActiveScene()));
    auto errors = log.Count(LogLevel::Error);
    EXPECT_EQ(errors, 1);
    std::string expected = c.line;
    // The table uses a fixed label, but LoadFile reports the path it was given, so the label at
    // the front is swapped for that path.
    expected.replace(0, std::string("scenes/Test.json").size(), path);
    EXPECT_TRUE(log.Contains(expected)) << "log: " << (log.Entries().empty() ? "" : log.Entries().back().text);
    ASSERT_EQ(world().ActiveScene()->RootCount(), 1);
    EXPECT_EQ(world().ActiveScene()->Roots()[0]->GetName(), "Existing");
    EXPECT_TRUE(Journal().empty());  // no hook ran on anything half-built
    // A frame gives anything half-built and still waiting a chance to appear before the behaviours
    // are counted.
    Frame();
    EXPECT_EQ(world().BehaviourCount(), 0);
}

// Names the tests after their rows. GoogleTest wants these names unique and made of letters,
// digits and underscores, which new rows must keep to.
INSTANTIATE_TEST_SUITE_P(Table, SceneFileFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// `levels` nodes, each the only child of the one before.
std::string NestedNodes(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
    // The empty object is a node too, one more than the named ones: 2 levels give two named nodes
    // around an unnamed third, and 99 levels a chain of 100.
    text += "{}";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

// Goes after "/nodes/0": 0 gives the root node itself, 2 gives "/children/0/children/0", its
// grandchild.
std::string ChildrenPointer(int levels) {
    std::string p;
    for (int i = 0; i < levels; ++i) p += "/children/0";
    return p;
}

// A file nested 20,000 deep is refused as text, with the pointer to where it
// went too deep; nothing recurses that far.
TEST_F(SceneFiles, AFileNestedTwentyThousandDeepIsOneErrorLine) {
    const std::string path = dataDir + "/Deep.json";
    std::ofstream(path) << R"({"nodes": [)" + NestedNodes(20000) + "]}";
    MakeNode("Existing");
    EXPECT_FALSE(SceneFile::LoadFile(path, world().ActiveScene()));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The root object is level 1, the node list 2, then two levels per node:
    // node k sits at level 3 + 2k, and node 255 is the first past 512.
    const std::string where = "/nodes/0" + ChildrenPointer(255);
    // Node 254 sits at level 511 and its child list at 512, which is still allowed; node 255 would
    // be level 513.
    EXPECT_TRUE(log.Contains(path + ": " + where + ": nested deeper than 512 levels"))
        << (log.Entries().empty() ? "" : log.Entries().back().text.substr(0, 200));
    ASSERT_EQ(world().ActiveScene()->RootCount(), 1);
}

// Nodes nested past the builder's limit, handed over as a document: the
// builder stops there and names the node.
TEST_F(SceneFiles, NodesNestedPastTheLimitAreRefusedAtTheFirstTooDeep) {
    // The deepest of these 151 nodes is at level 303, well below the 512 allowed for text, so it
    // is the node limit that has to stop this one.
    const Json doc = Json::parse(R"({"nodes": [)" + NestedNodes(150) + "]}");
    EXPECT_FALSE(SceneFile::Load(doc, "scenes/Deep.json", world().ActiveScene()));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Counted from 0, node 100 is the 101st in the chain and the first past the limit.
    EXPECT_TRUE(log.Contains("scenes/Deep.json: /nodes/0" + ChildrenPointer(100) + ": nodes nest deeper than 100 levels"));
    // The hundred nodes above the fault must not stay behind either.
    EXPECT_EQ(world().ActiveScene()->RootCount(), 0);
    // 100 levels still build.
    EXPECT_TRUE(SceneFile::Load(Json::parse(R"({"nodes": [)" + NestedNodes(99) + "]}"), "scenes/Deep.json",
                                world().ActiveScene()));
}

}  // namespace
}  // namespace orrin::test

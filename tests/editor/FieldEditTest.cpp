/*
 * Checks how component fields are read and written as JSON through the type registry. The fixture
 * registers a probe component and hangs it in a small tree; the tests send values with WriteField,
 * then compare both what ReadField returns and what the members hold. The tree's root goes along
 * with each call because a node reference is written as a name and has to be resolved to a node.
 * The last test covers the step before that, where a widget's value is put into the form the file
 * already uses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/TypeRegistry.h"
#include "Render/Material.h"
#include "Scene/SceneFile.h"
#include "editor/FieldEdit.h"
#include "support/GameFixture.h"

namespace {

using namespace orrin;

// Dark is the second name but has the value 3, so taking a name's position for its value would
// give 1 and be noticed.
enum class ProbeShade { Light = 0, Dark = 3 };

// One field of every kind the inspector edits.
class EditorProbe : public Behaviour {
public:
    bool flag = false;
    int32_t count = 0;
    float amount = 0;
    std::string label;
    Vec2 v2{0.0f};
    Vec3 v3{0.0f};
    Vec4 v4{0.0f};
    Quat turn{1, 0, 0, 0};
    Color tint{1, 1, 1, 1};
    LayerMask layers;
    Curve curve;
    ProbeShade shade = ProbeShade::Light;
    Ref<Node> target;
    std::shared_ptr<Material> material;
    std::vector<int32_t> list;

    // A member becomes a field only by being listed here. The round-trip test compares its row
    // count with this list, so a field added here needs a row there.
    static void Describe(TypeBuilder<EditorProbe>& b) {
        b.Field("flag", &EditorProbe::flag)
            .Field("count", &EditorProbe::count)
            .Field("amount", &EditorProbe::amount)
            .Field("label", &EditorProbe::label)
            .Field("v2", &EditorProbe::v2)
            .Field("v3", &EditorProbe::v3)
            .Field("v4", &EditorProbe::v4)
            .Field("turn", &EditorProbe::turn)
            .Field("tint", &EditorProbe::tint)
            .Field("layers", &EditorProbe::layers)
            .Field("curve", &EditorProbe::curve)
            .Field("shade", &EditorProbe::shade)
            .Field("target", &EditorProbe::target)
            .Field("material", &EditorProbe::material)
            .Field("list", &EditorProbe::list);
    }
    const char* TypeName() const override { return "EditorProbe"; }
};

class FieldEditTest : public test::GameTest {
public:
    // gtest constructs the fixture anew for each test, so both registrations run repeatedly under
    // the same names. Find comes after Register, since it looks up the type registered here.
    FieldEditTest() {
        TypeRegistry::Global().RegisterEnum<ProbeShade>("ProbeShade", {{"Light", 0}, {"Dark", 3}});
        TypeRegistry::Global().Register<EditorProbe>("EditorProbe");
        root = MakeNode("Yard");
        MakeNode("Shed", root);
        probe = MakeNode("Probe", root)->AddComponent<EditorProbe>();
        type = TypeRegistry::Global().Find("EditorProbe");
    }
    // The name must be one that Describe lists, as a reference cannot stand for a field that was
    // not found.
    const FieldInfo& Field(const std::string& name) {
        const FieldInfo* f = type->FindField(name);
        EXPECT_NE(f, nullptr) << name;
        return *f;
    }
    Node* root = nullptr;
    EditorProbe* probe = nullptr;
    const TypeInfo* type = nullptr;
};

struct Row {
    const char* field;
    FieldKind kind;
    const char* value;  // as the inspector sends it, in the form the field writes
};

// Each kind is told apart for the inspector's widget, and a value sent
// through the registry reads back as it was sent.
TEST_F(FieldEditTest, EveryFieldKindRoundTripsThroughTheRegistry) {
    // The fractions are exact in binary, so a float holds them without rounding and the comparison
    // can be strict. The label carries escaped quotes and a non-ASCII character through the same
    // path.
    const Row rows[] = {
        {"flag", FieldKind::Bool, "true"},
        {"count", FieldKind::Integer, "-7"},
        {"amount", FieldKind::Real, "2.5"},
        {"label", FieldKind::Text, "\"Hose \\\"A\\\" 水\""},
        {"v2", FieldKind::Vector2, "[1.5, -2.0]"},
        {"v3", FieldKind::Vector3, "[0.25, 4.0, -8.0]"},
        {"v4", FieldKind::Vector4, "[1.0, 2.0, 3.0, 4.0]"},
        {"turn", FieldKind::Rotation, "[0.0, 1.0, 0.0, 0.0]"},
        {"tint", FieldKind::Colour, "[0.5, 0.25, 1.0, 0.75]"},
        {"layers", FieldKind::Layers, "1536"},
        {"curve", FieldKind::Keys, "[[0.0, 1.0, 0.0, 0.5], [2.0, 3.0, 0.5, 0.0]]"},
        {"shade", FieldKind::Enumeration, "\"Dark\""},
        {"target", FieldKind::Reference, "\"Shed\""},
        {"material", FieldKind::Resource, "\"Paths/Materials/Painted\""},
        {"list", FieldKind::List, "[3, 1, 2]"},
    };
    ASSERT_EQ(std::size(rows), type->fields.size()) << "a field of the probe has no row";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        const FieldInfo& f = Field(r.field);
        EXPECT_EQ(f.kind, r.kind);
        const Json sent = Json::parse(r.value);
        // If the field already held the sent value, a write that did nothing would pass the read
        // below. For example, count starts at 0 and is sent -7.
        ASSERT_NE(editor::ReadField(*probe, f, root), sent) << "the row must change the field";
        std::string error;
        ASSERT_TRUE(editor::WriteField(*probe, f, sent, root, error)) << error;
        EXPECT_EQ(editor::ReadField(*probe, f, root), sent);
    }
    // And the values are in the component itself, not only in what it writes.
    EXPECT_EQ(probe->count, -7);
    EXPECT_EQ(probe->shade, ProbeShade::Dark);
    EXPECT_EQ(probe->target.Get(), root->Find("Shed"));
    // 1536 is 512 + 1024, which are bits 9 and 10.
    EXPECT_EQ(probe->layers.value, (1 << 9) | (1 << 10));
    ASSERT_EQ(probe->curve.Length(), 2);
    // The second key sent is [2.0, 3.0, 0.5, 0.0]: time 2, value 3.
    EXPECT_FLOAT_EQ(probe->curve.Evaluate(2), 3.0f);
    ASSERT_NE(probe->material, nullptr);
}

// A value the field refuses leaves the component as it was and says why.
TEST_F(FieldEditTest, ARefusedValueChangesNothing) {
    // These four fields get values other than their defaults, so a refusal that reset a field
    // would show too.
    probe->count = 4;
    probe->target.Reset(root->Find("Shed"));
    probe->shade = ProbeShade::Dark;
    probe->list = {5, 6};
    struct Bad {
        const char* field;
        const char* value;
    };
    // The reasons differ: text for a number, 3000000000 above the int32 maximum of 2147483647, a
    // node name not in the tree, an unknown enumerator, two numbers where three are needed, and a
    // number for a bool.
    const Bad bad[] = {
        {"count", "\"four\""}, {"count", "3000000000"}, {"target", "\"Barn\""}, {"shade", "\"Purple\""},
        {"v3", "[1, 2]"},      {"flag", "1"},           {"list", "[1, \"x\"]"},  // refused after its first
                                                                                 // element was read
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(std::string(b.field) + " = " + b.value);
        // Declared inside the loop so that a message left by an earlier row cannot satisfy the
        // check for this one.
        std::string error;
        EXPECT_FALSE(editor::WriteField(*probe, Field(b.field), Json::parse(b.value), root, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(probe->count, 4);
    EXPECT_EQ(probe->target.Get(), root->Find("Shed"));
    EXPECT_EQ(probe->shade, ProbeShade::Dark);
    // The two numbers that were sent must not have reached x and y.
    EXPECT_EQ(probe->v3, Vec3(0.0f));
    EXPECT_FALSE(probe->flag);
    // A list filled in place would hold 1 here, so elements have to be read completely before the
    // field is replaced.
    EXPECT_EQ(probe->list, (std::vector<int32_t>{5, 6}));
}

// What the widgets send keeps the form the file had.
TEST_F(FieldEditTest, WidgetValuesKeepTheFilesForm) {
    const Color c{1.0f, 0.5f, 0.0f, 1.0f};
    const Json hex6 = "#102030";
    const Json hex8 = "#10203040";
    const Json three = Json::parse("[0.1, 0.2, 0.3]");
    // 0.5 * 255 is 127.5, which rounds up to 128, or 80 in hex. Six digits have no room for alpha,
    // so it is dropped; the eight-digit form below keeps it as FF.
    EXPECT_EQ(editor::ColourValue(c, &hex6), "#FF8000");
    EXPECT_EQ(editor::ColourValue(c, &hex8), "#FF8000FF");
    EXPECT_EQ(editor::ColourValue(c, &three), Json::parse("[1.0, 0.5, 0.0]"));
    // With no earlier value to follow, all four components are written.
    EXPECT_EQ(editor::ColourValue(c, nullptr), Json::parse("[1.0, 0.5, 0.0, 1.0]"));

    const Json list = Json::parse("[9, 10]");
    const Json mask = 1536;
    // A list names layers by index, while a mask holds them as bits: setting layer 0 in 1536 gives
    // 1537.
    EXPECT_EQ(editor::LayersValue(&list, 11, true), Json::parse("[9, 10, 11]"));
    EXPECT_EQ(editor::LayersValue(&list, 9, false), Json::parse("[10]"));
    EXPECT_EQ(editor::LayersValue(&mask, 0, true), 1537);
    EXPECT_EQ(editor::LayerBits(list), 1536);

    // The rotation widget's Euler degrees read back as the same turn.
    const Json euler = editor::RotationValue(Vec3(0, 90, 0), nullptr);
    std::string error;
    ASSERT_TRUE(editor::WriteField(*probe, Field("turn"), euler, root, error)) << error;
    // The field stores a quaternion, so the degrees pass through float trigonometry both ways and
    // need a tolerance.
    const Vec3 back = Math::EulerAngles(probe->turn);
    EXPECT_NEAR(back.y, 90.0f, 1e-3f);
    EXPECT_NEAR(back.x, 0.0f, 1e-3f);
}

}  // namespace

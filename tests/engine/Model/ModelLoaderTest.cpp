/*
 * Checks the model loader by building a small glTF model in memory, writing it as .glb bytes and
 * reading those back. Good files are compared with the fixture's known values, x mirrored. Bad
 * files come from a table whose rows change either the model before it is written or the bytes
 * afterwards; each must give no asset and a one-line error holding a set phrase. The last test
 * goes through Resources with files on disk, where a bad file yields a placeholder instead of
 * null. Every test builds its own fixture, so no edit reaches another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Core/Application.h"
#include "GltfFixture.h"
#include "Model/ModelAsset.h"
#include "Render/Mesh.h"
#include "Scene/Resources.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// Callers pass an empty error, so text in it afterwards can only come from this read.
std::shared_ptr<ModelAsset> Read(const std::vector<uint8_t>& bytes, std::string& error) {
    return ModelAsset::FromBytes(bytes, "Test.glb", error);
}

TEST(ModelLoader, ReadsTheNodeTreeSkinsClipsAndParts) {
    GltfFixture f;
    std::string error;
    auto m = Read(f.Write(), error);
    ASSERT_TRUE(m) << error;
    const Rig& rig = m->rig;
    const int armature = rig.FindNode("Armature"), hips = rig.FindNode("Hips"), spine = rig.FindNode("Spine"),
              hat = rig.FindNode("Opt_Hat");
    ASSERT_GE(armature, 0);
    ASSERT_GE(hips, 0);
    ASSERT_GE(spine, 0);
    ASSERT_GE(hat, 0);
    EXPECT_EQ(rig.nodes[hips].parent, armature);
    EXPECT_EQ(rig.nodes[spine].parent, hips);
    EXPECT_EQ(rig.nodes[hat].parent, spine);
    // Parents come before their children, so one forward pass can build on finished parents. A
    // node without a parent holds -1, which also passes; node 0 must be such a node.
    for (size_t i = 0; i < rig.nodes.size(); ++i) EXPECT_LT(rig.nodes[i].parent, static_cast<int>(i));
    // The root is the topmost joint, not the Armature node above it.
    EXPECT_EQ(rig.root, hips);
    EXPECT_FLOAT_EQ(rig.nodes[hat].rest.position.y, 0.5f);

    ASSERT_EQ(m->skins.size(), 1u);
    EXPECT_EQ(m->skins[0].joints, (std::vector<int>{hips, spine}));
    // Column 3 of the matrix is its translation. The spine is bound at y 2, so its inverse moves
    // vertices down by 2, into the joint's own space.
    EXPECT_FLOAT_EQ(m->skins[0].inverseBind[1][3].y, -2.0f);

    ASSERT_EQ(rig.clips.size(), 2u);
    EXPECT_EQ(rig.FindClip("Idle"), 0);
    EXPECT_EQ(rig.FindClip("Run"), 1);
    EXPECT_FLOAT_EQ(rig.clips[1].duration, 1.0f);
    EXPECT_EQ(rig.clips[1].channels[1].interpolation, ClipInterpolation::Step);

    ASSERT_EQ(m->parts.size(), 2u);
    // The order of the two parts is not relied on: a negative skin index marks the rigid one.
    const ModelPart* skinned = m->parts[0].skin >= 0 ? &m->parts[0] : &m->parts[1];
    const ModelPart* rigid = skinned == &m->parts[0] ? &m->parts[1] : &m->parts[0];
    EXPECT_EQ(skinned->skin, 0);
    EXPECT_TRUE(skinned->mesh->IsSkinned());
    EXPECT_EQ(rigid->node, hat);
    EXPECT_FALSE(rigid->mesh->IsSkinned());
    // Weights are kept per vertex; the shared vertex is half on each joint.
    EXPECT_EQ(skinned->mesh->Joints()[2], glm::u8vec4(0, 1, 0, 0));
    EXPECT_FLOAT_EQ(skinned->mesh->Weights()[2].y, 0.5f);
    ASSERT_EQ(m->materials.size(), 2u);
    EXPECT_EQ(m->materials[0].name, "Coat");
    EXPECT_EQ(m->materials[0].material->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(skinned->material, 0);
}

// The file is right-handed, the engine left-handed: x is mirrored in every
// position, and rotations turn the other way about y and z, so a posed model
// is the mirror image of the file's.
TEST(ModelLoader, MirrorsXIntoTheEnginesSpace) {
    GltfFixture f;
    // The hips normally stand at x 0, where a mirror would not show. Moving them off both axes
    // proves that x changes sign and z does not.
    f.model.nodes[1].translation = {0.25, 1, 0.5};
    std::string error;
    auto m = Read(f.Write(), error);
    ASSERT_TRUE(m) << error;
    const NodePose& hips = m->rig.nodes[m->rig.FindNode("Hips")].rest;
    EXPECT_EQ(hips.position, Vec3(-0.25f, 1, 0.5f));
    const ModelPart& skinned = m->parts[0].skin >= 0 ? m->parts[0] : m->parts[1];
    EXPECT_EQ(skinned.mesh->Vertices()[2], Vec3(-1, 1, 0));
    // Idle ends turned 90 degrees about z: the file's +x goes to +y, so ours (mirrored) goes to -y.
    const AnimationClip& idle = m->rig.clips[0];
    // The sample holds x, y, z, w, while the Quat constructor takes w first.
    const Vec4 q = SampleChannel(idle.channels[0], 1.0f);
    const Vec3 turned = Quat(q.w, q.x, q.y, q.z) * Vec3(1, 0, 0);
    EXPECT_NEAR(turned.x, 0, 1e-5f);
    EXPECT_NEAR(turned.y, -1, 1e-5f);
    // The fixture's triangle faces -z in the file (anticlockwise seen from
    // there); mirroring x keeps that direction, so by the engine's own rule
    // for a face's normal (the one its meshes are lit and culled by) the
    // loaded triangle must face -z too, not show its back to the camera.
    const auto& ix = skinned.mesh->Indices();
    ASSERT_EQ(ix.size(), 3u);
    const auto& vs = skinned.mesh->Vertices();
    // Normals are worked out afresh on a copy, from positions and indices alone, so their sign
    // depends on the winding and not on normals stored in the file.
    Mesh copy;
    copy.SetVertices(std::vector<Vec3>(vs.begin(), vs.end()));
    copy.SetTriangles(std::vector<uint32_t>(ix.begin(), ix.end()));
    copy.RecalculateNormals();
    EXPECT_LT(copy.Normals()[0].z, 0) << "the triangle is walked the file's way round after the mirror";
}

// ---- bad files: one clear reason each, never a crash ----

struct BadCase {
    // Also becomes the test's name, so two rows must still differ once punctuation and spaces are
    // underscores.
    const char* name;
    // Each row fills in one of the two functions and leaves the other null, which the test skips.
    std::function<void(GltfFixture&)> edit;            // on the model before writing
    std::function<void(std::vector<uint8_t>&)> bytes;  // on the written file
    const char* reason;                                // a part of the error
};

// Cuts the binary chunk off a .glb, leaving its JSON asking for the buffer.
void DropBinaryChunk(std::vector<uint8_t>& b) {
    // A .glb starts with a 12-byte header, then the JSON chunk's length at offset 12 and its type,
    // 8 bytes together, then the JSON. With 1000 bytes of JSON the file is cut to 1020.
    uint32_t jsonLength;
    std::memcpy(&jsonLength, b.data() + 12, 4);
    const uint32_t total = 12 + 8 + jsonLength;
    b.resize(total);
    // The header's total length, at offset 8, is rewritten to match, so that the missing chunk is
    // the fault and not a wrong length.
    std::memcpy(b.data() + 8, &total, 4);
}

// Grows the fixture's skin to count joints by hanging new nodes under node 2. From 2 joints to 65
// it adds 63, Extra0 to Extra62; a skin already that large gains none.
void AddJoints(GltfFixture& f, int count) {
    tinygltf::Skin& skin = f.model.skins[0];
    std::vector<float> ibm;
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(skin.joints.size()) < count) {
            tinygltf::Node n;
            n.name = "Extra" + std::to_string(i);
            f.model.nodes.push_back(n);
            f.model.nodes[2].children.push_back(static_cast<int>(f.model.nodes.size()) - 1);
            skin.joints.push_back(static_cast<int>(f.model.nodes.size()) - 1);
        }
    }
    // The skin needs one matrix for each joint, old ones included. Supplying them all leaves the
    // joint count as the only thing to refuse.
    for (size_t i = 0; i < skin.joints.size(); ++i) {
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        ibm.insert(ibm.end(), m, m + 16);
    }
    skin.inverseBindMatrices = f.AddFloats(ibm, TINYGLTF_TYPE_MAT4);
}

// Returns a reference into the model, so what a row changes through it is what gets written.
tinygltf::Primitive& Skinned(GltfFixture& f) {
    return f.model.meshes[0].primitives[0];
}

const BadCase kBadCases[] = {
    {"too short to be a file", nullptr, [](auto& b) { b.resize(10); }, "truncated"},
    {"truncated half way", nullptr, [](auto& b) { b.resize(b.size() / 2); }, "glTF binary"},
    {"not a glTF file at all", nullptr, [](auto& b) { std::memcpy(b.data(), "PK\x03\x04", 4); },
     "glTF binary"},
    {"binary chunk missing", nullptr, DropBinaryChunk, "glTF binary"},
    {"buffer view on a missing buffer", [](GltfFixture& f) { f.model.bufferViews[0].buffer = 3; }, nullptr,
     "buffer 3 is missing"},
    {"buffer view past the buffer", [](GltfFixture& f) { f.model.bufferViews[0].byteLength = 1 << 20; },
     nullptr, "reaches past the end of buffer 0"},
    {"accessor past its view",
     [](GltfFixture& f) { f.model.accessors[Skinned(f).attributes["POSITION"]].count = 100; }, nullptr,
     "out of range"},
    {"accessor that does not exist", [](GltfFixture& f) { Skinned(f).attributes["NORMAL"] = 99; }, nullptr,
     "does not exist"},
    {"index past the vertices",
     [](GltfFixture& f) {
         // The accessor itself is well formed; only the value 7 is wrong, as three vertices allow
         // 0 to 2.
         const uint16_t idx[3] = {0, 1, 7};
         Skinned(f).indices =
             f.AddAccessor(idx, sizeof idx, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 3);
     },
     nullptr, "past its 3 vertices"},
    {"skin of 65 joints", [](GltfFixture& f) { AddJoints(f, 65); }, nullptr, "65 joints; at most 64"},
    {"more than four weights a vertex",
     [](GltfFixture& f) {
         // The second set reuses the first one's valid accessors, so its presence alone must be
         // refused.
         Skinned(f).attributes["JOINTS_1"] = Skinned(f).attributes["JOINTS_0"];
         Skinned(f).attributes["WEIGHTS_1"] = Skinned(f).attributes["WEIGHTS_0"];
     },
     nullptr, "more than four joint weights"},
    {"weight on a joint the skin lacks",
     [](GltfFixture& f) {
         // Four joint slots for each of three vertices: the 5 is the first slot of vertex 1, and
         // the skin has only joints 0 and 1.
         const uint8_t joints[12] = {0, 0, 0, 0, 5, 0, 0, 0, 0, 1, 0, 0};
         Skinned(f).attributes["JOINTS_0"] = f.AddAccessor(joints, sizeof joints, TINYGLTF_TYPE_VEC4,
                                                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, 3);
     },
     nullptr, "uses joint 5 of a skin with 2"},
    {"node tree with a cycle", [](GltfFixture& f) { f.model.nodes[2].children.push_back(1); }, nullptr,
     "reached twice"},
    {"clip keys going backwards",
     [](GltfFixture& f) {
         f.model.animations[0].samplers[0].input = f.AddFloats({1, 0}, TINYGLTF_TYPE_SCALAR);
     },
     nullptr, "go backwards"},
    {"clip with fewer values than keys",
     [](GltfFixture& f) {
         // Four floats make a single rotation, too few for the sampler's keys.
         f.model.animations[0].samplers[0].output = f.AddFloats({0, 0, 0, 1}, TINYGLTF_TYPE_VEC4);
     },
     nullptr, "fewer values"},
};

// GoogleTest finds this by argument lookup, so it must stay in BadCase's namespace; a failure then
// prints the name instead of raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadModelFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadModelFile, IsRefusedWithItsReason) {
    const BadCase& c = GetParam();
    GltfFixture f;
    if (c.edit) c.edit(f);
    std::vector<uint8_t> bytes = f.Write();
    if (c.bytes) c.bytes(bytes);
    std::string error;
    auto m = Read(bytes, error);
    EXPECT_FALSE(m) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    // The reason must fit on one line because it ends up as a single log entry.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Table, BadModelFile, ::testing::ValuesIn(kBadCases), [](const auto& info) {
    std::string n = info.param.name;
    // Test names may hold only letters, digits and underscores: "skin of 65 joints" becomes
    // "skin_of_65_joints". The cast matters because isalnum is undefined for negative values.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// Every prefix of a good file is refused or read, never read past.
TEST(ModelLoader, EveryPrefixOfAGoodFileIsSafe) {
    GltfFixture f;
    const std::vector<uint8_t> whole = f.Write();
    // Starts with an empty file, then cuts inside the header at 7. A step of 7 shares no factor
    // with the format's 4-byte alignment, so cuts land at every offset within a word.
    for (size_t n = 0; n < whole.size(); n += 7) {
        std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(n));
        std::string error;
        auto m = Read(part, error);
        EXPECT_TRUE(m || !error.empty()) << n;
    }
}

class ModelResource : public HeadlessTest {};

TEST_F(ModelResource, ABrokenFileLogsOneLineNamingItAndDrawsAPlaceholder) {
    std::filesystem::create_directories(tempDir.Path() + "/Models");
    GltfFixture f;
    std::vector<uint8_t> bytes = f.Write();
    // The header still states the full length, so the file is 40 bytes short of what it claims.
    bytes.resize(bytes.size() - 40);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before anything loads it.
    std::ofstream(tempDir.Path() + "/Models/Broken.glb", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::vector<uint8_t> good = f.Write();
    std::ofstream(tempDir.Path() + "/Models/Good.glb", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
    Application::SetDataPath(tempDir.Path());
    // The cache outlives a single test; clearing it makes the loads below read from the new data
    // path.
    Resources::ClearCache();

    auto broken = Resources::Load<ModelAsset>("Models/Broken");
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->placeholder);
    EXPECT_EQ(broken->parts.size(), 1u) << "a stand-in is drawn where the model would be";
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("Models/Broken.glb: "));
    // Cached: asking again reads nothing and says nothing.
    EXPECT_EQ(Resources::Load<ModelAsset>("Models/Broken"), broken);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    auto model = Resources::Load<ModelAsset>("Models/Good");
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->IsEmpty());
    EXPECT_FALSE(model->placeholder);
    EXPECT_EQ(Resources::Load<ModelAsset>("Models/Good"), model);
    // Still the broken file's one error: loading the good model added none.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    Resources::ClearCache();
}

}  // namespace
}  // namespace orrin::test

/*
 * Builds a small glTF model in memory and writes it out as GLB bytes, so tests need no model file.
 * The constructor makes a node tree, a triangle skinned to two joints, a rigid hat and two clips.
 * Their numbers all go through AddAccessor, which appends to one shared byte array and returns the
 * index that meshes, skin and samplers refer to. Write wraps that array in the model's single
 * buffer and serializes the whole.
 */
#include "GltfFixture.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace orrin::test {

namespace {
// Numbers per element of an accessor type; types not listed count as one.
int Components(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
    }
    return 1;
}
}  // namespace

// Pads the array to a multiple of 4 before appending, so that floats and shorts start aligned:
// after the 6 bytes of indices, two zeros go in. The view's offset is taken after the padding and
// its length leaves the padding out.
int GltfFixture::AddAccessor(const void* data, size_t bytes, int type, int componentType, size_t count) {
    while (bin.size() % 4) bin.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = bin.size();
    view.byteLength = bytes;
    const auto* p = static_cast<const uint8_t*>(data);
    bin.insert(bin.end(), p, p + bytes);
    model.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
    a.byteOffset = 0;
    a.type = type;
    a.componentType = componentType;
    a.count = count;
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size()) - 1;
}

// The length of v must be a multiple of the type's components, as the count is a whole division: 9
// floats of VEC3 make 3 elements.
int GltfFixture::AddFloats(const std::vector<float>& v, int type) {
    return AddAccessor(v.data(), v.size() * sizeof(float), type, TINYGLTF_COMPONENT_TYPE_FLOAT,
                       v.size() / static_cast<size_t>(Components(type)));
}

GltfFixture::GltfFixture() {
    model.asset.version = "2.0";
    // Returns an index, not a reference, because a later push_back may move the nodes.
    auto node = [&](const char* name, std::vector<double> t) {
        tinygltf::Node n;
        n.name = name;
        n.translation = std::move(t);
        model.nodes.push_back(n);
        return static_cast<int>(model.nodes.size()) - 1;
    };
    const int armature = node("Armature", {});
    const int hips = node("Hips", {0, 1, 0});
    const int spine = node("Spine", {0, 1, 0});
    const int body = node("Body", {});
    // Offsets add up along the tree: hips at y = 1, spine at 2, hat at 2.5.
    const int hat = node("Opt_Hat", {0, 0.5, 0});
    model.nodes[armature].children = {hips, body};
    model.nodes[hips].children = {spine};
    model.nodes[spine].children = {hat};
    tinygltf::Scene scene;
    scene.nodes = {armature};
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    tinygltf::Material coat;
    coat.name = "Coat";
    coat.pbrMetallicRoughness.baseColorFactor = {1, 0, 0, 1};
    tinygltf::Material hatMat;
    hatMat.name = "Hat";
    model.materials = {coat, hatMat};

    // The skinned triangle, in bind pose (model space).
    tinygltf::Primitive skinned;
    skinned.mode = TINYGLTF_MODE_TRIANGLES;
    skinned.material = 0;
    skinned.attributes["POSITION"] = AddFloats({0, 1, 0, 0, 3, 0, 1, 1, 0}, TINYGLTF_TYPE_VEC3);
    // Four joint slots per vertex, each an index into the skin's joint list and not a node index:
    // 0 is the hips, 1 the spine. The weights below give the first vertex to the hips, the second
    // to the spine, and split the third evenly.
    const uint8_t joints[12] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0};
    skinned.attributes["JOINTS_0"] =
        AddAccessor(joints, sizeof joints, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, 3);
    skinned.attributes["WEIGHTS_0"] =
        AddFloats({1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0}, TINYGLTF_TYPE_VEC4);
    const uint16_t idx[3] = {0, 1, 2};
    skinned.indices =
        AddAccessor(idx, sizeof idx, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 3);
    tinygltf::Mesh bodyMesh;
    bodyMesh.name = "BodyMesh";
    bodyMesh.primitives = {skinned};
    model.meshes.push_back(bodyMesh);

    tinygltf::Primitive rigid;
    rigid.material = 1;
    // No indices are set, so the three vertices are used in order.
    rigid.attributes["POSITION"] = AddFloats({0, 0, 0, 0.1f, 0, 0, 0, 0.1f, 0}, TINYGLTF_TYPE_VEC3);
    tinygltf::Mesh hatMesh;
    hatMesh.name = "HatMesh";
    hatMesh.primitives = {rigid};
    model.meshes.push_back(hatMesh);
    model.nodes[body].mesh = 0;
    model.nodes[body].skin = 0;
    model.nodes[hat].mesh = 1;

    tinygltf::Skin skin;
    skin.name = "Rig";
    // This order gives the joint numbers used by the vertices, and the inverse bind matrices must
    // follow it.
    skin.joints = {hips, spine};
    // Inverse of each joint's bind matrix: translations by -1 and -2 in y.
    std::vector<float> ibm;
    for (float y : {-1.0f, -2.0f}) {
        // glTF matrices are stored by column, so the y translation is the second number of the
        // last group of four.
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, y, 0, 1};
        ibm.insert(ibm.end(), m, m + 16);
    }
    skin.inverseBindMatrices = AddFloats(ibm, TINYGLTF_TYPE_MAT4);
    model.skins.push_back(skin);

    // Sine and cosine of 45 degrees: the quaternion (0, 0, h, h), in x, y, z, w order, is a
    // quarter turn about z.
    const float h = std::sqrt(0.5f);
    // Adds a sampler and a channel pointing at it. The values must hold one element per key time,
    // so two rotation keys take eight floats. The sampler index counts within this animation, not
    // the model.
    auto channel = [&](tinygltf::Animation& a, int target, const char* path, const char* interp,
                       const std::vector<float>& times, const std::vector<float>& values, int type) {
        tinygltf::AnimationSampler s;
        s.input = AddFloats(times, TINYGLTF_TYPE_SCALAR);
        s.output = AddFloats(values, type);
        s.interpolation = interp;
        a.samplers.push_back(s);
        tinygltf::AnimationChannel c;
        c.sampler = static_cast<int>(a.samplers.size()) - 1;
        c.target_node = target;
        c.target_path = path;
        a.channels.push_back(c);
    };
    tinygltf::Animation idle;
    idle.name = "Idle";
    // The spine turns from rest to 90 degrees over a second and passes 45 halfway.
    channel(idle, spine, "rotation", "LINEAR", {0, 1}, {0, 0, 0, 1, 0, 0, h, h}, TINYGLTF_TYPE_VEC4);
    tinygltf::Animation run;
    run.name = "Run";
    // The hips bob in y while moving on in z: at 0.25 seconds they are at (0, 1.25, 0.5). These
    // keys run to 1 second and so set the clip's length, as the spine's last key is at 0.5.
    channel(run, hips, "translation", "LINEAR", {0, 0.5f, 1}, {0, 1, 0, 0, 1.5f, 1, 0, 1, 2},
            TINYGLTF_TYPE_VEC3);
    // STEP holds a key until the next, so the spine stays at rest and jumps to 90 degrees at 0.5
    // seconds.
    channel(run, spine, "rotation", "STEP", {0, 0.5f}, {0, 0, 0, 1, 0, 0, h, h}, TINYGLTF_TYPE_VEC4);
    model.animations = {idle, run};
}

std::vector<uint8_t> GltfFixture::Write() {
    // Cleared so that a repeated call does not add a second buffer. The padding goes into the
    // copy, and bin itself stays as it was.
    model.buffers.clear();
    tinygltf::Buffer buffer;
    buffer.data = bin;
    while (buffer.data.size() % 4) buffer.data.push_back(0);
    model.buffers.push_back(buffer);
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    // The flags turn pretty printing off and the binary GLB form on.
    writer.WriteGltfSceneToStream(&model, out, false, true);
    const std::string s = out.str();
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace orrin::test

/*
 * Turns a binary glTF file into a ModelAsset with a rig, materials, skins, meshes, clips and
 * bounds. FromBytes lets tinygltf parse the bytes with outside files refused, then Builder copies
 * the result across, mirroring x as it goes. A broken reference or range throws a Fault, which
 * FromBytes turns into an error text and a null result. LoadResource logs that text and hands back
 * a placeholder capsule, while a resource that is not found gives null.
 */
#include "Model/ModelAsset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <tiny_gltf.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "Core/Log.h"
#include "Render/Bitmap.h"
#include "Render/Primitives.h"
#include "Render/Texture.h"
#include "Scene/Resources.h"

namespace orrin {

namespace {

namespace tg = tinygltf;

// Outside input: every count has a ceiling, every reference is checked.
constexpr size_t kMaxElements = size_t{1} << 22;
// Checked against the file's whole node list, so nodes outside the chosen scene count too.
constexpr size_t kMaxNodes = 4096;

// Carries one message from any depth of Builder up to FromBytes. It does not derive from
// std::exception, so it has to be caught by its own type.
struct Fault {
    std::string what;
};

[[noreturn]] void Fail(std::string what) {
    throw Fault{std::move(what)};
}

// Labels a file item for messages, as in "node 3 ('Hips')"; the bracket is left out when the item
// has no name.
std::string Named(const char* kind, int index, const std::string& name) {
    std::string s = std::string(kind) + " " + std::to_string(index);
    if (!name.empty()) s += " ('" + name + "')";
    return s;
}

// Numbers per element. The 0 is not met by Access, whose callers ask for listed types only; a new
// type asked for there must be added here as well.
int ComponentCount(int type) {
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
        default:
            return 0;
    }
}

// Bytes per number; Access takes 0 as a reason to refuse the accessor.
int ComponentSize(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// An accessor whose every element lies inside its buffer view and buffer.
struct View {
    // Points into the parsed model's buffer and owns nothing, so a View must not outlive that
    // model.
    const uint8_t* data = nullptr;
    size_t count = 0;
    // Bytes from the start of one element to the start of the next. It is larger than the element
    // when attributes are interleaved: positions and normals side by side, as floats, give 24 for
    // a 12-byte element.
    size_t stride = 0;
    int components = 0;
    int componentType = 0;
    bool normalized = false;

    // Reads one number of one element. Neither index is checked here: callers keep i below count
    // and c below components. With floats at stride 12, element 2, component 1 starts at byte 2 *
    // 12 + 4 = 28. A double holds each supported type exactly, 32-bit indices included.
    double Get(size_t i, int c) const {
        const uint8_t* p =
            data + i * stride + static_cast<size_t>(c) * static_cast<size_t>(ComponentSize(componentType));
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied out rather than read through a float pointer, because the address need
                // not be aligned for a float.
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return normalized ? *p / 255.0 : *p;
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const auto v = static_cast<int8_t>(*p);
                // The signed range has one extra negative step: -128 / 127 is about -1.008, so it
                // is clamped to -1.
                return normalized ? std::max(v / 127.0, -1.0) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                return normalized ? v / 65535.0 : v;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t v;
                std::memcpy(&v, p, 2);
                return normalized ? std::max(v / 32767.0, -1.0) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
        }
        return 0;
    }
    // For values that end up in geometry or poses. One NaN or infinity fails the whole model here
    // instead of spreading through transforms and bounds.
    float Float(size_t i, int c) const {
        const double v = Get(i, c);
        if (!std::isfinite(v)) Fail("a value that is not a finite number");
        return static_cast<float>(v);
    }
};

// The gate between file offsets and memory: it resolves accessor, buffer view and buffer in turn
// and checks that the last element still ends inside the view. After it returns, reads below count
// need no further range check. `types` lists the element shapes the caller can handle, and `what`
// opens the failure message.
View Access(const tg::Model& m, int index, std::initializer_list<int> types, const std::string& what) {
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size())
        Fail(what + " names accessor " + std::to_string(index) + ", which does not exist");
    const tg::Accessor& a = m.accessors[static_cast<size_t>(index)];
    const std::string name = what + " (accessor " + std::to_string(index) + ")";
    if (a.sparse.isSparse) Fail(name + " is sparse, which models do not use");
    if (std::find(types.begin(), types.end(), a.type) == types.end())
        Fail(name + " has the wrong element type");
    const int csize = ComponentSize(a.componentType);
    if (csize == 0) Fail(name + " has an unknown component type");
    // An empty accessor has to be refused: count - 1 below would wrap around, and Clips takes the
    // first and last key without asking whether there is one.
    if (a.count == 0 || a.count > kMaxElements) Fail(name + " has " + std::to_string(a.count) + " elements");
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
        Fail(name + " has no buffer view");
    const tg::BufferView& bv = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= m.buffers.size())
        Fail(name + ": buffer " + std::to_string(bv.buffer) + " is missing");
    const tg::Buffer& buf = m.buffers[static_cast<size_t>(bv.buffer)];
    // The length is compared with what remains after the offset rather than added to it, since a
    // sum of two huge values could wrap and pass. The offset test comes first so that the
    // subtraction cannot go below zero.
    if (bv.byteOffset > buf.data.size() || bv.byteLength > buf.data.size() - bv.byteOffset)
        Fail(name + ": its buffer view reaches past the end of buffer " + std::to_string(bv.buffer) + " (" +
             std::to_string(buf.data.size()) + " bytes)");
    View v;
    v.components = ComponentCount(a.type);
    v.componentType = a.componentType;
    v.normalized = a.normalized;
    v.count = a.count;
    const size_t elem = static_cast<size_t>(v.components) * static_cast<size_t>(csize);
    // A stride of 0 in the file means tightly packed, so elements follow each other at their own
    // size.
    v.stride = bv.byteStride > 0 ? bv.byteStride : elem;
    if (v.stride < elem) Fail(name + " has a stride smaller than its elements");
    // The last element needs its own bytes but no padding after it: four float VEC3s at stride 16
    // span 3 * 16 + 12 = 60 bytes, not 64.
    const size_t span = (v.count - 1) * v.stride + elem;
    if (a.byteOffset > bv.byteLength || span > bv.byteLength - a.byteOffset)
        Fail(name + " is out of range: " + std::to_string(v.count) + " elements from byte " +
             std::to_string(a.byteOffset) + " do not fit its buffer view of " +
             std::to_string(bv.byteLength) + " bytes");
    // Both offsets count: the view's within the buffer and the accessor's within the view.
    v.data = buf.data.data() + bv.byteOffset + a.byteOffset;
    return v;
}

// glTF is right-handed; the engine is left-handed. Mirroring x keeps +y up
// and +z forward, and turns the file's anticlockwise front faces into the
// engine's clockwise ones.
Vec3 MirrorX(Vec3 v) {
    return Vec3(-v.x, v.y, v.z);
}
// A mirror in x keeps turns about x and reverses turns about y and z. A quarter turn about +y,
// with w and y both 0.707, becomes one about -y.
Quat MirrorX(Quat q) {
    return Quat(q.w, q.x, -q.y, -q.z);
}
// Applies the mirror on both sides, so a mirrored matrix times a mirrored point equals the mirror
// of the original product. Entries in row 0 or column 0 change sign, such as the x translation
// m[3][0]; m[0][0] is flipped twice and stays.
Mat4 MirrorX(Mat4 m) {
    const float s[4] = {-1, 1, 1, 1};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) m[c][r] *= s[c] * s[r];
    return m;
}

// Encodes a linear colour channel with the sRGB curve: 0.5 becomes about 0.735. Input is clamped
// to 0..1, and a value that is not finite counts as 1.
float ToScreen(double linear) {
    const double v = std::clamp(std::isfinite(linear) ? linear : 1.0, 0.0, 1.0);
    return static_cast<float>(v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
}

// A node's local pose in engine space. A full matrix wins over separate translation, rotation and
// scale; of those, any that is absent keeps the NodePose default.
NodePose RestOf(const tg::Node& n, const std::string& what) {
    NodePose p;
    if (n.matrix.size() == 16) {
        Mat4 m;
        // The file lists matrices column by column, as glm indexes them: element 12 lands in
        // m[3][0], the x translation.
        for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        Vec3 skew;
        Vec4 perspective;
        if (!glm::decompose(m, p.scale, p.rotation, p.position, skew, perspective))
            Fail(what + " has a matrix that is not a transform");
    } else {
        if (n.translation.size() == 3)
            p.position = Vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                              static_cast<float>(n.translation[2]));
        // The file orders a quaternion x, y, z, w, while the constructor takes w first.
        if (n.rotation.size() == 4)
            p.rotation =
                glm::normalize(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                    static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
        if (n.scale.size() == 3)
            p.scale = Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                           static_cast<float>(n.scale[2]));
    }
    // One sum tests all ten numbers, because a NaN or infinity in any term leaves the total not
    // finite.
    const bool finite =
        std::isfinite(p.position.x + p.position.y + p.position.z + p.rotation.w + p.rotation.x +
                      p.rotation.y + p.rotation.z + p.scale.x + p.scale.y + p.scale.z);
    if (!finite) Fail(what + " has a transform that is not finite");
    // Scale is left alone: a factor along an axis is the same on either side of the mirror.
    p.position = MirrorX(p.position);
    p.rotation = MirrorX(p.rotation);
    return p;
}

// Stands in for tinygltf's own image loader, so images pass through the engine's Bitmap decoder.
// The result is declared as four 8-bit channels whatever the source held, which is the layout
// TextureOf insists on.
bool DecodeImage(tg::Image* image, const int, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    if (!bytes || size <= 0) return false;
    std::string why;
    auto bmp = Bitmap::Decode(std::span<const uint8_t>(bytes, static_cast<size_t>(size)), &why);
    if (!bmp) {
        if (err) *err += "an embedded image does not decode: " + why;
        return false;
    }
    image->width = bmp->width;
    image->height = bmp->height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(bmp->rgba);
    return true;
}

// Models are single files: nothing outside them is read.
bool NoFile(const std::string&, void*) {
    return false;
}
std::string SamePath(const std::string& p, void*) {
    return p;
}
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "refers to the outside file '" + path + "'";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Keeps a parser message to a single log line of at most 300 characters plus the dots.
std::string FirstLine(std::string s) {
    const size_t nl = s.find_first_of("\r\n");
    if (nl != std::string::npos) s.resize(nl);
    if (s.size() > 300) s = s.substr(0, 300) + "...";
    return s;
}

// Copies one parsed file into one asset. It holds references to both, so they must outlive it, and
// its tables translate file indices into what has been built so far.
class Builder {
public:
    Builder(const tg::Model& m, ModelAsset& out) : m_(m), out_(out) {}

    // The order matters. Nodes fills rigIndex_, which skins, meshes and clips look up; Meshes
    // checks material and skin numbers against the finished lists; Root reads the skins;
    // ComputeBounds needs the rig and the parts.
    void Build() {
        Nodes();
        Materials();
        Skins();
        Meshes();
        Clips();
        Root();
        ComputeBounds();
    }

private:
    void Nodes() {
        if (m_.nodes.size() > kMaxNodes) Fail(std::to_string(m_.nodes.size()) + " nodes is too many");
        // -1 marks a node the scene walk has not reached, and stays for nodes outside the scene.
        rigIndex_.assign(m_.nodes.size(), -1);
        std::vector<int> roots;
        // A file that names no default scene gets its first one.
        const int scene = m_.defaultScene >= 0 ? m_.defaultScene : 0;
        if (static_cast<size_t>(scene) < m_.scenes.size()) {
            roots = m_.scenes[static_cast<size_t>(scene)].nodes;
        } else {
            // No scene: every node that is nobody's child.
            std::vector<uint8_t> child(m_.nodes.size(), 0);
            for (const tg::Node& n : m_.nodes)
                for (int c : n.children)
                    if (c >= 0 && static_cast<size_t>(c) < child.size()) child[static_cast<size_t>(c)] = 1;
            for (size_t i = 0; i < m_.nodes.size(); ++i)
                if (!child[i]) roots.push_back(static_cast<int>(i));
        }
        // Breadth first: parents always come before their children.
        std::vector<std::pair<int, int>> queue;  // file node, rig parent
        for (int r : roots) queue.emplace_back(r, -1);
        for (size_t q = 0; q < queue.size(); ++q) {
            // Taken by value, since the emplace_back at the end of the loop may move the queue's
            // storage while index is still in use.
            const auto [index, parent] = queue[q];
            if (index < 0 || static_cast<size_t>(index) >= m_.nodes.size())
                Fail("the scene names node " + std::to_string(index) + ", which does not exist");
            // Besides refusing malformed trees, this ends the walk: without it a cycle would feed
            // the queue forever.
            if (rigIndex_[static_cast<size_t>(index)] >= 0)
                Fail(Named("node", index, m_.nodes[static_cast<size_t>(index)].name) +
                     " is reached twice (a cycle, or two parents)");
            const tg::Node& n = m_.nodes[static_cast<size_t>(index)];
            RigNode rn;
            rn.name = n.name;
            rn.parent = parent;
            rn.rest = RestOf(n, Named("node", index, n.name));
            // The index is read before the push, so it is the place the node is about to take.
            // With root 4 and children 2 and 7, the rig holds them as 0, 1 and 2, with parents -1,
            // 0 and 0.
            rigIndex_[static_cast<size_t>(index)] = static_cast<int>(out_.rig.nodes.size());
            out_.rig.nodes.push_back(std::move(rn));
            for (int c : n.children) queue.emplace_back(c, rigIndex_[static_cast<size_t>(index)]);
        }
    }

    // Fails for a number outside the file but returns -1 for a real node the scene does not reach.
    // Callers decide what that means: Skins refuses it, Clips skips the channel.
    int RigNodeOf(int fileNode, const std::string& what) const {
        if (fileNode < 0 || static_cast<size_t>(fileNode) >= rigIndex_.size())
            Fail(what + " names node " + std::to_string(fileNode) + ", which does not exist");
        return rigIndex_[static_cast<size_t>(fileNode)];
    }

    // Adds one entry per file material in file order, so a primitive's material number indexes
    // out_.materials directly.
    void Materials() {
        textures_.assign(m_.textures.size(), nullptr);
        for (size_t i = 0; i < m_.materials.size(); ++i) {
            const tg::Material& gm = m_.materials[i];
            auto mat =
                std::make_shared<Material>(gm.name.empty() ? "Material " + std::to_string(i) : gm.name);
            // The factor is linear, so red, green and blue go through ToScreen; alpha is a
            // coverage and is only clamped.
            const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4)
                mat->color =
                    Color{ToScreen(f[0]), ToScreen(f[1]), ToScreen(f[2]),
                          static_cast<float>(std::clamp(std::isfinite(f[3]) ? f[3] : 1.0, 0.0, 1.0))};
            mat->doubleSided = gm.doubleSided;
            // Other alpha modes leave the material's blend at its default.
            if (gm.alphaMode == "BLEND") mat->blend = BlendMode::Alpha;
            const int tex = gm.pbrMetallicRoughness.baseColorTexture.index;
            if (tex >= 0) mat->mainTexture = TextureOf(tex, Named("material", static_cast<int>(i), gm.name));
            out_.materials.push_back(ModelMaterial{gm.name, std::move(mat)});
        }
    }

    // Builds a texture the first time a material asks for it and shares it afterwards. The caller
    // has already ruled out negative indices. The cache is by texture, not image, so two textures
    // naming one image become two objects.
    std::shared_ptr<Texture> TextureOf(int index, const std::string& what) {
        if (static_cast<size_t>(index) >= m_.textures.size())
            Fail(what + " names texture " + std::to_string(index) + ", which does not exist");
        auto& cached = textures_[static_cast<size_t>(index)];
        if (cached) return cached;
        const int source = m_.textures[static_cast<size_t>(index)].source;
        if (source < 0 || static_cast<size_t>(source) >= m_.images.size())
            Fail(what + ": texture " + std::to_string(index) + " has no image");
        const tg::Image& img = m_.images[static_cast<size_t>(source)];
        // Requires the layout DecodeImage writes, with a byte count that agrees: 2 by 2 pixels
        // must hold 16 bytes.
        if (img.width <= 0 || img.height <= 0 || img.component != 4 || img.bits != 8 ||
            img.image.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4)
            Fail(what + ": image " + std::to_string(source) + " has no pixels");
        Bitmap bmp;
        bmp.width = img.width;
        bmp.height = img.height;
        // A copy, because the parsed model is const and another texture may use the same image.
        bmp.rgba = img.image;
        cached =
            std::make_shared<Texture>(img.name.empty() ? out_.source + " image" : img.name, std::move(bmp));
        return cached;
    }

    void Skins() {
        for (size_t i = 0; i < m_.skins.size(); ++i) {
            const tg::Skin& s = m_.skins[i];
            const std::string what = Named("skin", static_cast<int>(i), s.name);
            if (s.joints.empty()) Fail(what + " has no joints");
            // Primitive stores joint numbers in single bytes, so this limit must not be raised
            // above 256.
            if (s.joints.size() > static_cast<size_t>(kModelMaxJoints))
                Fail(what + " has " + std::to_string(s.joints.size()) + " joints; at most " +
                     std::to_string(kModelMaxJoints) + " are drawn");
            ModelSkin skin;
            skin.name = s.name;
            // File order is kept, because vertices name joints by their place in this list and
            // inverseBind runs parallel to it.
            for (int j : s.joints) {
                const int node = RigNodeOf(j, what);
                if (node < 0) Fail(what + ": joint node " + std::to_string(j) + " is not in the scene");
                skin.joints.push_back(node);
            }
            // Identity stands when the file supplies no matrices.
            skin.inverseBind.assign(skin.joints.size(), Mat4(1.0f));
            if (s.inverseBindMatrices >= 0) {
                const View v = Access(m_, s.inverseBindMatrices, {TINYGLTF_TYPE_MAT4},
                                      what + "'s inverse bind matrices");
                // Spare matrices are tolerated and ignored.
                if (v.count < skin.joints.size() || v.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
                    Fail(what + " has fewer inverse bind matrices than joints");
                for (size_t j = 0; j < skin.joints.size(); ++j) {
                    Mat4 m;
                    for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = v.Float(j, k);
                    // Mirrored like the vertices it will be applied to, or the two would disagree
                    // about left and right.
                    skin.inverseBind[j] = MirrorX(m);
                }
            }
            out_.skins.push_back(std::move(skin));
        }
    }

    // Makes one part for each drawable primitive of each node in the scene. Meshes are built on
    // first use and then shared: two nodes showing the same mesh of three triangle primitives give
    // three Mesh objects and six parts.
    void Meshes() {
        meshes_.resize(m_.meshes.size());
        for (size_t ni = 0; ni < m_.nodes.size(); ++ni) {
            const tg::Node& n = m_.nodes[ni];
            if (n.mesh < 0) continue;
            const int rigNode = rigIndex_[ni];
            if (rigNode < 0) continue;  // not in the scene
            const std::string what = Named("node", static_cast<int>(ni), n.name);
            if (static_cast<size_t>(n.mesh) >= m_.meshes.size())
                Fail(what + " names mesh " + std::to_string(n.mesh) + ", which does not exist");
            if (n.skin >= 0 && static_cast<size_t>(n.skin) >= out_.skins.size())
                Fail(what + " names skin " + std::to_string(n.skin) + ", which does not exist");
            const tg::Mesh& gm = m_.meshes[static_cast<size_t>(n.mesh)];
            auto& built = meshes_[static_cast<size_t>(n.mesh)];
            if (built.empty()) {
                for (size_t p = 0; p < gm.primitives.size(); ++p)
                    built.push_back(
                        Primitive(gm.primitives[p], n.skin,
                                  Named("mesh", n.mesh, gm.name) + " primitive " + std::to_string(p)));
            }
            for (size_t p = 0; p < gm.primitives.size(); ++p) {
                // Undrawn primitives keep their null slot, so p means the same in built and in
                // gm.primitives.
                if (!built[p]) continue;
                ModelPart part;
                part.mesh = built[p];
                part.node = rigNode;
                // A primitive without joint weights follows its node, even where that node names a
                // skin.
                part.skin = built[p]->IsSkinned() ? n.skin : -1;
                // -1 means the primitive names no material and is passed on unchanged.
                const int mat = gm.primitives[p].material;
                if (mat >= 0 && static_cast<size_t>(mat) >= out_.materials.size())
                    Fail(what + " uses material " + std::to_string(mat) + ", which does not exist");
                part.material = mat;
                out_.parts.push_back(std::move(part));
            }
        }
    }

    // Converts one primitive into an engine mesh, or returns null if it is not a triangle list. An
    // unset mode of -1 counts as triangles. Positions fix the vertex count, and each other
    // attribute that is read must match it.
    std::shared_ptr<Mesh> Primitive(const tg::Primitive& prim, int skin, const std::string& what) {
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
            return nullptr;  // lines and points: not drawn
        auto attr = [&](const char* name) {
            auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        const int posIndex = attr("POSITION");
        if (posIndex < 0) Fail(what + " has no positions");
        const View pos = Access(m_, posIndex, {TINYGLTF_TYPE_VEC3}, what + " positions");
        const size_t n = pos.count;
        auto mesh = std::make_shared<Mesh>(out_.source + ": " + what);
        std::vector<Vec3> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = MirrorX(Vec3(pos.Float(i, 0), pos.Float(i, 1), pos.Float(i, 2)));
        mesh->SetVertices(v);
        if (const int ni = attr("NORMAL"); ni >= 0) {
            const View nv = Access(m_, ni, {TINYGLTF_TYPE_VEC3}, what + " normals");
            if (nv.count != n)
                Fail(what + " has " + std::to_string(nv.count) + " normals for " + std::to_string(n) +
                     " vertices");
            for (size_t i = 0; i < n; ++i)
                v[i] = MirrorX(Vec3(nv.Float(i, 0), nv.Float(i, 1), nv.Float(i, 2)));
            mesh->SetNormals(v);
        }
        if (const int ui = attr("TEXCOORD_0"); ui >= 0) {
            const View uv = Access(m_, ui, {TINYGLTF_TYPE_VEC2}, what + " texture coordinates");
            if (uv.count != n) Fail(what + " has a texture coordinate count unlike its vertex count");
            std::vector<Vec2> t(n);
            // The file's v runs down the picture; ours runs up.
            for (size_t i = 0; i < n; ++i) t[i] = Vec2(uv.Float(i, 0), 1.0f - uv.Float(i, 1));
            mesh->SetUVs(t);
        }
        if (const int ci = attr("COLOR_0"); ci >= 0) {
            const View cv = Access(m_, ci, {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, what + " colours");
            if (cv.count != n) Fail(what + " has a colour count unlike its vertex count");
            std::vector<Color> c(n);
            // Vertex colours are linear like the material factor; a three-channel colour is given
            // full alpha.
            for (size_t i = 0; i < n; ++i)
                c[i] = Color{ToScreen(cv.Float(i, 0)), ToScreen(cv.Float(i, 1)), ToScreen(cv.Float(i, 2)),
                             cv.components == 4 ? std::clamp(cv.Float(i, 3), 0.0f, 1.0f) : 1.0f};
            mesh->SetColors(c);
        }
        // Each vertex has four joint slots. A second set is refused, since dropping it would
        // quietly change how the mesh deforms.
        if (attr("JOINTS_1") >= 0 || attr("WEIGHTS_1") >= 0)
            Fail(what + " has more than four joint weights per vertex");
        const int ji = attr("JOINTS_0"), wi = attr("WEIGHTS_0");
        if ((ji >= 0) != (wi >= 0)) Fail(what + " has joints without weights or weights without joints");
        // Joint data on a mesh whose node has no skin is ignored, leaving an unskinned mesh.
        if (ji >= 0 && skin >= 0) {
            const View jv = Access(m_, ji, {TINYGLTF_TYPE_VEC4}, what + " joints");
            const View wv = Access(m_, wi, {TINYGLTF_TYPE_VEC4}, what + " weights");
            if (jv.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                jv.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
                Fail(what + " joints are not unsigned bytes or shorts");
            if (jv.count != n || wv.count != n)
                Fail(what + " has a joint or weight count unlike its vertex count");
            const size_t jointCount = out_.skins[static_cast<size_t>(skin)].joints.size();
            std::vector<glm::u8vec4> joints(n);
            std::vector<Vec4> weights(n);
            for (size_t i = 0; i < n; ++i) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    const double j = jv.Get(i, k);
                    const float w = wv.Float(i, k);
                    if (w < 0) Fail(what + " has a negative joint weight");
                    // A joint number matters only where its weight is above zero. Unused slots may
                    // hold anything in the file and are stored as joint 0.
                    if (w > 0 && j >= static_cast<double>(jointCount))
                        Fail(what + " uses joint " + std::to_string(static_cast<long>(j)) +
                             " of a skin with " + std::to_string(jointCount));
                    joints[i][k] = static_cast<uint8_t>(w > 0 ? j : 0);
                    weights[i][k] = w;
                    sum += w;
                }
                // Makes the weights sum to 1: 0.5 and 0.3 become 0.625 and 0.375. A vertex with
                // practically no weight is bound fully to its first slot, so that it does not
                // collapse to a point.
                weights[i] = sum > 1e-6f ? weights[i] / sum : Vec4(1, 0, 0, 0);
            }
            mesh->SetSkin(joints, weights);
        }
        std::vector<uint32_t> idx;
        if (prim.indices >= 0) {
            const View iv = Access(m_, prim.indices, {TINYGLTF_TYPE_SCALAR}, what + " indices");
            if (iv.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                iv.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                iv.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
                Fail(what + " indices are not unsigned integers");
            idx.resize(iv.count);
            for (size_t i = 0; i < iv.count; ++i) {
                const double k = iv.Get(i, 0);
                // Checked for every index, so that no triangle refers to a vertex the mesh lacks.
                if (k >= static_cast<double>(n))
                    Fail(what + " index " + std::to_string(static_cast<long>(k)) + " is past its " +
                         std::to_string(n) + " vertices");
                idx[i] = static_cast<uint32_t>(k);
            }
        } else {
            // Without indices the vertices form triangles in the order they are stored.
            idx.resize(n);
            for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
        }
        // Drops an incomplete last triangle: 8 indices become 6.
        idx.resize(idx.size() / 3 * 3);
        // Mirroring x turns glTF's counter-clockwise front faces into the
        // engine's clockwise ones only if each triangle is also walked the
        // other way round; without it the camera sees the inside of a model.
        for (size_t t = 0; t + 2 < idx.size(); t += 3) std::swap(idx[t + 1], idx[t + 2]);
        mesh->SetTriangles(std::span<const uint32_t>(idx));
        // Comes after SetTriangles because the computed normals depend on the triangles and on
        // their final winding.
        if (mesh->Normals().empty()) mesh->RecalculateNormals();
        return mesh;
    }

    // Converts each animation into a clip whose channels hold mirrored keys. The duration grows to
    // the latest key of any kept channel, and that is the length ClipFaults compares with a
    // state's.
    void Clips() {
        for (size_t ai = 0; ai < m_.animations.size(); ++ai) {
            const tg::Animation& a = m_.animations[ai];
            const std::string what = Named("animation", static_cast<int>(ai), a.name);
            AnimationClip clip;
            clip.name = a.name.empty() ? "Clip" + std::to_string(ai) : a.name;
            for (size_t ci = 0; ci < a.channels.size(); ++ci) {
                const tg::AnimationChannel& ch = a.channels[ci];
                const std::string cw = what + " channel " + std::to_string(ci);
                ClipChannel c;
                if (ch.target_path == "translation")
                    c.path = ClipPath::Position;
                else if (ch.target_path == "rotation")
                    c.path = ClipPath::Rotation;
                else if (ch.target_path == "scale")
                    c.path = ClipPath::Scale;
                else
                    continue;  // morph weights: not used
                c.node = RigNodeOf(ch.target_node, cw);
                if (c.node < 0) continue;  // a node outside the scene
                if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= a.samplers.size())
                    Fail(cw + " names sampler " + std::to_string(ch.sampler) + ", which does not exist");
                const tg::AnimationSampler& s = a.samplers[static_cast<size_t>(ch.sampler)];
                int stride = 1;  // values per key
                // STEP is the one mode recorded. Other modes leave the channel's default
                // interpolation, CUBICSPLINE included, which merely changes where the values are
                // found.
                if (s.interpolation == "STEP")
                    c.interpolation = ClipInterpolation::Step;
                else if (s.interpolation == "CUBICSPLINE")
                    stride = 3;  // in-tangent, value, out-tangent: values only
                const View in = Access(m_, s.input, {TINYGLTF_TYPE_SCALAR}, cw + " key times");
                const bool rotation = c.path == ClipPath::Rotation;
                const View out = Access(m_, s.output, {rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3},
                                        cw + " key values");
                // A spline channel stores three values per key, so 5 key times need at least 15
                // values.
                if (out.count < in.count * static_cast<size_t>(stride))
                    Fail(cw + " has fewer values than key times");
                c.times.resize(in.count);
                c.values.resize(in.count);
                for (size_t k = 0; k < in.count; ++k) {
                    c.times[k] = in.Float(k, 0);
                    // Equal neighbouring times are accepted.
                    if (k > 0 && c.times[k] < c.times[k - 1]) Fail(cw + " has key times that go backwards");
                    // Picks the middle of each spline triple: key 2 reads value 2 * 3 + 1 = 7.
                    // Otherwise it is the key's own number.
                    const size_t e = k * static_cast<size_t>(stride) + (stride == 3 ? 1 : 0);
                    if (rotation) {
                        Quat q(out.Float(e, 3), out.Float(e, 0), out.Float(e, 1), out.Float(e, 2));
                        const float len = glm::length(q);
                        // Normalised before mirroring; a rotation too short to have a direction
                        // becomes no rotation instead of a division by nearly zero.
                        q = len > 1e-6f ? MirrorX(q / len) : Quat(1, 0, 0, 0);
                        c.values[k] = Vec4(q.x, q.y, q.z, q.w);
                    } else {
                        Vec3 p(out.Float(e, 0), out.Float(e, 1), out.Float(e, 2));
                        // Positions are mirrored; scales are not, as in RestOf.
                        if (c.path == ClipPath::Position) p = MirrorX(p);
                        c.values[k] = Vec4(p, 0.0f);
                    }
                }
                // Times never decrease, so the first key speaks for all of them and the last one
                // is the channel's end.
                if (c.times.front() < 0) Fail(cw + " has a key before time 0");
                clip.duration = std::max(clip.duration, c.times.back());
                clip.channels.push_back(std::move(c));
            }
            out_.rig.clips.push_back(std::move(clip));
        }
    }

    // The first skin's top joint: the one whose parent is not a joint of it.
    void Root() {
        if (out_.skins.empty()) return;
        const auto& joints = out_.skins[0].joints;
        // Joints may be listed in any order, so each parent is looked up in the whole list. A
        // joint at the top of the rig has parent -1, which is never in the list, and so qualifies.
        for (int j : joints) {
            const int parent = out_.rig.nodes[static_cast<size_t>(j)].parent;
            if (std::find(joints.begin(), joints.end(), parent) == joints.end()) {
                out_.rig.root = j;
                return;
            }
        }
    }

    // Encloses each part's box in model space at the rest pose; movement by clips is not taken
    // into account.
    void ComputeBounds() {
        std::vector<NodePose> rest;
        out_.rig.RestPose(rest);
        std::vector<Mat4> model(rest.size());
        ModelMatrices(out_.rig, rest, model);
        // Starts inside out, so the first corner replaces both limits.
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const ModelPart& p : out_.parts) {
            // Skinned vertices are in the skin's bind space, which is the model's for our files.
            const Mat4 m = p.skin >= 0 ? Mat4(1.0f) : model[static_cast<size_t>(p.node)];
            const Bounds& b = p.mesh->GetBounds();
            // The three bits of corner choose the signs: 5 is +x, -y, +z. All eight are needed,
            // because after a rotation any of them may be the outermost.
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 c = b.center + b.extents * Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1,
                                                           corner & 4 ? 1 : -1);
                const Vec3 w = Vec3(m * Vec4(c, 1.0f));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
        }
        // With no parts the limits are still inside out, so the asset's default bounds are kept.
        if (!out_.parts.empty()) out_.bounds = Bounds::FromMinMax(lo, hi);
    }

    const tg::Model& m_;
    ModelAsset& out_;
    // File node number to rig node number.
    std::vector<int> rigIndex_;
    // By file texture number; null until a material asks for it.
    std::vector<std::shared_ptr<Texture>> textures_;
    // By file mesh number, then primitive number; an empty inner list has not been built yet.
    std::vector<std::vector<std::shared_ptr<Mesh>>> meshes_;
};

}  // namespace

// On failure returns null with the reason in `error`; on success `error` is empty. `source` is
// used for names and messages, not to open anything.
std::shared_ptr<ModelAsset> ModelAsset::FromBytes(std::span<const uint8_t> bytes, const std::string& source,
                                                  std::string& error) {
    error.clear();
    // A glTF binary has a 12-byte header followed by an 8-byte chunk header, so nothing shorter
    // can hold one.
    if (bytes.size() < 20) {
        error = "truncated: " + std::to_string(bytes.size()) + " bytes is not a glTF binary";
        return nullptr;
    }
    // The parser takes its length as an unsigned int, and a larger size would be cut short by the
    // cast below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = "too large";
        return nullptr;
    }
    tg::TinyGLTF loader;
    // Both hooks must be in place before loading, because images are decoded and outside
    // references met during the parse.
    loader.SetImageLoader(DecodeImage, nullptr);
    tg::FsCallbacks fs{NoFile, SamePath, NoRead, NoWrite, nullptr};
    loader.SetFsCallbacks(fs);
    tg::Model model;
    std::string err, warn;
    bool ok = false;
    try {
        ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                         static_cast<unsigned int>(bytes.size()), "");
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!ok) {
        error = "not a usable glTF binary: " + FirstLine(err.empty() ? "unknown fault" : err);
        return nullptr;
    }
    auto asset = std::make_shared<ModelAsset>();
    asset->source = source;
    // A fault part way through leaves a half-filled asset, which is released here and never
    // reaches the caller.
    try {
        Builder(model, *asset).Build();
    } catch (const Fault& f) {
        error = f.what;
        return nullptr;
    } catch (const std::bad_alloc&) {
        error = "too large to hold";
        return nullptr;
    }
    return asset;
}

// `path` comes without its extension. Null means no such file was found; a file that exists but
// cannot be used still yields a drawable asset.
std::shared_ptr<ModelAsset> ModelAsset::LoadResource(const std::string& path) {
    auto file = Resources::Find(path, {".glb"});
    if (!file) return nullptr;
    const std::string source = path + ".glb";
    std::ifstream in(*file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::shared_ptr<ModelAsset> asset;
    // A file that could not be opened leaves the stream neither good nor at its end.
    if (!in.good() && !in.eof())
        error = "cannot be read";
    else
        asset = FromBytes(bytes, source, error);
    if (!asset) {
        Log::Error(source + ": " + error + "; drawn as a placeholder");
        asset = Placeholder(source);
    }
    return asset;
}

// Builds its asset without Builder, so it must fill in the rig, material, part and bounds itself.
std::shared_ptr<ModelAsset> ModelAsset::Placeholder(const std::string& source) {
    auto asset = std::make_shared<ModelAsset>();
    asset->source = source;
    asset->placeholder = true;
    RigNode body;
    body.name = "Placeholder";
    // The unit capsule is two tall and one across: 1.8 m by 0.7 m, feet on the node.
    body.rest.position = Vec3(0, 0.9f, 0);
    body.rest.scale = Vec3(0.7f, 0.9f, 0.7f);
    asset->rig.nodes.push_back(body);
    auto look = std::make_shared<Material>("Placeholder");
    look->color = Color(0.62f, 0.62f, 0.66f, 1);
    asset->materials.push_back({"Placeholder", look});
    // Refers to the node and the material added just above, both at index 0; -1 means no skin.
    asset->parts.push_back({Primitives::Shared(PrimitiveType::Capsule), 0, -1, 0});
    // The scaled capsule's box worked out by hand: half of 0.7 m to each side, and from 0 to 2 *
    // 0.9 = 1.8 m in height. Change it together with the scale.
    asset->bounds = Bounds::FromMinMax(Vec3(-0.35f, 0, -0.35f), Vec3(0.35f, 1.8f, 0.35f));
    return asset;
}

}  // namespace orrin

/*
 * Converts meshes to and from JSON. Load reads and parses the text, then passes it to FromJson,
 * which collects each list in local vectors through ReadList and fills the mesh only once
 * everything has been checked. ToJson writes the same keys back. Joints and weights have no key,
 * so skinning is not kept in either direction.
 */
#include "Render/MeshFile.h"

#include <cmath>
#include <vector>

#include "Core/JsonNumber.h"
#include "Core/JsonText.h"
#include "Core/Log.h"
#include "Scene/Resources.h"

namespace orrin {
namespace MeshFile {

namespace {

using Json = nlohmann::ordered_json;

// Reads the list under `key` as entries of exactly N numbers. `expected` is the required entry
// count, or SIZE_MAX for no requirement. A missing key succeeds and leaves `out` empty, whereas an
// empty list fails if there are vertices. On failure `out` may be partly filled, so callers must
// drop it.
template <int N, class V>
bool ReadList(const Json& j, const char* key, size_t expected, std::vector<V>& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) {
        error = std::string("\"") + key + "\" is not a list";
        return false;
    }
    if (expected != SIZE_MAX && it->size() != expected) {
        error = std::string("\"") + key + "\" has " + std::to_string(it->size()) + " entries for " +
                std::to_string(expected) + " vertices";
        return false;
    }
    out.resize(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& e = (*it)[i];
        if (!e.is_array() || e.size() != N) {
            error = std::string("\"") + key + "\" entry " + std::to_string(i) + " is not " + std::to_string(N) +
                    " numbers";
            return false;
        }
        // Writes the components through a float pointer, so V must hold at least N floats in a
        // row, as the glm vectors do.
        float* f = &out[i][0];
        for (int k = 0; k < N; ++k) {
            if (!JsonNumber::ReadReal(e[k], f[k])) {
                error = std::string("\"") + key + "\" entry " + std::to_string(i) + " is not " +
                        std::to_string(N) + " finite numbers";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool FromJson(const Json& j, Mesh& out, std::string& error) {
    if (!j.is_object()) {
        error = "not an object";
        return false;
    }
    if (!j.contains("vertices") || !j.contains("triangles")) {
        error = "needs \"vertices\" and \"triangles\"";
        return false;
    }
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    std::vector<Vec4> colors;
    // Vertices come first because their count is what the other lists are measured against.
    if (!ReadList<3>(j, "vertices", SIZE_MAX, vertices, error)) return false;
    if (!ReadList<3>(j, "normals", vertices.size(), normals, error)) return false;
    if (!ReadList<2>(j, "uvs", vertices.size(), uvs, error)) return false;
    if (!ReadList<4>(j, "colors", vertices.size(), colors, error)) return false;
    // Indexing a const object needs the key to exist, which the contains check above ensures.
    const Json& t = j["triangles"];
    if (!t.is_array()) {
        error = "\"triangles\" is not a list";
        return false;
    }
    std::vector<uint32_t> indices(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        // The range is tested on 64 bits before narrowing: 4294967296 would otherwise turn into
        // index 0. Negative numbers and fractions such as 1.0 are refused by the type test.
        if (!t[i].is_number_unsigned() || t[i].get<uint64_t>() >= vertices.size()) {
            error = "triangle index " + std::to_string(i) + " is not a vertex number below " +
                    std::to_string(vertices.size());
            return false;
        }
        indices[i] = t[i].get<uint32_t>();
    }
    if (indices.size() % 3 != 0) {
        error = "the triangle list is not a multiple of three";
        return false;
    }
    // Nothing before this point touches `out`, so a failed read leaves it as it was. Clear also
    // removes old joints and weights, which the setters below would not replace.
    out.Clear();
    out.SetVertices(vertices);
    out.SetNormals(normals);
    out.SetUVs(uvs);
    std::vector<Color> c(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) c[i] = Color{colors[i].x, colors[i].y, colors[i].z, colors[i].w};
    out.SetColors(c);
    out.SetTriangles(indices);
    return true;
}

// Empty optional lists are left out because FromJson would reject an empty one beside a non-empty
// vertex list. The ordered JSON type keeps the keys in the order they are added here.
Json ToJson(const Mesh& mesh) {
    Json j = Json::object();
    Json v = Json::array(), n = Json::array(), uv = Json::array(), c = Json::array(), t = Json::array();
    for (const Vec3& p : mesh.Vertices()) v.push_back({p.x, p.y, p.z});
    for (const Vec3& p : mesh.Normals()) n.push_back({p.x, p.y, p.z});
    for (const Vec2& p : mesh.UVs()) uv.push_back({p.x, p.y});
    for (const Color& p : mesh.Colors()) c.push_back({p.r, p.g, p.b, p.a});
    for (uint32_t i : mesh.Indices()) t.push_back(i);
    j["vertices"] = std::move(v);
    if (!n.empty()) j["normals"] = std::move(n);
    if (!uv.empty()) j["uvs"] = std::move(uv);
    if (!c.empty()) j["colors"] = std::move(c);
    j["triangles"] = std::move(t);
    return j;
}

std::shared_ptr<Mesh> Load(const std::string& fullPath, const std::string& name) {
    auto text = Resources::ReadText(fullPath);
    Json j;
    // This default is the reason logged when there is no text, as Parse is then never called.
    std::string why = "cannot be read";
    if (!text || !JsonText::Parse(*text, j, why)) {
        Log::Error("Mesh file '" + fullPath + "' does not parse: " + why);
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>(name);
    std::string error;
    if (!FromJson(j, *mesh, error)) {
        Log::Error("Mesh file '" + fullPath + "': " + error);
        return nullptr;
    }
    return mesh;
}

}  // namespace MeshFile
}  // namespace orrin

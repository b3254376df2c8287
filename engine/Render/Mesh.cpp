/*
 * Stores a triangle mesh's arrays on the CPU and tells users of derived data when they are stale.
 * Calls that alter the arrays pass through MarkChanged, which raises version_; GetBounds compares
 * that number with the one its cached box was made for. Contents arrive through the setters, the
 * Edit accessors or LoadResource, and nothing is checked on the way in, so Validate has to be
 * asked before the indices are relied on.
 */
#include "Render/Mesh.h"

#include <limits>

#include "Render/MeshFile.h"
#include "Render/Primitives.h"
#include "Scene/Resources.h"

namespace orrin {

Mesh::Mesh(std::string name) : name_(std::move(name)) {}
Mesh::~Mesh() = default;

std::shared_ptr<Mesh> Mesh::LoadResource(const std::string& path) {
    auto type = Primitives::FromName(path);
    std::shared_ptr<Mesh> mesh;
    if (type) {
        // Create builds a new mesh on each call, so setting path_ below marks this copy alone and
        // not the one Primitives::Shared hands out.
        mesh = Primitives::Create(*type);
    } else if (auto file = Resources::Find(path, {".mesh.json"})) {
        mesh = MeshFile::Load(*file, path);
    }
    if (mesh) mesh->path_ = path;
    return mesh;
}

// Written out because gpu_ is a unique_ptr and cannot be copied. path_ is left empty too, and the
// version counters take their initial 1 and 0, so the copy works out its own bounds on first use.
Mesh::Mesh(const Mesh& other)
    : name_(other.name_),
      vertices_(other.vertices_),
      normals_(other.normals_),
      uvs_(other.uvs_),
      colors_(other.colors_),
      indices_(other.indices_),
      joints_(other.joints_),
      weights_(other.weights_),
      dynamic_(other.dynamic_) {}

// Keeps this mesh's path_, gpu_ and version count; the bump at the end is what shows the kept GPU
// data to be out of date. Self-assignment must return early, since assign may not be given
// iterators into the vector it refills.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name_ = other.name_;
    vertices_.assign(other.vertices_.begin(), other.vertices_.end());
    normals_.assign(other.normals_.begin(), other.normals_.end());
    uvs_.assign(other.uvs_.begin(), other.uvs_.end());
    colors_.assign(other.colors_.begin(), other.colors_.end());
    indices_.assign(other.indices_.begin(), other.indices_.end());
    joints_.assign(other.joints_.begin(), other.joints_.end());
    weights_.assign(other.weights_.begin(), other.weights_.end());
    dynamic_ = other.dynamic_;
    MarkChanged();
    return *this;
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    indices_.clear();
    joints_.clear();
    weights_.clear();
    MarkChanged();
}

// Lengths are not compared here: IsSkinned is true only when both lists are equally long and not
// empty.
void Mesh::SetSkin(std::span<const glm::u8vec4> joints, std::span<const Vec4> weights) {
    joints_.assign(joints.begin(), joints.end());
    weights_.assign(weights.begin(), weights.end());
    MarkChanged();
}

void Mesh::SetVertices(std::span<const Vec3> v) {
    vertices_.assign(v.begin(), v.end());
    MarkChanged();
}
void Mesh::SetNormals(std::span<const Vec3> n) {
    normals_.assign(n.begin(), n.end());
    MarkChanged();
}
void Mesh::SetUVs(std::span<const Vec2> uv) {
    uvs_.assign(uv.begin(), uv.end());
    MarkChanged();
}
void Mesh::SetColors(std::span<const Color> c) {
    colors_.assign(c.begin(), c.end());
    MarkChanged();
}
void Mesh::SetTriangles(std::span<const uint32_t> indices) {
    indices_.assign(indices.begin(), indices.end());
    MarkChanged();
}
void Mesh::SetTriangles(std::span<const int32_t> indices) {
    indices_.resize(indices.size());
    // A negative index becomes huge and is caught by Validate like any other out-of-range one.
    for (size_t i = 0; i < indices.size(); ++i) indices_[i] = static_cast<uint32_t>(indices[i]);
    MarkChanged();
}

// The version moves when the reference is handed out, not when it is written through. Code that
// keeps the reference and writes after a GetBounds call must call MarkChanged itself, or the old
// box stays cached.
std::vector<Vec3>& Mesh::EditVertices() {
    MarkChanged();
    return vertices_;
}
std::vector<Vec3>& Mesh::EditNormals() {
    MarkChanged();
    return normals_;
}
std::vector<Vec2>& Mesh::EditUVs() {
    MarkChanged();
    return uvs_;
}
std::vector<Color>& Mesh::EditColors() {
    MarkChanged();
    return colors_;
}
std::vector<uint32_t>& Mesh::EditIndices() {
    MarkChanged();
    return indices_;
}

void Mesh::MarkChanged() { ++version_; }

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vec3(0.0f));
    const size_t n = vertices_.size();
    // The t + 2 bound skips one or two leftover indices at the end.
    for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
        uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        // Unnormalised cross product: larger triangles weigh more.
        Vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += face;
        normals_[b] += face;
        normals_[c] += face;
    }
    for (auto& v : normals_) {
        float len = glm::length(v);
        // Vertices that no valid triangle uses, or whose faces cancel out, have a sum near zero;
        // they get up instead of a division by zero.
        v = len > 1e-12f ? v / len : Vec3(0, 1, 0);
    }
    MarkChanged();
}

const Bounds& Mesh::GetBounds() const {
    // version_ starts at 1 and boundsVersion_ at 0, so the first call computes.
    if (boundsVersion_ == version_) return bounds_;
    boundsVersion_ = version_;
    if (vertices_.empty()) {
        bounds_ = Bounds{};
        return bounds_;
    }
    // Starting inside out makes the first vertex replace both corners.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
    return bounds_;
}

std::string Mesh::Validate() const {
    if (indices_.size() % 3 != 0)
        return "index count " + std::to_string(indices_.size()) + " is not a multiple of three";
    const uint32_t n = static_cast<uint32_t>(vertices_.size());
    for (size_t i = 0; i < indices_.size(); ++i)
        if (indices_[i] >= n)
            return "index " + std::to_string(static_cast<int64_t>(static_cast<int32_t>(indices_[i]))) + " at " +
                   std::to_string(i) + " is out of range for " + std::to_string(n) + " vertices";
    return {};
}

}  // namespace orrin

#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Core/Math.h"
#include "Render/Bounds.h"
#include "Render/GpuResource.h"

namespace orrin {

// Triangles with per-vertex position, normal, texture coordinate and colour.
// Front faces wind clockwise as seen by the camera, so a triangle (a, b, c)
// faces along cross(b - a, c - a). Missing normals, coordinates or colours
// draw as up, (0, 0) and white.
//
// Meshes rebuilt every frame (the water stream, the hose, particles) keep
// their arrays' capacity here and their buffer capacity on the GPU: refilling
// with as many vertices as before or fewer allocates nothing.
class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    ~Mesh();
    // Copies the data, not the GPU buffers.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Resources::Load<Mesh>("Cube"): the built-in shapes by name (see
    // Primitives), so scene files can name them; otherwise a mesh file
    // "<path>.mesh.json" (see MeshFile); null when there is neither.
    static std::shared_ptr<Mesh> LoadResource(const std::string& path);
    // The resource path it was loaded by, empty for meshes built at run time.
    const std::string& Path() const { return path_; }

    // Empties every array, keeping capacity.
    void Clear();
    void SetVertices(std::span<const Vec3> v);
    void SetNormals(std::span<const Vec3> n);
    void SetUVs(std::span<const Vec2> uv);
    void SetColors(std::span<const Color> c);
    void SetTriangles(std::span<const uint32_t> indices);
    void SetTriangles(std::span<const int32_t> indices);
    // Skinning: per vertex up to four joints (indices into the skin's joint
    // matrices) and their weights. A skinned mesh only draws with joint
    // matrices (DrawItem::joints); without, it draws in its bind pose.
    void SetSkin(std::span<const glm::u8vec4> joints, std::span<const Vec4> weights);
    const std::vector<glm::u8vec4>& Joints() const { return joints_; }
    const std::vector<Vec4>& Weights() const { return weights_; }
    bool IsSkinned() const { return !joints_.empty() && joints_.size() == weights_.size(); }

    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<Vec3>& Normals() const { return normals_; }
    const std::vector<Vec2>& UVs() const { return uvs_; }
    const std::vector<Color>& Colors() const { return colors_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }

    // In-place access for builders; each marks the mesh changed.
    std::vector<Vec3>& EditVertices();
    std::vector<Vec3>& EditNormals();
    std::vector<Vec2>& EditUVs();
    std::vector<Color>& EditColors();
    std::vector<uint32_t>& EditIndices();
    void MarkChanged();

    // Smooth normals from the triangles (area weighted over shared vertices).
    void RecalculateNormals();
    const Bounds& GetBounds() const;

    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int IndexCount() const { return static_cast<int>(indices_.size()); }
    int TriangleCount() const { return IndexCount() / 3; }
    bool IsEmpty() const { return vertices_.empty() || indices_.size() < 3; }
    // Bumped by every change; back ends re-upload when it moves.
    uint64_t Version() const { return version_; }

    // A hint that the mesh is rebuilt often.
    void MarkDynamic(bool dynamic = true) { dynamic_ = dynamic; }
    bool IsDynamic() const { return dynamic_; }

    // Empty when the mesh can be drawn; otherwise the reason (an index out of
    // range, an index count that is not a multiple of three). Attribute arrays
    // of another length than the vertices are tolerated: missing entries take
    // their defaults, extra ones are ignored.
    std::string Validate() const;

    // Back-end storage; see GpuResource.
    std::unique_ptr<GpuResource>& Gpu() const { return gpu_; }
    // Set by a back end while this mesh stays broken, so a mesh rebuilt broken
    // every frame is reported once, not every frame.
    mutable bool reportedBroken = false;

private:
    std::string name_;
    std::string path_;
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
    std::vector<glm::u8vec4> joints_;
    std::vector<Vec4> weights_;
    uint64_t version_ = 1;
    bool dynamic_ = false;
    mutable Bounds bounds_;
    mutable uint64_t boundsVersion_ = 0;
    mutable std::unique_ptr<GpuResource> gpu_;
};

}  // namespace orrin

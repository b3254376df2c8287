#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/Bezier.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/ExtrusionAxis.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/PathObjectEditorData.h"

namespace orrin {
class Mesh;
class Material;
class MeshFilter;
class MeshRenderer;
class MeshCollider;
}  // namespace orrin

// Lays copies of a template mesh end to end along its Bezier path, bends every
// vertex ring to the path's direction there, and shows the merged result with
// the node's MeshFilter and MeshRenderer. Optionally the node's MeshCollider
// gets one straight box per copy. Kerbs, fences, garden walls, hoses on the
// ground and roads are made this way.
//
// The generated mesh lives in the node's space as far as translation goes: the
// node's rotation and scale are not taken out.
class PathObject : public orrin::Behaviour {
public:
    PathObjectEditorData editorData;
    std::shared_ptr<Bezier> bezier;
    std::shared_ptr<orrin::Mesh> mesh;
    std::shared_ptr<orrin::Material> material;
    std::vector<float> distinctVertexPositions;
    std::vector<orrin::Vec3> verticesOffset;
    std::vector<orrin::Vec3> tangentsAveraged;
    std::vector<orrin::Vec3> tangents;
    std::vector<orrin::Vec3> points;
    std::vector<orrin::Vec3> binorms;
    std::vector<orrin::Vec3> normals;
    int32_t VertCount = 0;
    float MeshWidth = 0;
    float MeshLength = 0;
    float MeshHeight = 0;
    float CustomWidthOfCollider = 0;
    float CustomHeightOfCollider = 0;
    bool UseMeshCollider = true;
    bool NewMeshNeedsUpdate = false;
    int32_t RotationAngle = 0;
    ExtrusionAxis extrusionAxis = ExtrusionAxis::Z;

    ~PathObject() override;

    static void Describe(orrin::TypeBuilder<PathObject>& b);
    const char* TypeName() const override { return "PathObject"; }

    // A path stored with the scene is laid out again when the object is made,
    // at wherever the object now stands; an object without one gets a new path.
    // The path keeps to its object: when the object has moved, the next
    // rebuild moves the path's points with it first.
    void OnCreate() override;

    void CreateNewPath();
    void UpdateNewMesh();
    void UpdateMesh();
    void UpdateCollider();
    void DisableCollider();
    void ResetCollider();
    void ChangeExtrusionAxis(std::string axis);
    void RotatePath();

    orrin::Vec3 GetBinormal(const orrin::Vec3& tangent) const;
    orrin::Vec3 GetNormal(const orrin::Vec3& tangent, const orrin::Vec3& binormal) const;
    orrin::Quat GetOrientation(const orrin::Vec3& tangent, const orrin::Vec3& binormal) const;
    orrin::Quat GetOrientation(const orrin::Vec3& tangent) const;

    // The editor's guide lines: per ring, 15 units from the ring centre along
    // the normal (blue), tangent (red) and binormal (cyan), each when its
    // editorData flag is on. Replaces the contents of `out`.
    struct GuideLine {
        orrin::Vec3 from;
        orrin::Vec3 to;
        orrin::Color color;
    };
    void CollectGuideLines(std::vector<GuideLine>& out) const;

    // The mesh the last UpdateMesh built (also the MeshFilter's), or null.
    const std::shared_ptr<orrin::Mesh>& GeneratedMesh() const { return generated_; }

private:
    void Subscribe();
    void FollowNode();
    orrin::MeshFilter* RequireFilter();
    orrin::MeshRenderer* RequireRenderer();
    orrin::MeshCollider* RequireCollider();
    void BuildRings();
    void BuildMesh();

    // Where the node stood when the path's points were laid out; a copy made
    // somewhere else moves its path by the difference.
    orrin::Vec3 pathOrigin_{0.0f};

    std::shared_ptr<orrin::Mesh> generated_;
    // Kept between rebuilds so editing a path does not reallocate.
    std::vector<std::vector<float>> tables_;
    std::vector<float> segmentLengths_;
    std::vector<std::vector<float>> distances_;
    std::vector<int32_t> ringOfVertex_;
    std::vector<orrin::Quat> orientations_;
    std::vector<orrin::Vec3> flat_;
    std::vector<orrin::Vec3> boxVertices_;
    std::vector<int32_t> boxTriangles_;
};

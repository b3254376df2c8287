#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Gameplay/WaterThrower/PolygonOutline.h"
#include "Render/Mesh.h"
#include "Render/MeshFilter.h"

namespace kestrel {

// The water stream's tube: the outline of `polygon` swept along the points
// the thrower hands over every frame, its width following `curve` along the
// stream and wobbling with noise over time. The mesh is in world space, so
// the stream object sits at the origin without rotation or scale.
//
// Every quad has four vertices of its own (flat-shaded water), and both rings
// of a segment turn with that segment, so rings do not line up where the
// stream bends. The mesh is refilled in place: once the stream has been as
// long as it gets, a rebuild allocates nothing. Texture coordinates and
// triangles depend only on the point and section counts, so they are
// rewritten only when those change.
class Stroke : public orrin::Behaviour {
public:
    orrin::Ref<PolygonOutline> polygon;
    orrin::Curve curve;
    float noiseScale = 0;
    float noiseFrequence = 0.1f;
    std::vector<orrin::Vec3> Points;
    std::vector<orrin::Vec3> segments;
    // Holds the vertices, normals, texture coordinates and triangles of the
    // last build; they are written straight into it.
    std::shared_ptr<orrin::Mesh> mesh;
    orrin::Ref<orrin::MeshFilter> meshFilter;
    std::array<orrin::Vec3, 4> faces{};
    orrin::Vec3 forward{0.0f};
    orrin::Vec3 tangent{1, 0, 0};
    orrin::Vec3 normal{0, 1, 0};
    orrin::Vec3 scale{0.0f};
    orrin::Vec3 scale0{0.0f};
    orrin::Vec3 scale1{0.0f};
    orrin::Mat4 matrix{0.0f};
    bool debug = false;

    // Once, by the thrower: an empty mesh (not shown yet), the mesh filter,
    // and the cross-section read from the outline.
    void Init();
    // Rebuilds and shows the tube; fewer than two points (or a cross-section
    // of fewer than two) leave the shown mesh as it was.
    void CreateMesh(std::span<const orrin::Vec3> points);
    // The thrower's frame: the points, and the tube only where it is drawn
    // (headless nobody looks at it).
    void ShowPoints(std::span<const orrin::Vec3> points);
    // localPos through the translate-rotate-scale matrix of the pose; the
    // matrix is kept in `matrix`.
    orrin::Vec3 TransformPoint(const orrin::Vec3& position, const orrin::Quat& rotation, const orrin::Vec3& _scale,
                               const orrin::Vec3& localPos);

    const char* TypeName() const override { return "Stroke"; }
    static void Describe(orrin::TypeBuilder<Stroke>& b) {
        b.Field("polygon", &Stroke::polygon);
        b.Field("curve", &Stroke::curve);
        b.Field("noiseScale", &Stroke::noiseScale);
        b.Field("noiseFrequence", &Stroke::noiseFrequence);
        b.Field("debug", &Stroke::debug);
    }

private:
    // Texture coordinates and triangles for N points and S section points.
    void LayOut(int N, int S);
    // The cross-section placed at the start and the end of the segment being
    // built; each ring point is shared by two quads.
    std::vector<orrin::Vec3> ring0_;
    std::vector<orrin::Vec3> ring1_;
    // Point and section counts the mesh's coordinates and triangles were laid out for.
    int layoutPoints_ = 0;
    int layoutSections_ = 0;
};

}  // namespace kestrel

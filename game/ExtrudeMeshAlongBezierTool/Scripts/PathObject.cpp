/*
 * Lays copies of a template mesh along a Bezier path and keeps the merged mesh, and optionally a
 * box collider, on the component's node. UpdateNewMesh measures the template and splits it into
 * depths along the extrusion axis, then calls UpdateMesh, which places a ring on the curve for
 * each depth of each copy and bends the vertices onto those rings. Edits to the curve come back
 * through its update event and repeat only UpdateMesh, so a new template or axis needs
 * UpdateNewMesh first. Path points and rings are world positions, while the generated vertices are
 * relative to the node.
 */
#include "ExtrudeMeshAlongBezierTool/Scripts/PathObject.h"

#include <algorithm>
#include <cmath>

#include "Core/Log.h"
#include "Core/Node.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/PathFields.h"
#include "Physics/MeshCollider.h"
#include "Render/Mesh.h"
#include "Render/MeshFilter.h"
#include "Render/MeshRenderer.h"
#include "Render/Primitives.h"
#include "Render/RenderFields.h"
#include "Scene/SceneFile.h"

using namespace orrin;

namespace {

const Vec3 kUp(0, 1, 0);

// Snapping template depths to a 0.0001 grid makes vertices that a modelling
// tool left a hair apart share one ring.
float Round4(float v) { return Math::RoundDigits(v, 4); }

// A cast or loaded number can put a value outside the enumeration into the field, so the axis is
// checked before the template is read.
bool KnownAxis(ExtrusionAxis axis) { return axis == ExtrusionAxis::Z || axis == ExtrusionAxis::X; }

}  // namespace

PathObject::~PathObject() {
    // The curve is shared and may outlive this component, and its event holds a callback that
    // captures this; without the removal it would call into a destroyed object.
    if (bezier) bezier->UpdateMeshEvent.Unsubscribe(this);
}

void PathObject::Describe(TypeBuilder<PathObject>& b) {
    // The derived arrays are registered along with the settings. pathOrigin is among them so that
    // FollowNode can compare the node's position with the one the stored points belong to.
    b.Field("editorData", &PathObject::editorData)
        .Field("bezier", &PathObject::bezier)
        .Field("mesh", &PathObject::mesh)
        .Field("material", &PathObject::material)
        .Field("distinctVertexPositions", &PathObject::distinctVertexPositions)
        .Field("verticesOffset", &PathObject::verticesOffset)
        .Field("tangentsAveraged", &PathObject::tangentsAveraged)
        .Field("tangents", &PathObject::tangents)
        .Field("points", &PathObject::points)
        .Field("binorms", &PathObject::binorms)
        .Field("normals", &PathObject::normals)
        .Field("VertCount", &PathObject::VertCount)
        .Field("MeshWidth", &PathObject::MeshWidth)
        .Field("MeshLength", &PathObject::MeshLength)
        .Field("MeshHeight", &PathObject::MeshHeight)
        .Field("CustomWidthOfCollider", &PathObject::CustomWidthOfCollider)
        .Field("CustomHeightOfCollider", &PathObject::CustomHeightOfCollider)
        .Field("UseMeshCollider", &PathObject::UseMeshCollider)
        .Field("NewMeshNeedsUpdate", &PathObject::NewMeshNeedsUpdate)
        .Field("RotationAngle", &PathObject::RotationAngle)
        .Field("extrusionAxis", &PathObject::extrusionAxis)
        .Field("pathOrigin", &PathObject::pathOrigin_);
    b.Method("CreateNewPath", &PathObject::CreateNewPath)
        .Method("UpdateNewMesh", &PathObject::UpdateNewMesh)
        .Method("UpdateMesh", &PathObject::UpdateMesh)
        .Method("UpdateCollider", &PathObject::UpdateCollider)
        .Method("DisableCollider", &PathObject::DisableCollider)
        .Method("ResetCollider", &PathObject::ResetCollider)
        .Method("ChangeExtrusionAxis", &PathObject::ChangeExtrusionAxis)
        .Method("RotatePath", &PathObject::RotatePath);
}

void PathObject::OnCreate() {
    // An existing path is first moved to the node and then subscribed to, while a missing one is
    // created at the node. The mesh is built last, since UpdateMesh needs the path.
    if (!bezier) {
        CreateNewPath();
    } else {
        FollowNode();
        Subscribe();
    }
    if (mesh) UpdateNewMesh();
}

void PathObject::FollowNode() {
    // Path points are world positions. A template placed somewhere, a copy or
    // a moved object takes its path along, as the path editor does when an
    // object is dragged.
    const Vec3 here = GetNode()->Position();
    // Shifts the points by the node's movement since the last call: an origin of (1, 0, 0) and a
    // node now at (4, 0, 0) move them by (3, 0, 0). Recording the new position afterwards keeps
    // the same shift from being applied twice.
    if (bezier && here != pathOrigin_) bezier->PositionChanged(here - pathOrigin_);
    pathOrigin_ = here;
}

void PathObject::Subscribe() {
    // The check keeps this object from being registered twice on one curve. Code that swaps the
    // bezier pointer directly does not pass through here.
    if (bezier && !bezier->UpdateMeshEvent.IsSubscribed(this))
        bezier->UpdateMeshEvent.Subscribe(this, [this] { UpdateMesh(); });
}

// Returns the node's existing component or adds one, so repeated builds reuse it; the renderer and
// collider versions below work the same way.
MeshFilter* PathObject::RequireFilter() {
    auto* f = GetNode()->GetComponent<MeshFilter>();
    return f ? f : GetNode()->AddComponent<MeshFilter>();
}

MeshRenderer* PathObject::RequireRenderer() {
    auto* r = GetNode()->GetComponent<MeshRenderer>();
    return r ? r : GetNode()->AddComponent<MeshRenderer>();
}

MeshCollider* PathObject::RequireCollider() {
    auto* c = GetNode()->GetComponent<MeshCollider>();
    return c ? c : GetNode()->AddComponent<MeshCollider>();
}

void PathObject::CreateNewPath() {
    // The old curve may still have other holders, so this object has to leave its event before
    // letting go of it.
    if (bezier) bezier->UpdateMeshEvent.Unsubscribe(this);
    pathOrigin_ = GetNode()->Position();
    bezier = std::make_shared<Bezier>(pathOrigin_);
    // Replaces all editor settings, with the new path's segment count passed in. No mesh is built
    // here.
    editorData = PathObjectEditorData(bezier->NumSegments());
    Subscribe();
}

// ---- frames ----

Vec3 PathObject::GetBinormal(const Vec3& tangent) const { return Math::Normalize(glm::cross(kUp, tangent)); }

// For a tangent of +Z, GetBinormal gives +X and this gives +Y, so the normal points to the upper
// side of the path.
Vec3 PathObject::GetNormal(const Vec3& tangent, const Vec3& binormal) const {
    return Math::Normalize(glm::cross(tangent, binormal));
}

Quat PathObject::GetOrientation(const Vec3& tangent, const Vec3& binormal) const {
    const Vec3 n = GetNormal(tangent, binormal);
    switch (extrusionAxis) {
        case ExtrusionAxis::Z:
            return Math::LookRotation(tangent, n);
        case ExtrusionAxis::X:
            // Pointing local z against the binormal brings local x onto the tangent. With the
            // tangent at +Z and the binormal at +X, local z goes to -X, y stays up and x runs
            // along +Z.
            return Math::LookRotation(-binormal, n);
    }
    // Reached when the axis is neither Z nor X; the identity leaves the vertices unturned.
    return Quat(1, 0, 0, 0);
}

// Ignores extrusionAxis and puts local z on the tangent, which suits the collider boxes, whose
// length lies in z. The cross product is in the opposite order to GetBinormal, so a +Z tangent
// gives a normal of -Y; the boxes are symmetric in x and y, so this half turn does not change
// their shape.
Quat PathObject::GetOrientation(const Vec3& tangent) const {
    const Vec3 b = glm::cross(tangent, kUp);
    const Vec3 n = GetNormal(tangent, b);
    return Math::LookRotation(tangent, n);
}

// ---- the template ----

void PathObject::UpdateNewMesh() {
    if (!mesh) {
        Log::Error("No mesh chosen", this);
        return;
    }
    // An unknown axis would otherwise fall into the X branch of the alongZ choices below.
    if (!KnownAxis(extrusionAxis)) {
        Log::Error("PathObject: extrusion axis " + std::to_string(static_cast<int32_t>(extrusionAxis)) +
                       " is neither Z nor X; the template is not read",
                   this);
        return;
    }
    if (mesh->Vertices().empty()) {
        Log::Error("PathObject: the template mesh '" + mesh->Name() + "' has no vertices; nothing is built", this);
        return;
    }
    {
        const bool alongZ = extrusionAxis == ExtrusionAxis::Z;
        const std::vector<Vec3>& source = mesh->Vertices();
        // A is the horizontal axis across the path and H the one along it. The smallest H has to
        // be known before the second loop can shift the template to start at depth 0.
        float maxA = -INFINITY, minA = INFINITY, maxY = -INFINITY, minY = INFINITY, minH = INFINITY;
        for (const Vec3& v : source) {
            const float a = alongZ ? v.x : v.z;
            const float h = alongZ ? v.z : v.x;
            maxA = std::max(maxA, a);
            minA = std::min(minA, a);
            maxY = std::max(maxY, v.y);
            minY = std::min(minY, v.y);
            minH = std::min(minH, h);
        }
        // A second read of a template starts afresh rather than adding to the first.
        distinctVertexPositions.clear();
        verticesOffset.clear();
        // Works on a copy of each vertex, as the template mesh may be shared. Depths of -1, 0 and
        // 1 are stored as 0, 1 and 2.
        for (Vec3 v : source) {
            float& along = alongZ ? v.z : v.x;
            along = Round4(along - minH);
            distinctVertexPositions.push_back(along);
            verticesOffset.push_back(v);
        }
        // unique removes only neighbouring duplicates, so the sort must come first. Rounding
        // beforehand lets exact comparison find the matches.
        std::sort(distinctVertexPositions.begin(), distinctVertexPositions.end());
        distinctVertexPositions.erase(std::unique(distinctVertexPositions.begin(), distinctVertexPositions.end()),
                                      distinctVertexPositions.end());
        // The smallest depth is 0 after the shift, so the last one is the full length.
        MeshLength = distinctVertexPositions.back();
        MeshWidth = std::fabs(maxA) + std::fabs(minA);
        MeshHeight = std::fabs(maxY) + std::fabs(minY);
        // Reading the template again discards custom collider sizes; UpdateMesh on its own keeps
        // them.
        CustomWidthOfCollider = MeshWidth;
        CustomHeightOfCollider = MeshHeight;
    }
    UpdateMesh();
}

// ---- the mesh ----

void PathObject::UpdateMesh() {
    if (!mesh) {
        Log::Error("No Mesh chosen", this);
        return;
    }
    if (!material) Log::Warning("No material chosen", this);
    if (!bezier || bezier->NumSegments() < 1) {
        Log::Error("PathObject: there is no path to lay the mesh along; create one with CreateNewPath", this);
        return;
    }
    // The triangles, normals and UVs are taken from mesh but the positions from verticesOffset, so
    // the two counts have to agree for the indices to fit.
    if (verticesOffset.size() != mesh->Vertices().size()) {
        Log::Error("PathObject: the template mesh is not the one last read; read it with UpdateNewMesh first", this);
        return;
    }
    // A copy spans the gap between its first and last depth. With a single depth there would be no
    // gap, and all copies would land on the same ring.
    if (distinctVertexPositions.size() < 2) {
        Log::Error("PathObject: the template mesh has no length along the extrusion axis; nothing is built", this);
        return;
    }
    // The order matters: the path is moved to the node before the rings are sampled from it, and
    // both the mesh and the collider are built from those rings.
    FollowNode();
    BuildRings();
    BuildMesh();
    if (UseMeshCollider) UpdateCollider();
}

void PathObject::BuildRings() {
    // Each segment gets its own table of lengths, whose last entry is taken as the length of the
    // whole segment.
    bezier->ReferenceLengths(tables_);
    segmentLengths_.clear();
    for (const auto& table : tables_) segmentLengths_.push_back(table.back());
    bezier->MeshLengthsOnCurve(distinctVertexPositions, segmentLengths_, distances_);

    points.clear();
    tangents.clear();
    for (size_t s = 0; s < distances_.size(); ++s) {
        const std::array<Vec3, 4> p = bezier->GetPointsInSegment(static_cast<int32_t>(s));
        // The distances count from the start of their own segment, so they are looked up in that
        // segment's table. Going through the length table spaces rings by distance, since equal
        // steps in t do not cover equal lengths on a curve.
        for (float d : distances_[s]) {
            const float t = Bezier::CalculatetValue(tables_[s], d);
            points.push_back(bezier->GetPoint(p, t));
            tangents.push_back(bezier->GetTangent(p, t));
        }
    }

    // Each inner ring takes the direction halfway between its own and the one
    // before, which softens the kink where two segments meet.
    const size_t rings = tangents.size();
    // Averages go to a separate array so that each one reads the unsmoothed tangent before it;
    // writing in place would carry earlier averages forward.
    tangentsAveraged.resize(rings);
    for (size_t i = 0; i < rings; ++i) {
        // The first and last ring keep their own direction. Elsewhere (0, 0, 1) followed by (1, 0,
        // 0) adds up to (1, 0, 1), about (0.71, 0, 0.71) once normalized.
        const Vec3 t = (i == 0 || i + 1 == rings) ? tangents[i] : tangents[i - 1] + tangents[i];
        tangentsAveraged[i] = Math::Normalize(t);
    }
    tangents = tangentsAveraged;

    binorms.resize(rings);
    normals.resize(rings);
    // The frames are computed from the smoothed tangents, so the turned vertices agree with the
    // tangents that are stored.
    for (size_t i = 0; i < rings; ++i) {
        binorms[i] = GetBinormal(tangents[i]);
        normals[i] = GetNormal(tangents[i], binorms[i]);
    }
}

void PathObject::BuildMesh() {
    const bool alongZ = extrusionAxis == ExtrusionAxis::Z;
    const bool alongX = extrusionAxis == ExtrusionAxis::X;
    const size_t vertexCount = verticesOffset.size();
    // Neighbouring copies share a ring: the last depth of one copy is the first of the next, which
    // leaves no gap between them. Depths 0, 1 and 2 therefore advance two rings per copy.
    const int32_t ringsPerCopy = static_cast<int32_t>(distinctVertexPositions.size()) - 1;

    ringOfVertex_.assign(vertexCount, 0);
    flat_.resize(vertexCount);
    // Splits each vertex into a ring number and a flat cross-section. Its depth is zeroed because
    // the ring's point on the curve now supplies that part of the position; keeping it would add
    // the depth twice.
    for (size_t j = 0; j < vertexCount; ++j) {
        Vec3 v = verticesOffset[j];
        if (alongZ || alongX) {
            float& along = alongZ ? v.z : v.x;
            for (size_t d = 0; d < distinctVertexPositions.size(); ++d)
                if (std::fabs(distinctVertexPositions[d] - along) <= 0.001f) ringOfVertex_[j] = static_cast<int32_t>(d);
            along = 0.0f;
        }
        flat_[j] = v;
    }

    orientations_.resize(points.size());
    for (size_t k = 0; k < points.size(); ++k) orientations_[k] = GetOrientation(tangents[k], binorms[k]);

    // Generated into the same mesh each time, so the arrays and GPU buffers
    // keep their size while a path is being edited.
    if (!generated_ || generated_ == mesh) {
        generated_ = std::make_shared<Mesh>(GetNode()->GetName() + " path");
        generated_->MarkDynamic();
    }
    std::vector<Vec3>& vertices = generated_->EditVertices();
    std::vector<Vec3>& vertexNormals = generated_->EditNormals();
    std::vector<Vec2>& uvs = generated_->EditUVs();
    std::vector<uint32_t>& triangles = generated_->EditIndices();
    std::vector<Color>& colors = generated_->EditColors();
    // Clearing keeps the vectors' capacity, so rebuilding at a similar size need not allocate
    // again.
    vertices.clear();
    vertexNormals.clear();
    uvs.clear();
    triangles.clear();
    colors.clear();

    const Vec3 origin = GetNode()->Position();
    const std::vector<Vec3>& templateNormals = mesh->Normals();
    const std::vector<Vec2>& templateUVs = mesh->UVs();
    const int32_t copies = bezier->NumMeshes;
    int32_t copy = 0;
    // Vertices are counted by NumMeshesPerSegment, but triangles, UVs and colours by NumMeshes.
    // The per-segment counts must add up to that total or the arrays no longer line up.
    for (int32_t perSegment : bezier->NumMeshesPerSegment) {
        for (int32_t c = copy; c < copy + perSegment; ++c) {
            for (size_t j = 0; j < vertexCount; ++j) {
                // With two rings per copy, a vertex at ring 1 of copy 3 uses ring 1 + 3 * 2 = 7.
                const size_t k = static_cast<size_t>(ringOfVertex_[j] + c * ringsPerCopy);
                const Quat& q = orientations_[k];
                // Turns the flat vertex into the ring's frame, moves it to the ring's world point
                // and then makes it relative to the node. Only the node's position is taken out,
                // not its rotation or scale.
                vertices.push_back(q * flat_[j] + points[k] - origin);
                // Templates without normals draw as facing up, as the renderer would.
                vertexNormals.push_back(q * (j < templateNormals.size() ? templateNormals[j] : kUp));
            }
        }
        copy += perSegment;
    }
    const std::vector<uint32_t>& templateTriangles = mesh->Indices();
    for (int32_t c = 0; c < copies; ++c) {
        // Each copy's vertices follow those of the copy before. With 24 template vertices, index 5
        // of copy 2 becomes 5 + 48 = 53.
        const uint32_t base = static_cast<uint32_t>(c * vertexCount);
        for (uint32_t index : templateTriangles) triangles.push_back(index + base);
    }
    // Missing UVs are filled with zero so that the array still has one entry per vertex.
    for (int32_t c = 0; c < copies; ++c)
        for (size_t j = 0; j < vertexCount; ++j) uvs.push_back(j < templateUVs.size() ? templateUVs[j] : Vec2(0.0f));
    // Templates painted with vertex colours (our low-poly pieces are) keep them.
    const std::vector<Color>& templateColors = mesh->Colors();
    // A template without colours leaves the array empty; a partly coloured one is padded to full
    // length.
    if (!templateColors.empty())
        for (int32_t c = 0; c < copies; ++c)
            for (size_t j = 0; j < vertexCount; ++j)
                colors.push_back(j < templateColors.size() ? templateColors[j] : Color{});
    // Comes after the last edit to the arrays, so the change is announced with the complete mesh
    // in place.
    generated_->MarkChanged();

    RequireFilter()->mesh = generated_;
    RequireRenderer()->material = material;
    VertCount = static_cast<int32_t>(vertices.size());
}

// ---- the collider ----

void PathObject::UpdateCollider() {
    if (!UseMeshCollider) {
        DisableCollider();
        return;
    }
    // This method can also be called on its own, before any build, so path, depths and rings may
    // be missing. With no depths read, ringsPerCopy is -1, which the test below catches too.
    const int32_t copies = bezier ? bezier->NumMeshes : 0;
    const int32_t ringsPerCopy = static_cast<int32_t>(distinctVertexPositions.size()) - 1;
    if (copies <= 0 || ringsPerCopy <= 0 || points.empty()) {
        DisableCollider();
        return;
    }

    const std::shared_ptr<Mesh> cube = Primitives::Shared(PrimitiveType::Cube);
    // A copy of the vertices, because the cube is shared and gets reshaped here.
    std::vector<Vec3> box = cube->Vertices();
    const float halfWidth = CustomWidthOfCollider / 2.0f;
    const float halfHeight = CustomHeightOfCollider / 2.0f;
    // Only the sign of each cube coordinate matters, not the cube's size. Width 2, height 3 and
    // length 4 give x of -1 or 1, y of -1.5 or 1.5 and z from 0 to 4, so the box begins at its
    // ring and reaches forward.
    for (Vec3& v : box) {
        v.x = v.x > 0 ? halfWidth : (v.x < 0 ? -halfWidth : v.x);
        v.y = v.y > 0 ? halfHeight : (v.y < 0 ? -halfHeight : v.y);
        v.z = v.z > 0 ? MeshLength : (v.z < 0 ? 0.0f : v.z);
    }

    const Vec3 origin = GetNode()->Position();
    std::vector<Vec3> vertices;
    std::vector<int32_t> triangles;
    vertices.reserve(box.size() * copies);
    triangles.reserve(cube->Indices().size() * copies);
    for (int32_t c = 0; c < copies; ++c) {
        // The first ring of the copy; its point and tangent place the whole box.
        const size_t ring = static_cast<size_t>(c * ringsPerCopy);
        // The rings date from the last build, while the copy count is read from the curve now, so
        // the count may run past them.
        if (ring >= points.size()) break;
        // Straight boxes, even where the copy bends: one per copy is enough to walk against.
        const Quat q = GetOrientation(tangents[ring]);
        for (const Vec3& v : box) vertices.push_back(q * v + points[ring] - origin);
        const int32_t base = static_cast<int32_t>(c * box.size());
        for (uint32_t index : cube->Indices()) triangles.push_back(static_cast<int32_t>(index) + base);
    }
    MeshCollider* collider = RequireCollider();
    collider->SetMesh(std::move(vertices), std::move(triangles));
    // Undoes an earlier DisableCollider, which leaves the component on the node but switched off.
    collider->SetEnabled(true);
}

void PathObject::DisableCollider() {
    // An empty collider would only be reported as broken; switch it off too.
    if (auto* c = GetNode()->GetComponent<MeshCollider>()) {
        c->SetMesh({}, {});
        c->SetEnabled(false);
    }
}

// Returns to the size measured from the template. The collider is rebuilt from the existing rings,
// without rebuilding the mesh.
void PathObject::ResetCollider() {
    CustomWidthOfCollider = MeshWidth;
    CustomHeightOfCollider = MeshHeight;
    UpdateCollider();
}

// ---- editing ----

void PathObject::ChangeExtrusionAxis(std::string axis) {
    // Changes the setting alone. The stored depths and offsets still belong to the previous axis
    // until UpdateNewMesh reads the template again.
    if (axis == "X")
        extrusionAxis = ExtrusionAxis::X;
    else if (axis == "Z")
        extrusionAxis = ExtrusionAxis::Z;
    else
        Log::Warning("PathObject: extrusion axis \"" + axis + "\" is neither \"X\" nor \"Z\"; the axis stays", this);
}

void PathObject::RotatePath() {
    // Turns the curve's points by the stored angle. The mesh is not rebuilt directly here; that is
    // left to UpdateMesh.
    if (bezier) bezier->RotatePoints(RotationAngle);
}

void PathObject::CollectGuideLines(std::vector<GuideLine>& out) const {
    out.clear();
    constexpr float kLength = 15.0f;
    // Draws from the rings of the last build, in world positions. The size tests are needed
    // because these arrays are separate registered fields and may differ in length.
    for (size_t i = 0; i < points.size(); ++i) {
        if (editorData.drawNormals && i < normals.size())
            out.push_back({points[i], points[i] + normals[i] * kLength, Color{0, 0, 1, 1}});
        if (editorData.drawTangents && i < tangents.size())
            out.push_back({points[i], points[i] + tangents[i] * kLength, Color{1, 0, 0, 1}});
        if (editorData.drawBinormals && i < binorms.size())
            out.push_back({points[i], points[i] + binorms[i] * kLength, Color{0, 1, 1, 1}});
    }
}

/*
 * Sweeps a flat outline along a chain of points into a tube mesh. Init reads the outline once into
 * segments; ShowPoints then takes each new set of points and, unless headless, has CreateMesh
 * place the outline at both ends of every segment and join the two rings with quads. Positions and
 * normals are rewritten on each full build, while LayOut fills texture coordinates and triangles
 * for the same vertex order, so the two must change together.
 */
#include "Gameplay/WaterThrower/Stroke.h"

#include <algorithm>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"

using namespace orrin;

namespace kestrel {

namespace {

// Scales first, then rotates, then moves: the scale multiplies the rotation's columns.
Mat4 TrsMatrix(const Vec3& position, const Quat& rotation, const Vec3& s) {
    Mat4 m = glm::mat4_cast(rotation);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

Vec3 Apply(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.0f)); }

// Apply for a point of the cross-section, which lies in z = 0: the same sums
// in the same order as the full product, without the terms that are zero.
inline Vec3 ApplyFlat(const Mat4& m, const Vec3& p) {
    return Vec3(m[0]) * p.x + Vec3(m[1]) * p.y + Vec3(m[3]);
}

// Math::Normalize, here where the compiler can inline it into the quad loop.
inline Vec3 Unit(const Vec3& v) {
    const float len = glm::length(v);
    // A vector too short to have a direction gives zero, so coincident points yield zero normals,
    // not NaN.
    return len > Math::kEpsilonNormal ? v / len : Vec3(0.0f);
}

}  // namespace

Vec3 Stroke::TransformPoint(const Vec3& position, const Quat& rotation, const Vec3& _scale, const Vec3& localPos) {
    matrix = TrsMatrix(position, rotation, _scale);
    return Apply(matrix, localPos);
}

void Stroke::Init() {
    mesh = std::make_shared<Mesh>("Stroke");
    mesh->MarkDynamic();
    meshFilter = GetNode()->GetComponent<MeshFilter>();
    if (!meshFilter) Log::Warning("Stroke: no MeshFilter on the stream object; the stream is not drawn", this);

    segments.clear();
    if (!polygon) {
        Log::Warning("Stroke: no cross-section outline; the stream has no tube", this);
        return;
    }
    const Vec3 s = polygon->GetNode()->LocalScale();
    for (const Vec2& p : polygon->points) segments.push_back(Vec3(p.x * s.x, p.y * s.y, 0.0f));
    // The order decides which way the tube faces: reversing it turns both the triangles' winding
    // and the normals CreateMesh derives.
    std::reverse(segments.begin(), segments.end());
}

void Stroke::ShowPoints(std::span<const Vec3> points) {
    if (Application::IsHeadless())
        Points.assign(points.begin(), points.end());
    else
        CreateMesh(points);
}

void Stroke::CreateMesh(std::span<const Vec3> points) {
    // Kept before the early return, so Points follows the stream even when no tube can be built.
    Points.assign(points.begin(), points.end());
    const int N = static_cast<int>(points.size());
    const int S = static_cast<int>(segments.size());
    if (N < 2 || S < 2) return;
    if (!mesh) mesh = std::make_shared<Mesh>("Stroke");

    const size_t quads = static_cast<size_t>(N - 1) * static_cast<size_t>(S);
    std::vector<Vec3>& vertices = mesh->EditVertices();
    std::vector<Vec3>& normals = mesh->EditNormals();
    vertices.resize(4 * quads);
    normals.resize(4 * quads);
    ring0_.resize(S);
    ring1_.resize(S);
    // The index count also catches a mesh replaced by Init: that one is empty while the remembered
    // counts may still match.
    if (layoutPoints_ != N || layoutSections_ != S || mesh->IndexCount() != static_cast<int>(6 * quads))
        LayOut(N, S);

    scale0 = Vec3(1.0f) * curve.Evaluate(0.0f);
    for (int i = 0; i < N - 1; ++i) {
        forward = points[i + 1] - points[i];
        // LookRotation of a zero vector is no rotation, as coincident points need.
        const Quat R = Math::LookRotation(forward, Vec3(0, 1, 0));
        const float e = curve.Evaluate(static_cast<float>(i) / static_cast<float>(N));
        scale = Vec3(1.0f) * e;
        // The phase shifts by noiseFrequence per point, so the width varies along the stream as
        // well as over time. A noiseScale of 0.2 and noise of 0.5 widen a ring by 10%.
        const float w =
            noiseScale > 0 ? 1.0f + noiseScale * Math::PerlinNoise(Time::time + noiseFrequence * i, 0.0f) : 1.0f;
        scale1 = scale * w;

        // The same matrices TransformPoint builds, made once per ring instead
        // of once per corner; the corners come out bit for bit the same.
        const Mat4 start = TrsMatrix(points[i], R, scale0);
        const Mat4 end = TrsMatrix(points[i + 1], R, scale1);
        for (int j = 0; j < S; ++j) {
            ring0_[j] = ApplyFlat(start, segments[j]);
            ring1_[j] = ApplyFlat(end, segments[j]);
        }

        const Vec3 along = Unit(forward);
        for (int j = 0; j < S; ++j) {
            // The last section point joins back to the first, closing the outline.
            const int k = j + 1 == S ? 0 : j + 1;
            // Quad j of segment i owns four vertices in a row: with S 6, i 2 and j 1 they start at
            // 52. Their order, start j, end j, end k, start k, is what LayOut indexes.
            const int v = 4 * (j + i * S);
            vertices[v] = ring0_[j];
            vertices[v + 1] = ring1_[j];
            vertices[v + 2] = ring1_[k];
            vertices[v + 3] = ring0_[k];
            tangent = ring0_[k] - ring0_[j];
            normal = glm::cross(along, Unit(tangent));
            normals[v] = normal;
            normals[v + 1] = normal;
            normals[v + 2] = normal;
            normals[v + 3] = normal;
        }
        matrix = start;
        // The next segment starts as wide as this one ended, leaving no step in width at the
        // joint.
        scale0 = scale1;
    }
    // The last quad of the far end: with N 3 and S 4 its corners are vertices 28 to 31 of 32.
    const int last = 4 * ((S - 1) + (N - 2) * S);
    for (int c = 0; c < 4; ++c) faces[c] = vertices[last + c];

    if (meshFilter) meshFilter->mesh = mesh;
}

void Stroke::LayOut(int N, int S) {
    const size_t quads = static_cast<size_t>(N - 1) * static_cast<size_t>(S);
    std::vector<Vec2>& uvs = mesh->EditUVs();
    std::vector<uint32_t>& triangles = mesh->EditIndices();
    uvs.resize(4 * quads);
    triangles.resize(6 * quads);
    const float fS = static_cast<float>(S);
    const float fLast = static_cast<float>(N - 1);
    for (int i = 0; i < N - 1; ++i) {
        const float v0 = static_cast<float>(i) / fLast;
        const float v1 = static_cast<float>(i + 1) / fLast;
        for (int j = 0; j < S; ++j) {
            const uint32_t v = static_cast<uint32_t>(4 * (j + i * S));
            const float u0 = static_cast<float>(j) / fS;
            // Reaches 1 on the closing quad instead of wrapping to 0, which works because quads
            // share no vertices.
            const float u1 = static_cast<float>(j + 1) / fS;
            uvs[v] = Vec2(u0, v0);
            uvs[v + 1] = Vec2(u0, v1);
            uvs[v + 2] = Vec2(u1, v1);
            uvs[v + 3] = Vec2(u1, v0);
            const size_t t = 6 * static_cast<size_t>(j + i * S);
            triangles[t] = v;
            triangles[t + 1] = v + 1;
            triangles[t + 2] = v + 2;
            triangles[t + 3] = v;
            triangles[t + 4] = v + 2;
            triangles[t + 5] = v + 3;
        }
    }
    layoutPoints_ = N;
    layoutSections_ = S;
}

}  // namespace kestrel

#pragma once
#include <memory>
#include <optional>
#include <string_view>

#include "Render/Mesh.h"

namespace orrin {

enum class PrimitiveType { Cube, Sphere, Cylinder, Capsule, Cone, Plane, Quad };

// The engine's built-in shapes, in the sizes scene tools expect:
//   Cube      1 x 1 x 1, centred; 4 vertices per face, face normals (24 / 36 indices)
//   Sphere    radius 0.5, centred
//   Cylinder  radius 0.5, from y = -1 to 1, capped
//   Capsule   radius 0.5, from y = -1 to 1 including the round ends
//   Cone      base radius 0.5 at y = -0.5, tip at y = 0.5, capped
//   Plane     10 x 10 in x and z, facing +y, 10 x 10 cells
//   Quad      1 x 1 in x and y, facing -z (towards a camera that looks along +z)
// Texture coordinates lie in [0, 1]. Builders refill `out` keeping its capacity.
// Round shapes default to 16 segments around: the low-poly look, and a
// software rasteriser shades vertices on one thread.
namespace Primitives {

void BuildCube(Mesh& out);
void BuildSphere(Mesh& out, int longitudeSegments = 16, int latitudeSegments = 10);
void BuildCylinder(Mesh& out, int sides = 16);
void BuildCapsule(Mesh& out, int sides = 16, int capRings = 4);
void BuildCone(Mesh& out, int sides = 16);
void BuildPlane(Mesh& out, int cells = 10);
void BuildQuad(Mesh& out);
void Build(PrimitiveType type, Mesh& out);

// A new mesh of the shape, the caller's to change.
std::shared_ptr<Mesh> Create(PrimitiveType type);
// One mesh per shape for the whole run, shared by everything that draws it; never edit it.
std::shared_ptr<Mesh> Shared(PrimitiveType type);

const char* Name(PrimitiveType type);
std::optional<PrimitiveType> FromName(std::string_view name);

}  // namespace Primitives
}  // namespace orrin

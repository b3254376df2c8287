#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Render/Mesh.h"

namespace orrin {

// Meshes made by content tools, kept as "<resource path>.mesh.json":
//   {"vertices": [[x, y, z], ...], "normals": [[x, y, z], ...],
//    "uvs": [[u, v], ...], "colors": [[r, g, b, a], ...], "triangles": [i, j, k, ...]}
// Only "vertices" and "triangles" are required; the other lists, when given,
// have one entry per vertex. Resources::Load<Mesh>("Paths/Meshes/Fence")
// reads "Paths/Meshes/Fence.mesh.json" when no built-in shape has that name.
namespace MeshFile {

// False with the reason when the text is not a mesh the renderer can draw.
bool FromJson(const nlohmann::ordered_json& j, Mesh& out, std::string& error);
nlohmann::ordered_json ToJson(const Mesh& mesh);
// Null, with one error line naming the file, when it cannot be read.
std::shared_ptr<Mesh> Load(const std::string& fullPath, const std::string& name);

}  // namespace MeshFile
}  // namespace orrin

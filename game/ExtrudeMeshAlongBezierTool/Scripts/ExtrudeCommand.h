#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The path tool from the command line, for content work without opening the
// game:
//   firefighter --extrude PATH_FILE --mesh MESH --out FILE [--axis Z|X]
// PATH_FILE is a path ({"points": [[x, y, z], ...]}) or a path template (a
// node file with a PathObject, whose template mesh is used when --mesh is
// left out). MESH is a resource path under the assets folder ("Cube",
// "Paths/Meshes/FenceSection") or a .mesh.json file. FILE gets the merged
// mesh: Wavefront OBJ when it ends in ".obj", otherwise the .mesh.json form.
// Prints the copy, ring and vertex counts; returns the process exit code.
int RunExtrudeCommand(const std::vector<std::string>& args, std::FILE* out = stdout, std::FILE* err = stderr);

#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The skin pictures from the command line, drawn in a window (they need the
// OpenGL renderer):
//   firefighter --capture-skins [--arenas] [--out DIR]
// renders each skin of the catalogue alone through the capture scene and
// writes the pictures the catalogue looks up (Skins/Preview/<id>.png) under
// the resources folder, or under DIR; with --arenas the arena pictures too.
// Prints one line per picture; returns the process exit code (0 when every
// picture was written).
int RunCaptureSkinsCommand(const std::vector<std::string>& args, std::FILE* out = stdout,
                           std::FILE* err = stderr);

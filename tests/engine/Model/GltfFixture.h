#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <tiny_gltf.h>

namespace orrin::test {

// A small glTF model built in code and written as a .glb, so the loader's
// tests need no content files:
//   Armature ─ Hips (joint 0, at y 1) ─ Spine (joint 1, at y 2) ─ Opt_Hat (a rigid triangle)
//            └ Body (a skinned triangle: one vertex on each joint, one on Hips)
// materials "Coat" (red) and "Hat"; clips "Idle" (the spine turns 90° about z
// over a second, linear) and "Run" (the hips travel 2 along z and rise 0.5
// half way, linear; the spine snaps round at 0.5 s, step).
struct GltfFixture {
    tinygltf::Model model;
    std::vector<uint8_t> bin;

    GltfFixture();
    // Appends data to the binary buffer and an accessor over it; its index.
    int AddAccessor(const void* data, size_t bytes, int type, int componentType, size_t count);
    int AddFloats(const std::vector<float>& v, int type);
    // The .glb file's bytes.
    std::vector<uint8_t> Write();
};

}  // namespace orrin::test

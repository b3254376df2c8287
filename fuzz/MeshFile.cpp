// Mesh files made by the content tools (Paths/Meshes/*.mesh.json).
#include <string>

#include "FuzzSupport.h"
#include "Render/Mesh.h"
#include "Render/MeshFile.h"

using namespace orrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    orrin::LogCapture log;
    const std::string file = fuzz::WriteScratch("Fuzzed.mesh.json", fuzz::Text(data, size));
    std::shared_ptr<Mesh> mesh = MeshFile::Load(file, "Fuzzed");
    if (!mesh) {
        FUZZ_CHECK(log.ContainsSubstring(file), "a refused mesh file is not named in the log");
        return 0;
    }
    // A mesh the reader accepts is one the renderer can draw.
    const size_t vertices = mesh->Vertices().size();
    FUZZ_CHECK(mesh->Indices().size() % 3 == 0, "a triangle list that is not whole");
    for (uint32_t i : mesh->Indices()) FUZZ_CHECK(i < vertices, "an index past the last vertex");
    for (size_t n : {mesh->Normals().size(), mesh->UVs().size(), mesh->Colors().size()})
        FUZZ_CHECK(n == 0 || n == vertices, "a vertex list of another length");

    // Written back, it reads as the same mesh.
    Mesh again;
    std::string error;
    FUZZ_CHECK(MeshFile::FromJson(MeshFile::ToJson(*mesh), again, error), error);
    FUZZ_CHECK(again.Vertices().size() == vertices && again.Indices() == mesh->Indices(), "a round trip changed it");
    return 0;
}

// Path files (Paths/*.json: a path, or a path template with its PathObject),
// read and laid out by the path tool as content work does.
#include <cstdio>
#include <string>
#include <vector>

#include "ExtrudeMeshAlongBezierTool/Scripts/ExtrudeCommand.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    static std::FILE* sink = std::fopen("/dev/null", "w");
    const std::string_view text = fuzz::Text(data, size);
    const std::string file = fuzz::WriteScratch("Fuzzed.json", text);
    std::vector<std::string> args = {"--extrude", file, "--out", fuzz::WriteScratch("Out.mesh.json", "")};
    // A template names its own mesh; a bare path gets the kerb stone.
    if (text.find("\"mesh\"") == std::string_view::npos) {
        args.push_back("--mesh");
        args.push_back("Paths/Meshes/KerbStone");
    }
    if (!text.empty() && (text.back() & 1)) {
        args.push_back("--axis");
        args.push_back("X");
    }
    RunExtrudeCommand(args, sink, sink);
    return 0;
}

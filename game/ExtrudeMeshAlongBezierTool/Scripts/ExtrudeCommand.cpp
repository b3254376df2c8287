/*
 * Runs the path extrusion once from the command line and writes the merged mesh to a file.
 * Arguments are checked first, then the path is read from JSON, either bare or out of a PathObject
 * in a node file, and the template mesh is loaded. A PathObject on a temporary node does the
 * building, and its result goes out as OBJ or as mesh JSON. Bad usage returns 2, a failed read,
 * build or write returns 1, and success returns 0.
 */
#include "ExtrudeMeshAlongBezierTool/Scripts/ExtrudeCommand.h"

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "Core/Application.h"
#include "Core/JsonText.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/PathFields.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/PathObject.h"
#include "Render/Material.h"
#include "Render/Mesh.h"
#include "Render/MeshFile.h"
#include "Render/MeshFilter.h"
#include "Runtime/Engine.h"
#include "Scene/Resources.h"

using namespace orrin;

namespace {

const char* kUsage = "usage: firefighter --extrude PATH_FILE --mesh MESH --out FILE [--axis Z|X]\n";

// Reports its own failure to err, so the caller only has to turn an empty result into an exit
// code.
std::optional<Json> ReadJson(const std::string& file, std::FILE* err) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(err, "firefighter: cannot read '%s'\n", file.c_str());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Refuses nesting past the limit too, which keeps the search below off the stack's edge.
    Json j;
    std::string why;
    if (!orrin::JsonText::Parse(text.str(), j, why)) {
        std::fprintf(err, "firefighter: '%s' is not JSON (%s)\n", file.c_str(), why.c_str());
        return std::nullopt;
    }
    return j;
}

// The fields of the first PathObject in a node file (depth first), or nothing.
const Json* PathObjectFields(const Json& node) {
    // The result points into the given document, which has to outlive it. A bare path file has
    // neither components nor children, so it ends in null and the caller treats the whole document
    // as the path.
    if (!node.is_object()) return nullptr;
    // A PathObject entry without "fields" does not count as a match; the search goes on to the
    // remaining components and then the children.
    if (auto c = node.find("components"); c != node.end() && c->is_array())
        for (const Json& component : *c)
            if (component.is_object() && component.contains("type") && component["type"] == "PathObject" &&
                component.contains("fields"))
                return &component["fields"];
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (const Json& child : *children)
            if (const Json* found = PathObjectFields(child)) return found;
    return nullptr;
}

std::shared_ptr<Mesh> LoadMesh(const std::string& name, std::FILE* err) {
    // The suffix is 10 characters long. Asking for more than 10 keeps the subtraction from
    // wrapping on short names and sends a bare ".mesh.json" to the resource lookup.
    const bool isFile = name.size() > 10 && name.compare(name.size() - 10, 10, ".mesh.json") == 0;
    std::shared_ptr<Mesh> mesh = isFile ? MeshFile::Load(name, name) : Resources::Load<Mesh>(name);
    if (!mesh) std::fprintf(err, "firefighter: no mesh '%s'\n", name.c_str());
    return mesh;
}

bool WriteObj(const Mesh& mesh, const std::string& file) {
    std::ofstream out(file);
    if (!out) return false;
    out << "# extruded path: " << mesh.VertexCount() << " vertices, " << mesh.TriangleCount() << " triangles\n";
    for (const Vec3& v : mesh.Vertices()) out << "v " << v.x << ' ' << v.y << ' ' << v.z << '\n';
    for (const Vec2& t : mesh.UVs()) out << "vt " << t.x << ' ' << t.y << '\n';
    for (const Vec3& n : mesh.Normals()) out << "vn " << n.x << ' ' << n.y << ' ' << n.z << '\n';
    // Positions, UVs and normals are addressed by one shared index below, so a mesh that has UVs
    // or normals needs one for each vertex.
    const bool uv = !mesh.UVs().empty(), normal = !mesh.Normals().empty();
    const auto& idx = mesh.Indices();
    // The bound drops an incomplete triangle at the end of the index list.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        out << 'f';
        // OBJ faces wind the other way round from ours.
        for (uint32_t k : {idx[i], idx[i + 2], idx[i + 1]}) {
            // OBJ counts from 1. Index 4 becomes 5/5/5 with both attributes, 5/5 with UVs alone,
            // 5//5 with normals alone and plain 5 with neither.
            out << ' ' << k + 1;
            if (uv || normal) out << '/' << (uv ? std::to_string(k + 1) : "");
            if (normal) out << '/' << k + 1;
        }
        out << '\n';
    }
    return static_cast<bool>(out);
}

}  // namespace

int RunExtrudeCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::string pathFile, meshName, outFile, axis = "Z";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Maps the option to the string it fills. A repeated option overwrites the earlier value,
        // and the argument after an option is taken as its value whatever it looks like.
        std::string* target = a == "--extrude" ? &pathFile
                              : a == "--mesh"  ? &meshName
                              : a == "--out"   ? &outFile
                              : a == "--axis"  ? &axis
                                               : nullptr;
        if (!target) {
            std::fprintf(err, "firefighter: unknown option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(err, "firefighter: %s needs a value\n%s", a.c_str(), kUsage);
            return 2;
        }
        *target = args[++i];
    }
    if (pathFile.empty() || outFile.empty()) {
        std::fputs(kUsage, err);
        return 2;
    }
    if (axis != "Z" && axis != "X") {
        std::fprintf(err, "firefighter: the axis is Z or X, not '%s'\n", axis.c_str());
        return 2;
    }

    auto doc = ReadJson(pathFile, err);
    if (!doc) return 1;
    const Json* fields = PathObjectFields(*doc);
    // A PathObject without a "bezier" field yields null here, which reads successfully as no path
    // and is then refused by the test on bezier below.
    const Json& pathJson = fields ? (fields->contains("bezier") ? (*fields)["bezier"] : Json()) : *doc;
    // The template's own mesh is a fallback; a name given with --mesh wins.
    if (meshName.empty() && fields && fields->contains("mesh") && (*fields)["mesh"].is_string())
        meshName = (*fields)["mesh"].get<std::string>();
    if (meshName.empty()) {
        std::fprintf(err, "firefighter: no template mesh: give --mesh\n%s", kUsage);
        return 2;
    }

    FieldReadContext ctx;
    std::shared_ptr<Bezier> bezier;
    // Read returns true for null, hence the second test. In that case ctx.error is empty and the
    // message falls back to "no path".
    if (!FieldTraits<std::shared_ptr<Bezier>>::Read(pathJson, bezier, ctx) || !bezier) {
        std::fprintf(err, "firefighter: '%s'%s: %s\n", pathFile.c_str(), ctx.errorPointer.c_str(),
                     ctx.error.empty() ? "no path" : ctx.error.c_str());
        return 1;
    }
    auto mesh = LoadMesh(meshName, err);
    if (!mesh) return 1;

    // A throwaway world: the path object needs a node to live on.
    Application::SetHeadless(true);
    // UpdateNewMesh returns nothing and reports problems through the log, so the capture has to be
    // in place before it runs.
    LogCapture capture;
    Engine engine;
    Node* node = Node::Create("Extrude");
    auto* path = node->AddComponent<PathObject>();
    path->bezier = bezier;
    // The axis has to be set before UpdateNewMesh, which measures and flattens the template along
    // it.
    path->ChangeExtrusionAxis(axis);
    path->UseMeshCollider = false;
    path->mesh = mesh;
    path->material = std::make_shared<Material>();  // looks are not the tool's business
    path->UpdateNewMesh();
    // One logged error fails the command, even if a mesh was produced; warnings are let through.
    for (const LogEntry& e : capture.Entries())
        if (e.level == LogLevel::Error) {
            std::fprintf(err, "firefighter: %s\n", e.text.c_str());
            return 1;
        }

    const std::shared_ptr<Mesh>& result = path->GeneratedMesh();
    if (!result) {
        std::fprintf(err, "firefighter: nothing was built\n");
        return 1;
    }
    // The longer-than-4 test guards the subtraction; a file named just ".obj" gets the JSON form.
    const bool obj = outFile.size() > 4 && outFile.compare(outFile.size() - 4, 4, ".obj") == 0;
    bool written = false;
    if (obj) {
        written = WriteObj(*result, outFile);
    } else {
        std::ofstream file(outFile);
        file << MeshFile::ToJson(*result).dump() << '\n';
        written = static_cast<bool>(file);
    }
    if (!written) {
        std::fprintf(err, "firefighter: cannot write '%s'\n", outFile.c_str());
        return 1;
    }
    std::fprintf(out, "%s: %d copies, %d rings, %d vertices, %d triangles -> %s\n", pathFile.c_str(),
                 path->bezier->NumMeshes, static_cast<int>(path->points.size()), path->VertCount,
                 result->TriangleCount(), outFile.c_str());
    return 0;
}

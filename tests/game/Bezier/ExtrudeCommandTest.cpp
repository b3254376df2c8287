/*
 * Calls the extrude command in-process on small files in the temporary directory and checks its
 * exit code, its printed text and the meshes it writes. Run hands RunExtrudeCommand two temporary
 * streams, and Slurp turns them into `printed` and `errors`, which hold the latest run alone. The
 * expected codes are 0 for success, 2 for arguments that cannot be used and 1 for input or output
 * that fails.
 */
#include "ExtrudeMeshAlongBezierTool/Scripts/ExtrudeCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Application.h"
#include "Render/Mesh.h"
#include "Render/MeshFile.h"
#include "support/GameFixture.h"

using namespace orrin;

namespace {

class ExtrudeCommandTest : public test::GameTest {
public:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string file = tempDir.Path() + "/" + name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the command opens it.
        std::ofstream(file) << text;
        return file;
    }
    // Runs the command, keeping what it prints.
    int Run(const std::vector<std::string>& args) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int rc = RunExtrudeCommand(args, out, err);
        printed = Slurp(out);
        errors = Slurp(err);
        return rc;
    }
    // Takes over the stream: it closes `f`, so the caller must not use it afterwards. The rewind
    // is needed because writing left the position at the end, where a read would find nothing.
    static std::string Slurp(std::FILE* f) {
        std::string text;
        std::rewind(f);
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
        return text;
    }
    std::string printed, errors;
};

// Four points make one cubic segment, and spacing them at thirds of 5.5 keeps the speed along it
// even.
const char* kStraight = R"({"points": [[0, 0, 0], [0, 0, 1.8333], [0, 0, 3.6667], [0, 0, 5.5]]})";

}  // namespace

TEST_F(ExtrudeCommandTest, PrintsTheCountsAndWritesTheMesh) {
    const std::string pathFile = Write("kerb.json", kStraight);
    const std::string outFile = tempDir.Path() + "/kerb.mesh.json";
    // A unit cube fits five whole times into 5.5 units. Five copies need 5 + 1 rings, 5 * 24 = 120
    // vertices and 5 * 12 = 60 triangles.
    ASSERT_EQ(Run({"--extrude", pathFile, "--mesh", "Cube", "--out", outFile}), 0) << errors;
    EXPECT_NE(printed.find("5 copies, 6 rings, 120 vertices, 60 triangles"), std::string::npos) << printed;
    auto written = MeshFile::Load(outFile, "kerb");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->VertexCount(), 120);
    EXPECT_EQ(written->TriangleCount(), 60);

    const std::string objFile = tempDir.Path() + "/kerb.obj";
    // A cube is as long in x as in z, so the other axis must give the same counts.
    ASSERT_EQ(Run({"--extrude", pathFile, "--mesh", "Cube", "--out", objFile, "--axis", "X"}), 0) << errors;
    std::ifstream obj(objFile);
    int vertices = 0, faces = 0;
    for (std::string line; std::getline(obj, line);) {
        // `rfind` with position 0 is a starts-with test, and the bool adds 0 or 1. The space after
        // the letter keeps "vn" and "vt" lines out of the vertex count.
        vertices += line.rfind("v ", 0) == 0;
        faces += line.rfind("f ", 0) == 0;
    }
    EXPECT_EQ(vertices, 120);
    EXPECT_EQ(faces, 60);
}

TEST_F(ExtrudeCommandTest, PathTemplateBringsItsOwnMesh) {
    // Without --mesh the template has to come from the path file itself. The number of copies
    // depends on that data file, so the check looks for the wording alone.
    ASSERT_EQ(Run({"--extrude", Application::DataPath() + "/Paths/Fence.json", "--out", tempDir.Path() + "/f.obj"}),
              0)
        << errors;
    EXPECT_NE(printed.find(" copies, "), std::string::npos) << printed;
}

TEST_F(ExtrudeCommandTest, BadInputIsReportedWithAnExitCode) {
    const std::string good = Write("good.json", kStraight);
    // A chain of cubic segments has 4, 7, 10... points; five fall between one segment and two.
    const std::string five = Write("five.json", R"({"points": [[0,0,0],[0,0,1],[0,0,2],[0,0,3],[0,0,4]]})");
    const std::string broken = Write("broken.json", "{\"points\": [");
    // A template nested 20,000 nodes deep, a component type that is not a
    // string, a point beyond a float and a number beyond a double.
    std::string deepText;
    // Openings and closings match, so the text is valid JSON and must be refused for its depth,
    // not as a syntax error.
    for (int i = 0; i < 20000; ++i) deepText += "{\"children\": [";
    deepText += "{}";
    for (int i = 0; i < 20000; ++i) deepText += "]}";
    const std::string deep = Write("deep.json", deepText);
    // There are no points on the node or its child, so the search has to get past the numeric type
    // and end in the message about points.
    const std::string oddType = Write("oddtype.json", R"({"components": [{"type": 5}], "children": [{"name": "x"}]})");
    // 1e39 fits a double but not a float, whose limit is about 3.4e38, so it parses and fails the
    // later range check. 1e999 is beyond a double too and already fails in the parser.
    const std::string farPoint = Write("far.json", R"({"points": [[0,0,0],[0,0,1],[0,0,1e39],[0,0,3]]})");
    const std::string overflow = Write("overflow.json", R"({"points": [[0,0,0],[0,0,1],[0,0,1e999],[0,0,3]]})");
    const std::string out = tempDir.Path() + "/out.obj";
    // `says` is a piece of text that must occur in the error stream, not the whole message.
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {{"--extrude", good, "--mesh", "Cube"}, 2, "usage"},
        {{"--extrude", good, "--mesh", "Cube", "--out", out, "--axis", "Y"}, 2, "axis"},
        {{"--extrude", good, "--mesh", "Cube", "--out"}, 2, "needs a value"},
        {{"--extrude", good, "--out", out}, 2, "no template mesh"},
        {{"--extrude", good, "--mesh", "NoSuchMesh", "--out", out}, 1, "no mesh"},
        {{"--extrude", five, "--mesh", "Cube", "--out", out}, 1, "3k + 1"},
        {{"--extrude", broken, "--mesh", "Cube", "--out", out}, 1, "not JSON"},
        {{"--extrude", deep, "--mesh", "Cube", "--out", out}, 1, "nested deeper than"},
        {{"--extrude", oddType, "--mesh", "Cube", "--out", out}, 1, "points"},
        {{"--extrude", farPoint, "--mesh", "Cube", "--out", out}, 1, "expected a number from"},
        {{"--extrude", overflow, "--mesh", "Cube", "--out", out}, 1, "not JSON"},
        {{"--extrude", tempDir.Path() + "/missing.json", "--mesh", "Cube", "--out", out}, 1, "cannot read"},
        {{"--extrude", good, "--mesh", "Cube", "--out", tempDir.Path() + "/no/such/dir.obj"}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        // Run replaces `errors` each time, so a message from an earlier case cannot satisfy this
        // one.
        EXPECT_EQ(Run(c.args), c.code) << c.says;
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    }
}

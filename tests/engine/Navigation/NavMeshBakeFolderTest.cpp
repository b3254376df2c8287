#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NavTestLevel.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

// Levels baked with a bake folder set, and the engine started again between
// them as the next run of the game would be.
class BakeFolderTest : public NavTest {
protected:
    void SetUp() override {
        folder = dataDir + "/navmesh";
        NavigationSystem::SetBakeFolder(folder);
    }
    void TearDown() override {
        NavigationSystem::SetBakeFolder({});
        NavigationSystem::SetShippedBakeFolder({});
    }

    // The street: the ground and a wall across it.
    void Street() {
        Node* level = Level();
        Block("Wall", level, {0, 1, 0}, {8, 2, 1});
        Frame();
    }
    void NextRun() {
        engine.reset();
        engine = std::make_unique<Engine>();
    }
    std::vector<fs::path> Kept() const { return FilesIn(folder); }
    static std::vector<fs::path> FilesIn(const std::string& dir) {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) files.push_back(e.path());
        return files;
    }
    // Where a point beside the wall lands on the mesh: the same mesh gives the same point.
    Vec3 Landing() {
        Vec3 on(0);
        EXPECT_TRUE(nav().SamplePosition({0.3f, 0.2f, 1.2f}, 2.0f, on));
        return on;
    }

    std::string folder;
};

TEST_F(BakeFolderTest, TheNextRunReadsTheKeptBakeInsteadOfBakingAndGetsTheSameMesh) {
    Street();
    EXPECT_EQ(nav().BakeCount(), 1);
    const int polygons = nav().PolygonCount();
    const Vec3 landing = Landing();
    ASSERT_EQ(Kept().size(), 1u);

    NextRun();
    Street();
    EXPECT_EQ(nav().BakeCount(), 0) << "baked again although the bake was kept";
    EXPECT_EQ(nav().PolygonCount(), polygons);
    EXPECT_EQ(Landing(), landing);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// A bake folder that cannot be made (a file stands where it would go) costs
// only the keeping: the level is baked, said once, and no warning is logged.
TEST_F(BakeFolderTest, AFolderThatCannotBeWrittenOnlyCostsTheKeeping) {
    std::ofstream(dataDir + "/blocker") << "a file, not a folder";
    NavigationSystem::SetBakeFolder(dataDir + "/blocker/navmesh");
    Street();
    EXPECT_TRUE(nav().HasMesh());
    Node* other = Level("Other");
    Block("Post", other, {4, 1, 4}, {1, 2, 1});
    Frame();
    EXPECT_EQ(nav().BakeCount(), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_LE(log.Count(LogLevel::Info), 1);
}

// The bakes made with the game: a first run (nothing kept yet) reads the
// shipped file instead of baking, and keeps nothing of its own.
TEST_F(BakeFolderTest, AFirstRunReadsTheShippedBakeAndKeepsNothing) {
    const std::string shipped = dataDir + "/shipped";
    NavigationSystem::SetBakeFolder(shipped);  // as the build makes them
    Street();
    const int polygons = nav().PolygonCount();
    const Vec3 landing = Landing();
    ASSERT_EQ(FilesIn(shipped).size(), 1u);

    NavigationSystem::SetBakeFolder(folder);
    NavigationSystem::SetShippedBakeFolder(shipped);
    NextRun();
    Street();
    EXPECT_EQ(nav().BakeCount(), 0) << "baked although the bake was shipped";
    EXPECT_EQ(nav().PolygonCount(), polygons);
    EXPECT_EQ(Landing(), landing);
    EXPECT_TRUE(Kept().empty()) << "a shipped bake was copied into the cache";
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    // Geometry the game was not built with is baked and kept as before.
    Node* other = Level("Other");
    Block("Post", other, {4, 1, 4}, {1, 2, 1});
    Frame();
    EXPECT_EQ(nav().BakeCount(), 1);
    EXPECT_EQ(Kept().size(), 1u);
    EXPECT_EQ(FilesIn(shipped).size(), 1u);
}

// A shipped file that is spoilt, or holds another level's bake under this
// one's name, is named in a warning; the level is baked and kept in the
// cache, which the next run reads (the shipped file is left as it is).
TEST_F(BakeFolderTest, AnUnusableShippedBakeIsNamedAndTheLevelBakedAndKept) {
    const std::string shipped = dataDir + "/shipped";
    NavigationSystem::SetBakeFolder(shipped);
    Node* post = Level("Other");
    Block("Post", post, {4, 1, 4}, {1, 2, 1});
    Frame();
    ASSERT_EQ(FilesIn(shipped).size(), 1u);
    const fs::path otherBake = FilesIn(shipped)[0];
    NextRun();
    Street();
    const int polygons = nav().PolygonCount();
    fs::path streetBake;
    for (const fs::path& p : FilesIn(shipped))
        if (p != otherBake) streetBake = p;
    ASSERT_FALSE(streetBake.empty());
    std::ifstream in(streetBake, std::ios::binary);
    const std::string good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    std::ifstream inOther(otherBake, std::ios::binary);
    const std::string wrong{std::istreambuf_iterator<char>(inOther), std::istreambuf_iterator<char>()};

    for (const std::string& spoilt : {good.substr(0, good.size() / 2), wrong}) {
        SCOPED_TRACE(spoilt.size());
        std::ofstream(streetBake, std::ios::binary | std::ios::trunc) << spoilt;
        fs::remove_all(folder);
        NavigationSystem::SetBakeFolder(folder);
        NavigationSystem::SetShippedBakeFolder(shipped);
        NextRun();
        log.Clear();
        Street();
        EXPECT_EQ(nav().BakeCount(), 1);
        EXPECT_EQ(nav().PolygonCount(), polygons);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.ContainsSubstring(streetBake.string())) << "the warning does not name the file";
        EXPECT_EQ(Kept().size(), 1u);

        NextRun();
        Street();
        EXPECT_EQ(nav().BakeCount(), 0) << "the bake made in place of the shipped one was not kept";
        EXPECT_EQ(FilesIn(shipped).size(), 2u);
    }
}

struct BrokenCase {
    const char* name;
    // Makes the kept file unusable; `other` is a bake of other geometry.
    void (*spoil)(const fs::path& file, const fs::path& other);
};

class BrokenBake : public BakeFolderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenBake, IsNamedInAWarningBakedAgainAndReplaced) {
    Street();
    const int polygons = nav().PolygonCount();
    ASSERT_EQ(Kept().size(), 1u);
    const fs::path file = Kept()[0];

    // A bake of other geometry, for the case that puts it in the street's place.
    NextRun();
    Node* other = Level();
    Block("Post", other, {4, 1, 4}, {1, 2, 1});
    Frame();
    fs::path otherFile;
    for (const fs::path& p : Kept())
        if (p != file) otherFile = p;
    ASSERT_FALSE(otherFile.empty());

    GetParam().spoil(file, otherFile);
    NextRun();
    Street();
    EXPECT_EQ(nav().BakeCount(), 1);
    EXPECT_TRUE(nav().HasMesh());
    EXPECT_EQ(nav().PolygonCount(), polygons);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring(file.filename().string())) << "the warning does not name the file";

    NextRun();
    Street();
    EXPECT_EQ(nav().BakeCount(), 0) << "the spoilt file was not replaced by the new bake";
    EXPECT_EQ(nav().PolygonCount(), polygons);
}

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes; }

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenBake,
    ::testing::Values(
        BrokenCase{"Empty", [](const fs::path& f, const fs::path&) { Write(f, ""); }},
        BrokenCase{"CutShort",
                   [](const fs::path& f, const fs::path&) {
                       const std::string b = Bytes(f);
                       Write(f, b.substr(0, b.size() / 2));
                   }},
        BrokenCase{"TrailingBytes", [](const fs::path& f, const fs::path&) { Write(f, Bytes(f) + "more"); }},
        BrokenCase{"NotABake", [](const fs::path& f, const fs::path&) { Write(f, std::string(400, 'x')); }},
        BrokenCase{"OtherGeometry", [](const fs::path& f, const fs::path& other) { Write(f, Bytes(other)); }},
        BrokenCase{"TileSpoilt",
                   [](const fs::path& f, const fs::path&) {
                       std::string b = Bytes(f);
                       // The header is 24 bytes; Detour's tile starts with its magic.
                       for (size_t i = 24; i < 32 && i < b.size(); ++i) b[i] = '\0';
                       Write(f, b);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrin::test

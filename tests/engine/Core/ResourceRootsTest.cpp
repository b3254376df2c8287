// Where the game finds its resources: from the executable's own place (an
// installed prefix or a build folder in the source tree), and the order the
// two roots are searched in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "Core/Application.h"
#include "support/HeadlessFixture.h"
#include "Scene/Resources.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

// One row of the table below: the folders to create, where the program is said to be, and the
// roots that should be found from there.
struct Layout {
    const char* name;
    std::vector<const char*> folders;  // made under a temporary folder
    const char* executable;            // relative to it
    const char* assets;                // expected roots, relative; "" for none
    const char* generated;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Layout. Without it
// a failing row would be printed as raw bytes.
void PrintTo(const Layout& l, std::ostream* os) {
    *os << l.name;
}

class ResourceRoots : public ::testing::TestWithParam<Layout> {};

// Builds each layout under a fresh temporary folder and asks for the roots as if the program had
// started from there.
TEST_P(ResourceRoots, AreFoundFromTheExecutablesPlace) {
    const Layout& l = GetParam();
    TempDir tmp;
    const fs::path base(tmp.Path());
    for (const char* f : l.folders) fs::create_directories(base / f);
    // The rows create folders but not the executable itself, so the answer has to come from its
    // path and the folders around it.
    const Application::DataRoots roots = Application::LocateDataRoots((base / l.executable).string());
    // An empty expectation stays empty; joined to the base it would turn into the temporary folder
    // itself. Both sides are normalised so that a different spelling of the same path does not
    // fail the test.
    auto expected = [&](const char* rel) { return *rel ? (base / rel).lexically_normal().string() : std::string(); };
    EXPECT_EQ(fs::path(roots.assets).lexically_normal().string(), expected(l.assets));
    EXPECT_EQ(fs::path(roots.generated).lexically_normal().string(), expected(l.generated));
}

// The rows differ in how far the roots lie above the program. From src/build/default/app,
// generated-assets is one folder up and the assets are found in src, three up; from
// src/build/test/tests/engine/Core the same two are three and five folders up. An installed prefix
// wins over both, and then no generated root is given.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ResourceRoots,
    ::testing::Values(
        Layout{"InstalledPrefix", {"opt/ff/bin", "opt/ff/share/firefighter/scenes"}, "opt/ff/bin/firefighter",
               "opt/ff/share/firefighter", ""},
        // An install tree made inside a build folder (the package test does
        // this) must not pick up that build's generated files.
        Layout{"InstalledInsideABuildFolder",
               {"src/assets/scenes", "src/build/test/generated-assets", "src/build/test/pkg/usr/bin",
                "src/build/test/pkg/usr/share/firefighter/scenes"},
               "src/build/test/pkg/usr/bin/firefighter", "src/build/test/pkg/usr/share/firefighter", ""},
        Layout{"BuildFolderInTheSourceTree",
               {"src/assets/scenes", "src/build/default/app", "src/build/default/generated-assets"},
               "src/build/default/app/firefighter", "src/assets", "src/build/default/generated-assets"},
        Layout{"TestProgramDeepInTheBuildFolder",
               {"src/assets/scenes", "src/build/test/tests/engine/Core", "src/build/test/generated-assets"},
               "src/build/test/tests/engine/Core/test_core", "src/assets", "src/build/test/generated-assets"},
        // A share/ folder without scenes is some other program's.
        Layout{"ShareWithoutScenesIsNotAnInstall",
               {"src/assets/scenes", "src/build/share/firefighter", "src/build/bin"}, "src/build/bin/firefighter",
               "src/assets", ""},
        Layout{"ACopyOnItsOwn", {"elsewhere"}, "elsewhere/firefighter", "", ""}));

// Points the two process-wide roots at temporary folders for one test and puts the old ones back
// afterwards.
class ResourceSearch : public ::testing::Test {
protected:
    // The old roots are read here, before a test body can change them.
    ResourceSearch() : assets_(Application::DataPath()), generated_(Application::GeneratedDataPath()) {}
    // Runs before the temporary folders are removed, so the roots never point at deleted folders.
    // Clearing the cache keeps resources loaded from them out of later tests.
    ~ResourceSearch() override {
        Application::SetDataPath(assets_);
        Application::SetGeneratedDataPath(generated_);
        Resources::ClearCache();
    }
    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // The first stands for the assets in the source tree, the second for the files made by a
    // build.
    TempDir authored, generated;

private:
    std::string assets_, generated_;
};

// Only coin.png exists in both roots, so it alone shows the order; the level and the sound show
// that each root is searched at all.
TEST_F(ResourceSearch, FindsFilesInEitherRootAndTheGeneratedOneFirst) {
    Write(fs::path(authored.Path()) / "scenes/Level.json", "{}");
    Write(fs::path(authored.Path()) / "Icons/coin.png", "left over from an old build");
    Write(fs::path(generated.Path()) / "Icons/coin.png", "made by this build");
    Write(fs::path(generated.Path()) / "Sounds/win.wav", "RIFF");
    Application::SetDataPath(authored.Path());
    Application::SetGeneratedDataPath(generated.Path());

    EXPECT_EQ(Resources::Find("scenes/Level", {".json"}), (fs::path(authored.Path()) / "scenes/Level.json").string());
    EXPECT_EQ(Resources::Find("Sounds/win", {".wav"}), (fs::path(generated.Path()) / "Sounds/win.wav").string());
    EXPECT_EQ(Resources::Find("Icons/coin", {".png"}), (fs::path(generated.Path()) / "Icons/coin.png").string());
    // A name found in neither root gives an empty optional.
    EXPECT_EQ(Resources::Find("Sounds/lose", {".wav"}), std::nullopt);
}

TEST_F(ResourceSearch, WithoutAGeneratedRootTheAssetsAloneAreSearchedAndNothingClimbsOut) {
    Write(fs::path(authored.Path()) / "scenes/Level.json", "{}");
    // This file really exists one level above the root, so the empty result below comes from
    // refusing the "..", not from a missing file.
    Write(fs::path(authored.Path()).parent_path() / "outside.json", "{}");
    Application::SetDataPath(authored.Path());
    Application::SetGeneratedDataPath("");
    EXPECT_TRUE(Resources::Find("scenes/Level", {".json"}));
    EXPECT_EQ(Resources::Find("../outside", {".json"}), std::nullopt);
}

}  // namespace
}  // namespace orrin::test

// The game as a user gets it: installed into a prefix of their choosing, or
// from the Debian package. The installed copy must find everything it needs
// from its own place, with nothing pointing back at the source or build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

// The installed game must not be told where the project's resources are.
const std::vector<std::string> kUserEnv = {"FF_ASSETS=", "FF_GENERATED_ASSETS=", "SDL_AUDIODRIVER=dummy",
                                           "DISPLAY="};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int CountMatches(const std::string& text, const std::regex& re) {
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// Runs a tool and fails the test with its output when it does not succeed.
std::string Tool(const std::string& program, const std::vector<std::string>& args, const fs::path& log,
                 double timeout = 120) {
    const GameProcess::Result r = GameProcess::RunProgram(program, args, log.string(), timeout, {"FF_ASSETS="});
    EXPECT_TRUE(r.started && r.exitCode == 0) << program << " failed (exit " << r.exitCode << "):\n" << r.output;
    return r.output;
}

// A few attempts of the bot, headless, from an installed executable; checks
// what it prints and what it logs.
void ExpectPlaysHeadless(const fs::path& executable, const fs::path& work, int attempts) {
    const fs::path data = work / "data";
    const GameProcess::Result r = GameProcess::RunProgram(
        executable.string(),
        {"--headless", "--autoplay", std::to_string(attempts), "--seed", "1", "--data-dir", data.string()},
        (work / "play.out").string(), 120, kUserEnv);
    ASSERT_TRUE(r.started);
    ASSERT_FALSE(r.timedOut) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(CountMatches(r.output, std::regex(R"(attempt \d+: level \d+, (won|out of water|gave up), \+\d+ coins)")),
              attempts)
        << r.output;
    EXPECT_NE(r.output.find("autoplay: " + std::to_string(attempts) + " attempts"), std::string::npos) << r.output;

    const std::string log = ReadFile(data / "firefighter.log");
    EXPECT_FALSE(log.empty()) << "no log in " << data;
    // What an install can lose: the scenes, and what the build made (sounds,
    // icons) when it is looked for in the build folder only.
    EXPECT_EQ(CountMatches(log + r.output, std::regex(R"(Scene '[^']*' not found|Resource not found: (Sounds|Icons)/)")),
              0)
        << log;
    EXPECT_TRUE(fs::exists(data / "prefs.db")) << "progress was not saved";
}

class InstalledGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = std::make_unique<TempDir>();
        const fs::path staged = fs::path(work_->Path()) / "staged";
        Tool(FF_CMAKE, {"--install", FF_BUILD_DIR, "--prefix", staged.string()},
             fs::path(work_->Path()) / "install.out");
        // Where it ends up is not where it was installed: nothing may be
        // baked in at install time.
        prefix_ = fs::path(work_->Path()) / "elsewhere" / "games";
        fs::create_directories(prefix_.parent_path());
        fs::rename(staged, prefix_);
    }
    static void TearDownTestSuite() { work_.reset(); }

    static inline std::unique_ptr<TempDir> work_;
    static inline fs::path prefix_;
};

TEST_F(InstalledGame, LaysOutADesktopApplication) {
    const fs::path share = prefix_ / "share";
    for (const fs::path& file :
         {prefix_ / "bin/firefighter", share / "applications/com.kestrel.firefighter.desktop",
          share / "metainfo/com.kestrel.firefighter.metainfo.xml",
          share / "icons/hicolor/scalable/apps/com.kestrel.firefighter.svg",
          share / "icons/hicolor/48x48/apps/com.kestrel.firefighter.png",
          share / "icons/hicolor/256x256/apps/com.kestrel.firefighter.png",
          // authored content, and what the build made beside it
          share / "firefighter/scenes/Gameplay.json", share / "firefighter/Levels/Level 1.json",
          share / "firefighter/Icons/coin.png", share / "firefighter/Icons/panel.sprite.json",
          share / "firefighter/Sounds/win.wav", share / "firefighter/java/orrin_store.jar"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file << " is not installed";
    // The recipes stay in the source tree.
    for (const auto& entry : fs::recursive_directory_iterator(share / "firefighter")) {
        const fs::path& p = entry.path();
        EXPECT_NE(p.filename(), "CMakeLists.txt") << p;
        EXPECT_FALSE(p.parent_path().filename() == "Icons" && p.extension() == ".svg") << p;
    }
    // The PNG sizes are the sizes they are filed under.
    const std::string png = ReadFile(share / "icons/hicolor/48x48/apps/com.kestrel.firefighter.png");
    ASSERT_GE(png.size(), 24u);
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 48);
    EXPECT_EQ(be32(20), 48);

    const fs::path out(work_->Path());
    Tool("/usr/bin/desktop-file-validate", {(share / "applications/com.kestrel.firefighter.desktop").string()},
         out / "desktop.out");
    Tool("/usr/bin/appstreamcli",
         {"validate", "--no-net", (share / "metainfo/com.kestrel.firefighter.metainfo.xml").string()},
         out / "metainfo.out");
    const std::string metainfo = ReadFile(share / "metainfo/com.kestrel.firefighter.metainfo.xml");
    EXPECT_NE(metainfo.find("<release version=\"" FF_VERSION "\""), std::string::npos) << metainfo;
}

TEST_F(InstalledGame, PrintsTheProjectVersion) {
    const GameProcess::Result r = GameProcess::RunProgram((prefix_ / "bin/firefighter").string(), {"--version"},
                                                          (fs::path(work_->Path()) / "version.out").string(), 30,
                                                          kUserEnv);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "firefighter " FF_VERSION "\n");
}

TEST_F(InstalledGame, PlaysFromItsOwnPrefix) {
    ExpectPlaysHeadless(prefix_ / "bin/firefighter", fs::path(work_->Path()), 3);
}

// The package is built from this build folder with CPack, its control data
// read back, and its files unpacked into a folder of their own and run.
TEST(DebianPackage, DeclaresItsRuntimeDependenciesAndPlaysUnpacked) {
    TempDir work;
    const fs::path dir(work.Path());
    Tool(FF_CPACK, {"-G", "DEB", "--config", std::string(FF_BUILD_DIR) + "/CPackConfig.cmake", "-B", dir.string()},
         dir / "cpack.out", 240);
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << "no .deb written";
    EXPECT_NE(deb.filename().string().find("firefighter_" FF_VERSION "_"), std::string::npos) << deb;

    const std::string control = Tool("/usr/bin/dpkg-deb", {"--field", deb.string()}, dir / "field.out");
    std::smatch depends;
    ASSERT_TRUE(std::regex_search(control, depends, std::regex(R"(\nDepends: ([^\n]*))"))) << control;
    // The libraries the game links, found by dpkg-shlibdeps, and what it
    // opens at run time: the GL drivers, a UI font and the Chinese face.
    for (const char* package : {"libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libglew", "libopengl0|libgl1", "libbullet",
                                "librecast", "libsqlite3-0", "libfmt", "libspdlog", "libstdc\\+\\+6",
                                "libgl1-mesa-dri", "fonts-roboto-unhinted \\| fonts-lato", "fonts-wqy-microhei"})
        EXPECT_TRUE(std::regex_search(depends[1].str(), std::regex(std::string("(^|, )(") + package + ")")))
            << package << " is not among the dependencies: " << depends[1];
    EXPECT_NE(control.find("\nSuggests: openjdk-17-jre-headless"), std::string::npos) << control;
    EXPECT_NE(control.find("Section: games"), std::string::npos) << control;
    EXPECT_NE(control.find("Version: " FF_VERSION), std::string::npos) << control;

    const std::string contents = Tool("/usr/bin/dpkg-deb", {"--contents", deb.string()}, dir / "contents.out");
    for (const char* file : {"./usr/bin/firefighter", "./usr/share/applications/com.kestrel.firefighter.desktop",
                             "./usr/share/metainfo/com.kestrel.firefighter.metainfo.xml",
                             "./usr/share/icons/hicolor/scalable/apps/com.kestrel.firefighter.svg",
                             "./usr/share/firefighter/scenes/Gameplay.json", "./usr/share/firefighter/Sounds/win.wav",
                             "./usr/share/firefighter/Icons/coin.png",
                             "./usr/share/firefighter/java/orrin_store.jar"})
        EXPECT_NE(contents.find(file), std::string::npos) << file << " is not in the package";

    const fs::path root = dir / "root";
    Tool("/usr/bin/dpkg-deb", {"--extract", deb.string(), root.string()}, dir / "extract.out");
    ExpectPlaysHeadless(root / "usr/bin/firefighter", dir, 1);
}

}  // namespace
}  // namespace orrin::test

/*
 * Gives a test its own folder and resets the process-wide state (Application, Prefs, Resources,
 * Random) before building the engine on it. Time moves only through Frame, which advances the
 * manual clock before ticking the engine; Frames and RunFor loop over it. Teardown drops the
 * engine first, then closes Prefs, and the folder goes after both, with the tempDir member.
 */
#include "support/HeadlessFixture.h"

#include <cstdlib>
#include <filesystem>
#include <random>

#include "Core/Application.h"
#include "Core/Random.h"
#include "Scene/Resources.h"
#include "Storage/Prefs.h"

namespace orrin::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    fs::path base = fs::temp_directory_path();
    for (;;) {
        fs::path p = base / ("ff-test-" + std::to_string(rd()));
        std::error_code ec;
        // True only when this call made the folder, so a name that is already taken yields false
        // and another number is drawn.
        if (fs::create_directory(p, ec)) {
            path_ = p.string();
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

HeadlessTest::HeadlessTest() {
    dataDir = tempDir.Path();
    Application::ResetForTests();
    Application::SetHeadless(true);
    Application::SetMainThread();
    Application::SetPersistentDataPath(dataDir);
    if (const char* assets = std::getenv("FF_ASSETS")) Application::SetDataPath(assets);
    Prefs::Close();
    Resources::ClearCache();
    Random::InitState(12345);
    engine = std::make_unique<Engine>();
}

HeadlessTest::~HeadlessTest() {
    engine.reset();
    Prefs::Close();
}

void HeadlessTest::Frame(float dt) {
    clock.Advance(dt);
    engine->Tick(dt);
}

void HeadlessTest::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
}

void HeadlessTest::RunFor(float seconds, float dt) {
    // The small slack keeps rounding in the summed steps from costing an extra frame.
    const float end = Time::time + seconds - 1e-6f;
    // A stopped clock (time scale 0) must not hang the test.
    const int maxFrames = static_cast<int>(seconds / dt) * 4 + 10;
    for (int i = 0; i < maxFrames && Time::time < end; ++i) Frame(dt);
}

Node* HeadlessTest::MakeNode(const std::string& name, Node* parent) { return Node::Create(name, parent); }

}  // namespace orrin::test

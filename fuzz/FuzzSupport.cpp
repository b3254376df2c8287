/*
 * Sets up the process that the harnesses share and gives each input a fresh engine and store.
 * Setup runs its body once and returns the folder under which the store path, the scratch files
 * and the scratch assets lie; the helpers that need that folder call it themselves. A Session
 * builds on it for one input and takes its engine, store and resource cache down again at the end.
 * Failures go to Broken, which prints and aborts.
 */
#include "FuzzSupport.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Core/Application.h"
#include "Core/Random.h"
#include "Core/TypeRegistry.h"
#include "GameTypes.h"
#include "Scene/Resources.h"
#include "Storage/Prefs.h"

namespace fuzz {

namespace fs = std::filesystem;

const std::string& Setup() {
    static const std::string folder = [] {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/ff-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) Broken("mkdtemp", "cannot make a scratch folder under /tmp");
        std::string dir = made;
        orrin::Application::ResetForTests();
        orrin::Application::SetHeadless(true);
        orrin::Application::SetMainThread();
        orrin::Application::SetPersistentDataPath(dir + "/data");
        fs::create_directories(dir + "/data");
        fs::create_directories(dir + "/scratch");
        const char* assets = std::getenv("FF_ASSETS");
        orrin::Application::SetDataPath(assets ? assets : FF_FUZZ_ASSETS);
        // The readers log every fault they find, which is millions of lines
        // in a run. FUZZ_VERBOSE=1 keeps them, for looking at one input.
        orrin::Log::SetQuiet(true);
        orrin::Log::Info("fuzzing");  // makes the console logger
        // spdlog::get returns null for a name that is not registered, so the line logged above has
        // to come first.
        if (!std::getenv("FUZZ_VERBOSE"))
            if (auto console = spdlog::get("orrin")) console->set_level(spdlog::level::off);
        RegisterAllTypes(orrin::TypeRegistry::Global());
        // The scratch folder goes when the process ends normally (the name
        // is kept apart: this static is gone by the time exit handlers run).
        static const char* const doomed = strdup(dir.c_str());
        // atexit takes a plain function, so the lambda can capture nothing and reads the static
        // pointer instead. abort runs no exit handlers, so a failed check leaves the folder
        // behind.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(doomed, ec);
        });
        return dir;
    }();
    return folder;
}

Session::Session() {
    Setup();
    // The same seed for each input lets a kept input replay with the same random draws.
    orrin::Random::InitState(1);
    orrin::Prefs::Close();
    orrin::Prefs::Open(":memory:");
    engine_ = std::make_unique<orrin::Engine>();
}

Session::~Session() {
    // The engine goes first, while the store is still open and the cached resources are still
    // there for anything its teardown touches.
    engine_.reset();
    orrin::Prefs::Close();
    orrin::Resources::ClearCache();
}

void Session::Frame() {
    engine_->Tick(1.0 / 60.0);
}

std::pair<std::string_view, std::string_view> SplitAtNul(std::string_view input) {
    const size_t nul = input.find('\0');
    // "ab", NUL, "cd" gives "ab" and "cd"; further NULs stay in the second part. Both are views
    // into the input and live only as long as its bytes.
    if (nul == std::string_view::npos) return {input, {}};
    return {input.substr(0, nul), input.substr(nul + 1)};
}

std::string WriteScratch(const std::string& name, std::string_view text) {
    const std::string path = Setup() + "/scratch/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) Broken("WriteScratch", path);
    return path;
}

void UseScratchAssets() {
    fs::create_directories(Setup() + "/assets");
    // Setup has already run by now and never runs its body twice, so a later Session does not put
    // the data path back.
    orrin::Application::SetDataPath(Setup() + "/assets");
}

std::string WriteAsset(const std::string& resourcePath, std::string_view text) {
    // This follows the current data path, so UseScratchAssets has to be called first, or the text
    // lands in the folder that Setup chose.
    const std::string path = orrin::Application::DataPath() + "/" + resourcePath;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) Broken("WriteAsset", path);
    return path;
}

void Broken(const char* what, std::string_view detail) {
    // A string_view need not end in a NUL, so its length is passed along with the pointer.
    std::fprintf(stderr, "fuzz: broken promise: %s%s%.*s\n", what, detail.empty() ? "" : ": ",
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace fuzz

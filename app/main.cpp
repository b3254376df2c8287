// The firefighter executable: the game in a window, or headless for tests,
// the demo and the autoplay bot.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "Android/StoreControl.h"
#include "Android/StoreSettings.h"
#include "Android/SystemBrowser.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Core/Scene.h"
#include "Core/Time.h"
#include "Core/World.h"
#include "Navigation/NavigationSystem.h"
#include "Runtime/Engine.h"
#include "Runtime/HeadlessDriver.h"
#include "UI/Localization.h"
#include "Input/InputSystem.h"
#include "Render/WindowDriver.h"
#include "Render/RenderSystem.h"
#include "ParticleDrawing.h"
#include "SdlInput.h"
#include "StoreOverlayView.h"
#include "WindowSession.h"
#include "Scene/SceneManager.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "Model/ModelAsset.h"
#include "Render/Material.h"
#include "Render/Texture.h"
#include "Script/SDK/MainThreadDispatcher.h"
#include "Storage/Prefs.h"
#include "Core/TypeRegistry.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/ExtrudeCommand.h"
#include "UI/Shop/CaptureSkinsCommand.h"
#include "GameTypes.h"
#include "Gameplay/Scripts/AutoPlayer.h"
#include "Gameplay/Scripts/BalanceRun.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/PointerPlayer.h"
#include "Manager/ImGuiDebugGui.h"
#include "Manager/Profile.h"
#include "editor/LevelEditor.h"

namespace {

// Derived data, not progress (baked navigation meshes, what a start loads):
// it lives in the cache folder, shared by every data folder, and may be
// deleted at any time.
std::string CacheFolder(const std::string& name) {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::string(xdg) + "/firefighter/" + name;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/firefighter/" + name;
    return {};
}

std::string NavMeshCacheFolder() {
    return CacheFolder("navmesh");
}

// The assets the game's start may load on a thread while the window opens.
void AllowLoadingAhead() {
    using namespace orrin;
    Resources::AllowAhead<NodeTemplate>("template");
    Resources::AllowAhead<JsonAsset>("json");
    Resources::AllowAhead<ModelAsset>("model");
    Resources::AllowAhead<Material>("material");
    Resources::AllowAhead<Texture>("texture");
}

// The levels' bakes made by the build: next to the build's other generated
// assets, or among the installed game's resources.
std::string ShippedNavMeshFolder() {
    using orrin::Application;
    const std::string& root =
        Application::GeneratedDataPath().empty() ? Application::DataPath() : Application::GeneratedDataPath();
    return root + "/NavMeshes";
}

struct Options {
    bool headless = false;
    long frames = 600;
    std::string scene = "Gameplay";
    std::string dataDir;
    unsigned seed = 0;
    bool seeded = false;
    long autoplay = 0;  // attempts for the bot; 0: no bot
    bool wander = false;  // the bot plays distracted (soak runs)
    long level = 0;     // 0: the profile's own
    bool balance = false;  // the balance report instead of the game
    long balanceLevels = 60;
    std::string out;  // where the balance report goes
    // In the window only:
    std::string inputScript;
    std::vector<WindowSession::Screenshot> screenshots;
    double quitAfter = -1;
    long benchFrames = 0;
    double benchAfter = 0;
    bool bot = false;
    std::string player;  // the pointer-only player's screenshot folder
    bool debug = false;
    std::string java;  // "jvm", "sim" or "auto"; empty: the store settings choose
    std::string edit;  // a level or template to open in the editor

    bool NeedsWindow() const {
        return !inputScript.empty() || !screenshots.empty() || benchFrames > 0 || bot || !player.empty() ||
               !edit.empty();
    }
};

const char* kUsage =
    "usage: firefighter [options]\n"
    "  --help            show this help\n"
    "  --version         print the version\n"
    "  --headless        run without a window (manual clock, no sound)\n"
    "  --frames N        headless: frames to run (default 600, 10 s of game time)\n"
    "  --scene NAME      scene to start (default Gameplay; assets/scenes/NAME.json)\n"
    "  --data-dir DIR    folder for saved progress (default $XDG_DATA_HOME/firefighter)\n"
    "  --seed S          seed the random generator (deterministic runs)\n"
    "  --java jvm|sim|auto  who plays the store's Java side: a JVM through JNI, the simulator,\n"
    "                    or auto: in a window the JVM where one can start, else the simulator\n"
    "                    (default: \"javaBackend\" in assets/settings/StoreSimulator.json, auto)\n"
    "  --autoplay N      headless: a bot plays N attempts through the joystick's control\n"
    "                    (with --bot: in the window, then quits)\n"
    "  --autoplay-wander the bot wanders off, lets go of the stick and gives up now and then\n"
    "                    (randomised from --seed; for soak runs)\n"
    "  --level N         start at level N (written to the saved progress)\n"
    "  --balance [--levels N] [--out DIR]\n"
    "                    headless: a simulated player (the bot buying upgrades) from a fresh profile\n"
    "                    through levels 1..N (default 60), then the bot on each at upgrade level 0;\n"
    "                    writes DIR/balance.csv (default: the current folder)\n"
    "window only; times are seconds since the first frame:\n"
    "  --input-script FILE   timed pointer and key events, one a line, window pixels from the top-left:\n"
    "                        '0.5 down 270 700', '0.6 move 300 520', '1.2 up', '2 key escape'\n"
    "  --screenshot-at T=FILE.png  write what the window shows at T (repeatable)\n"
    "  --quit-after T        quit at T\n"
    "  --bot                 the autoplay bot plays in the window (demos, benchmarks)\n"
    "  --player DIR          a newcomer plays levels 1 to 6 with the pointer alone, taps every screen\n"
    "                        on the way, writes a screenshot of each into DIR and reports the time\n"
    "  --debug               the developer panel: frame time, next and previous level\n"
    "  --edit LEVEL          open a level or template (\"Levels/Level 3\", or a file) in the level editor:\n"
    "                        move, place and bend its pieces, undo, save; F5 play-tests it, Escape returns\n"
    "  --bench-frames N      run unthrottled and measure N frames once the input script has played\n"
    "                        out; print the median and 95th percentile frame time, the time from start\n"
    "                        to the first frame and the resident memory, then quit\n"
    "  --bench-after T       start measuring no earlier than T\n"
    "tools, instead of the game:\n"
    "  --extrude PATH_FILE --mesh MESH --out FILE [--axis Z|X]\n"
    "                    lay a mesh along a path and write the result (OBJ or .mesh.json)\n"
    "  --capture-skins [--arenas] [--out DIR]\n"
    "                    in a window: draw each skin (and arena) alone and write its preview picture\n"
    "  --bake-navmeshes DIR\n"
    "                    bake every level's navigation mesh into DIR (the build does so for the game\n"
    "                    to read on a first run)\n";

bool ParseLong(const char* text, long& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < 0) return false;
    out = v;
    return true;
}

bool ParseSeconds(const char* text, double& out) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (!text[0] || *end || !(v >= 0) || v > 1e7) return false;
    out = v;
    return true;
}

// Returns 0 to go on, otherwise the exit code.
int Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "firefighter: %s needs a value\n%s", name, kUsage);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (a == "--version") {
            std::puts("firefighter " FF_VERSION);
            return -1;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v || !ParseLong(v, o.frames)) return v ? (std::fprintf(stderr, "firefighter: bad frame count '%s'\n", v), 2) : 2;
        } else if (a == "--java") {
            const char* v = value("--java");
            if (!v) return 2;
            if (!orrin::ParseJavaBackend(v)) return std::fprintf(stderr, "firefighter: --java takes jvm, sim or auto, not '%s'\n", v), 2;
            o.java = v;
        } else if (a == "--scene") {
            const char* v = value("--scene");
            if (!v) return 2;
            o.scene = v;
        } else if (a == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return 2;
            o.dataDir = v;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            long s = 0;
            if (!v || !ParseLong(v, s)) return v ? (std::fprintf(stderr, "firefighter: bad seed '%s'\n", v), 2) : 2;
            o.seed = static_cast<unsigned>(s);
            o.seeded = true;
        } else if (a == "--autoplay") {
            const char* v = value("--autoplay");
            if (!v || !ParseLong(v, o.autoplay) || o.autoplay < 1)
                return v ? (std::fprintf(stderr, "firefighter: bad attempt count '%s'\n", v), 2) : 2;
        } else if (a == "--autoplay-wander") {
            o.wander = true;
        } else if (a == "--level") {
            const char* v = value("--level");
            if (!v || !ParseLong(v, o.level) || o.level < 1)
                return v ? (std::fprintf(stderr, "firefighter: bad level '%s'\n", v), 2) : 2;
        } else if (a == "--balance") {
            o.balance = o.headless = true;
        } else if (a == "--levels") {
            const char* v = value("--levels");
            if (!v || !ParseLong(v, o.balanceLevels) || o.balanceLevels < 1)
                return v ? (std::fprintf(stderr, "firefighter: bad level count '%s'\n", v), 2) : 2;
        } else if (a == "--out") {
            const char* v = value("--out");
            if (!v) return 2;
            o.out = v;
        } else if (a == "--input-script") {
            const char* v = value("--input-script");
            if (!v) return 2;
            o.inputScript = v;
        } else if (a == "--screenshot-at") {
            const char* v = value("--screenshot-at");
            if (!v) return 2;
            const std::string s = v;
            const size_t eq = s.find('=');
            WindowSession::Screenshot shot;
            if (eq == std::string::npos || eq + 1 == s.size() || !ParseSeconds(s.substr(0, eq).c_str(), shot.time)) {
                std::fprintf(stderr, "firefighter: --screenshot-at wants TIME=FILE.png, not '%s'\n", v);
                return 2;
            }
            shot.path = s.substr(eq + 1);
            o.screenshots.push_back(shot);
        } else if (a == "--quit-after") {
            const char* v = value("--quit-after");
            if (!v || !ParseSeconds(v, o.quitAfter))
                return v ? (std::fprintf(stderr, "firefighter: bad time '%s'\n", v), 2) : 2;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--player") {
            const char* v = value("--player");
            if (!v) return 2;
            o.player = v;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--edit") {
            const char* v = value("--edit");
            if (!v) return 2;
            o.edit = v;
        } else if (a == "--bench-after") {
            const char* v = value("--bench-after");
            if (!v || !ParseSeconds(v, o.benchAfter))
                return v ? (std::fprintf(stderr, "firefighter: bad time '%s'\n", v), 2) : 2;
        } else if (a == "--bench-frames") {
            const char* v = value("--bench-frames");
            if (!v || !ParseLong(v, o.benchFrames) || o.benchFrames < 1)
                return v ? (std::fprintf(stderr, "firefighter: bad frame count '%s'\n", v), 2) : 2;
        } else {
            std::fprintf(stderr, "firefighter: unknown option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (!o.edit.empty() && (o.bot || !o.player.empty() || o.autoplay > 0))
        return std::fprintf(stderr, "firefighter: --edit opens the editor; the bot and the player play the game\n"), 2;
    if (o.bot && !o.player.empty())
        return std::fprintf(stderr, "firefighter: --bot and --player each play by themselves; take one\n"), 2;
    // Attempts without the window's bot are the headless run's.
    if (o.autoplay > 0 && !o.bot) o.headless = true;
    // The balance report is the same on every run unless a seed says otherwise.
    if (o.balance && !o.seeded) o.seeded = true;
    return 0;
}

void OnSignal(int) { orrin::Application::Quit(); }

// Sets the saved level before the gameplay scene reads it.
void StartAtLevel(const Options& opt) {
    if (opt.level <= 0) return;
    if (Profile* profile = Profile::Instance()) profile->SetLevelNumber(static_cast<int32_t>(opt.level));
}

void PrintAttempt(long number, const AutoPlayer::Attempt& a) {
    // Resident memory on every line: the soak test watches it stay flat.
    long rssKb = 0, peakKb = 0;
    WindowSession::ResidentMemory(rssKb, peakKb);
    std::printf("attempt %ld: level %d, %s, +%d coins, %.1f s, %.0f%% of the tank, %ld kB resident\n", number,
                a.level, a.win ? "won" : (a.outOfWater ? "out of water" : "gave up"), a.earned,
                static_cast<double>(a.seconds), static_cast<double>(a.tankShare * 100.0f), rssKb);
    std::fflush(stdout);
}

// The game types no text outside the developer panel and the level editor:
// its keys are the arrows, WASD, Escape and F11. X's input method then needs
// no compose table, and reading the locale's (≈ 6,000 lines, ≈ 11 ms) was a
// good part of opening the window. A compose file the player chose is kept,
// and the panel and the editor, which type, keep theirs. Set before any
// thread starts; the browser the game may start inherits the player's
// environment, not this.
void UseNoComposeTable(const Options& opt) {
    if (opt.debug || !opt.edit.empty() || std::getenv("XCOMPOSEFILE")) return;
    if (setenv("XCOMPOSEFILE", "/dev/null", 0) == 0) orrin::SystemBrowser::KeepFromChildren("XCOMPOSEFILE");
}

// The game in a window. False when no window could be opened (nothing was
// left running then); otherwise `exitCode` says how the session went.
bool RunWindow(const Options& opt, WindowSession::Options sessionOptions, WindowSession::Clock::time_point processStart,
               int& exitCode) {
    using namespace orrin;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    UseNoComposeTable(opt);
    // What the last start of this scene loaded before its first frame is
    // loaded again on a thread while the window and its GL context open;
    // this start's own list is written after its first frame.
    const bool playing = opt.edit.empty();
    const std::string folder = playing ? CacheFolder("startup") : std::string();
    // The list is named after the scene; a scene given as a path keeps its
    // list inside the cache folder all the same.
    std::string listName = opt.scene;
    std::replace_if(listName.begin(), listName.end(), [](char c) { return c == '/' || c == '\\' || c == '.'; }, '_');
    const std::string aheadFile = folder.empty() ? std::string() : folder + "/" + listName + ".txt";
    const std::vector<Resources::Ahead> ahead =
        aheadFile.empty() ? std::vector<Resources::Ahead>() : Resources::ReadAheadList(aheadFile);
    bool recording = !aheadFile.empty();
    if (recording) {
        AllowLoadingAhead();
        Resources::StartAhead(ahead);
        Resources::StartRecording();
    }
    Application::SetHeadless(false);
    Engine engine;
    WindowDriver window;
    WindowSession session(std::move(sessionOptions), processStart);
    WindowDriver::Options windowOptions;
    windowOptions.vsync = !session.Benchmarking();
    if (!window.Open(engine, windowOptions)) {
        if (recording) Resources::StopRecording();
        Resources::FinishAhead();
        Application::SetHeadless(true);
        return false;
    }
    MainThreadDispatcher::Initialize();
    SdlInput sdl;
    InputSystem& input = InputSystem::Get();
    window.SetEventHandler([&](const SDL_Event& e) { sdl.Handle(e, input, window.Width(), window.Height()); });
    // Particles are drawn only where someone sees them, and so is the store.
    engine.GetSystem<ParticleDrawing>();
    StoreOverlayView::Create();
    if (opt.debug && !ImGuiDebugGui::Install(engine, window))
        std::fprintf(stderr, "firefighter: the developer panel could not start; playing without it\n");
    long attemptsDone = 0;
    if (opt.bot) {
        Node* botNode = Node::Create("AutoPlayer");
        engine.Scenes().MarkPersistent(botNode);
        auto* bot = botNode->AddComponent<AutoPlayer>();
        if (opt.autoplay > 0) {
            bot->onAttempt = [&](const AutoPlayer::Attempt& a) {
                PrintAttempt(++attemptsDone, a);
                if (attemptsDone >= opt.autoplay) Application::Quit();
            };
        } else {
            bot->attemptTimeout = 1e9f;  // plays on until quit
        }
        bot->answerPrivacy = true;
    }
    Ref<PointerPlayer> player;  // its node may go before the loop ends
    bool playerPassed = false;
    if (!opt.player.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opt.player, ec);
        sdl.syntheticMouseOnly = true;
        Node* node = Node::Create("PointerPlayer");
        engine.Scenes().MarkPersistent(node);
        player = node->AddComponent<PointerPlayer>();
        player->shotFolder = opt.player;
        player->launched = processStart;
        player->onFinish = [&playerPassed](bool passed) { playerPassed = passed; };
        player->pointer = [&window](int phase, float x, float y) {
            SdlInput::PushMouse(SDL_GetWindowID(SDL_GL_GetCurrentWindow()), phase, x, y, window.Width(),
                                window.Height());
        };
    }
    StartAtLevel(opt);
    if (!opt.edit.empty()) {
        if (!editor::LevelEditor::Start(engine, window, opt.edit)) {
            Resources::FinishAhead();
            engine.RunQuit();
            exitCode = 2;
            return true;
        }
    } else {
        engine.Scenes().Load(opt.scene);
    }
    const unsigned windowId = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    RenderSystem& render = RenderSystem::Get();
    bool startJvm = playing;
    for (;;) {
        session.BeforeFrame(windowId, render);
        if (!window.RunFrame()) break;
        session.AfterFrame(render, window.Width(), window.Height());
        // The store's JVM comes up on a thread of its own once the first
        // frame is shown (it would only compete with it before), not on the
        // main thread when the store is first used.
        if (startJvm) {
            startJvm = false;
            StoreControl::StartBackendAhead();
        }
        if (recording) {
            recording = false;
            const std::vector<Resources::Ahead> loaded = Resources::StopRecording();
            if (loaded != ahead && !Resources::WriteAheadList(aheadFile, loaded))
                Log::Warning("Cannot write the start-up list " + aheadFile);
        }
        if (PointerPlayer* p = player.Get()) p->AfterFrame();
    }
    if (recording) Resources::StopRecording();
    Resources::FinishAhead();
    const bool playerFailed = !opt.player.empty() && !playerPassed;
    engine.RunQuit();
    session.Finish();
    exitCode = playerFailed ? 1 : session.ExitCode();
    return true;
}

// Every level's navigation mesh, baked as a first run of the game bakes it
// (the gameplay scene at that level number, up to its first frame) into
// `folder`: the files the game reads before its cache, so that a first run
// bakes nothing. A level whose geometry differs at play time (no file of its
// key) is baked as before.
int RunBakeNavMeshes(const std::string& folder) {
    using namespace orrin;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".navmesh") fs::remove(e.path(), ec);
    const fs::path scratch = fs::temp_directory_path() / ("ff-bake-navmeshes-" + std::to_string(::getpid()));
    Application::SetPersistentDataPath(scratch.string());  // a profile of its own, thrown away
    Application::SetHeadless(true);
    NavigationSystem::SetBakeFolder(folder);
    RegisterAllTypes(TypeRegistry::Global());
    int count = 1, bakes = 0;
    for (int number = 1; number <= count; ++number) {
        Engine engine;
        MainThreadDispatcher::Initialize();
        if (Profile* profile = Profile::Instance()) profile->SetLevelNumber(number);
        engine.Scenes().Load("Gameplay");
        HeadlessDriver driver(engine);
        // The scene is built at the end of the first frame; the level's
        // surface bakes at the first update after it.
        for (int frame = 0; frame < 10 && NavigationSystem::Get().CachedMeshCount() == 0; ++frame)
            driver.Run(1);
        if (number == 1 && Gameplay::Instance) count = static_cast<int>(Gameplay::Instance->levels.size());
        bakes += NavigationSystem::Get().BakeCount();
        engine.RunQuit();
        Application::SetQuitting(false);  // the next level starts an engine of its own
    }
    fs::remove_all(scratch, ec);
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder, ec))
        files += e.path().extension() == ".navmesh" ? 1 : 0;
    std::printf("firefighter: %d levels, %d bakes, %d files in %s\n", count, bakes, files, folder.c_str());
    return files > 0 ? 0 : 1;
}

// A headless start loads what the last one of the same scene loaded before
// its first frame (the scene's templates and data: the sixty levels first) on
// a thread, taking the list from its end while the scene's build takes what it
// asks for from the front, so the two meet halfway. Its own list of its own,
// beside the window's (a window start also loads models and textures).
class HeadlessAhead {
public:
    explicit HeadlessAhead(const std::string& scene) {
        using namespace orrin;
        const std::string folder = CacheFolder("startup-headless");
        if (folder.empty()) return;
        std::string name = scene;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '.'; }, '_');
        file_ = folder + "/" + name + ".txt";
        listed_ = Resources::ReadAheadList(file_);
        std::vector<Resources::Ahead> reversed(listed_.rbegin(), listed_.rend());
        AllowLoadingAhead();
        Resources::StartAhead(std::move(reversed));
        Resources::StartRecording();
        recording_ = true;
    }
    ~HeadlessAhead() { Finish(); }
    void AfterFirstFrame() {
        using namespace orrin;
        if (!recording_) return;
        recording_ = false;
        const std::vector<Resources::Ahead> loaded = Resources::StopRecording();
        if (loaded != listed_ && !Resources::WriteAheadList(file_, loaded))
            Log::Warning("Cannot write the start-up list " + file_);
    }
    void Finish() {
        if (recording_) {
            recording_ = false;
            orrin::Resources::StopRecording();
        }
        orrin::Resources::FinishAhead();
    }

private:
    std::string file_;
    std::vector<orrin::Resources::Ahead> listed_;
    bool recording_ = false;
};

// The bot plays `opt.autoplay` attempts of the gameplay scene, one line each,
// then a summary read back from the saved profile.
int RunAutoplay(const Options& opt) {
    using namespace orrin;
    long done = 0, wins = 0;
    long long coins = 0;
    double gameSeconds = 0;
    {
        Engine engine;
        MainThreadDispatcher::Initialize();
        Node* botNode = Node::Create("AutoPlayer");
        engine.Scenes().MarkPersistent(botNode);
        auto* bot = botNode->AddComponent<AutoPlayer>();
        bot->wander = opt.wander;
        bot->wanderSeed = opt.seeded ? opt.seed : static_cast<unsigned>(std::time(nullptr));
        StartAtLevel(opt);
        bot->onAttempt = [&](const AutoPlayer::Attempt& a) {
            ++done;
            wins += a.win ? 1 : 0;
            coins += a.earned;
            gameSeconds += a.seconds;
            PrintAttempt(done, a);
        };
        HeadlessAhead ahead(opt.scene);
        engine.Scenes().Load(opt.scene);
        HeadlessDriver driver(engine);
        // An attempt is bounded by the bot's own timeout; the frame budget
        // only guards against a scene that never starts one.
        const int64_t budget = static_cast<int64_t>(opt.autoplay) * 60 * 200 + 600;
        int64_t frames = driver.Run(1);
        ahead.AfterFirstFrame();
        frames += driver.Run(59);  // the first check after 60 frames, as every later one
        while (done < opt.autoplay && frames < budget && !engine.HasQuit()) frames += driver.Run(60);
        ahead.Finish();
        Profile* profile = Profile::Instance();
        const int level = profile ? profile->LevelNumber() : 0;
        const int balance = profile ? profile->Coins() : 0;
        engine.RunQuit();
        std::printf("autoplay: %ld attempts, %ld won, %ld lost, %lld coins earned, %.0f s of game time; "
                    "profile: level %d, %d coins\n",
                    done, wins, done - wins, coins, gameSeconds, level, balance);
        if (done < opt.autoplay) {
            std::fprintf(stderr, "firefighter: autoplay stopped after %ld of %ld attempts\n", done, opt.autoplay);
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orrin;
    // Content work: the path tool on its own, without the game.
    if (argc > 1 && std::strcmp(argv[1], "--extrude") == 0)
        return RunExtrudeCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (argc == 3 && std::strcmp(argv[1], "--bake-navmeshes") == 0) return RunBakeNavMeshes(argv[2]);
    if (argc > 1 && std::strcmp(argv[1], "--capture-skins") == 0) {
        RegisterAllTypes(orrin::TypeRegistry::Global());
        return RunCaptureSkinsCommand(std::vector<std::string>(argv + 1, argv + argc));
    }
    const auto processStart = WindowSession::Clock::now();
    Options opt;
    if (int rc = Parse(argc, argv, opt)) return rc < 0 ? 0 : rc;
    if (!opt.java.empty()) orrin::StoreControl::SetDefaultBackend(*orrin::ParseJavaBackend(opt.java));
    WindowSession::Options session;
    if (!opt.inputScript.empty()) {
        std::string error;
        if (!InputScript::Load(opt.inputScript, session.script, error)) {
            std::fprintf(stderr, "firefighter: input script %s: %s\n", opt.inputScript.c_str(), error.c_str());
            return 2;
        }
    }
    session.screenshots = opt.screenshots;
    session.quitAfter = opt.quitAfter;
    session.benchFrames = opt.benchFrames;
    session.benchAfter = opt.benchAfter;
    session.readableFrames = !opt.player.empty();  // the pointer player captures screens as they come
    if (opt.headless && opt.NeedsWindow()) {
        std::fprintf(stderr, "firefighter: --input-script, --screenshot-at, --bench-frames and --bot need a window\n");
        return 2;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Application::SetMainThread();
    // The balance report plays from a fresh profile of its own, never the player's.
    if (opt.balance) opt.dataDir = BalanceProfileFolder(opt.out);
    if (!opt.dataDir.empty()) Application::SetPersistentDataPath(opt.dataDir);
    NavigationSystem::SetBakeFolder(NavMeshCacheFolder());
    NavigationSystem::SetShippedBakeFolder(ShippedNavMeshFolder());
    Random::InitState(opt.seeded ? opt.seed : static_cast<unsigned>(std::time(nullptr)));

    {
        std::error_code ec;
        std::filesystem::create_directories(Application::PersistentDataPath(), ec);
        if (!Log::OpenFile(Application::PersistentDataPath() + "/firefighter.log"))
            Log::Warning("Cannot write the log file in " + Application::PersistentDataPath());
    }

    RegisterAllTypes(TypeRegistry::Global());
    // The language at start: the system's until the profile keeps the player's choice.
    Localization::SetLanguage(Localization::SystemLanguage());
    // The game goes by the package name the store issued it.
    if (const StoreSettings* store = StoreSettings::Get()) Application::SetIdentifier(store->packageId);
    if (!opt.headless) {
        int exitCode = 0;
        if (RunWindow(opt, std::move(session), processStart, exitCode)) return exitCode;
        if (opt.NeedsWindow()) {
            std::printf("firefighter: no display found; nothing to script or measure without a window\n");
            return 1;
        }
        // The demo on a machine without a display: the bot plays a few levels.
        std::printf("firefighter: no display found; running the headless demo instead\n");
        std::fflush(stdout);
        Options demo = opt;
        demo.autoplay = 5;
        Application::SetLooksStepped(false);  // nothing draws them
        return RunAutoplay(demo);
    }
    Application::SetHeadless(true);
    Application::SetLooksStepped(false);  // nothing draws them
    if (opt.balance) return RunBalanceReport(static_cast<int32_t>(opt.balanceLevels), opt.out);
    if (opt.autoplay > 0) return RunAutoplay(opt);

    int errors = 0;
    int64_t ran = 0;
    int nodes = 0, behaviours = 0;
    {
        LogCapture capture;
        Engine engine;
        MainThreadDispatcher::Initialize();
        StartAtLevel(opt);
        HeadlessAhead ahead(opt.scene);
        engine.Scenes().Load(opt.scene);
        HeadlessDriver driver(engine);
        ran = driver.Run(std::min<long>(opt.frames, 1));
        ahead.AfterFirstFrame();
        ran += driver.Run(opt.frames - ran);
        ahead.Finish();
        for (Scene* s : engine.Scenes().LoadedScenes()) nodes += s->RootCount();
        behaviours = engine.GetWorld().BehaviourCount();
        engine.RunQuit();
        errors = capture.Count(LogLevel::Error);
    }
    std::printf("firefighter: headless, scene %s, %lld frames, %.2f s game time, %d root nodes, %d behaviours, %d errors\n",
                opt.scene.c_str(), static_cast<long long>(ran), static_cast<double>(Time::time), nodes, behaviours,
                errors);
    return 0;
}

// The firefighter executable: the game in a window, or headless for tests,
// the demo and the autoplay bot.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Core/Scene.h"
#include "Core/Time.h"
#include "Core/World.h"
#include "Runtime/Engine.h"
#include "Runtime/HeadlessDriver.h"
#include "Scene/SceneManager.h"
#include "Script/SDK/MainThreadDispatcher.h"
#include "Storage/Prefs.h"
#include "Core/TypeRegistry.h"
#include "GameTypes.h"
#include "Gameplay/Scripts/AutoPlayer.h"
#include "Manager/Profile.h"

namespace {

struct Options {
    bool headless = false;
    long frames = 600;
    std::string scene = "Gameplay";
    std::string dataDir;
    unsigned seed = 0;
    bool seeded = false;
    long autoplay = 0;  // attempts for the bot; 0: no bot
};

const char* kUsage =
    "usage: firefighter [options]\n"
    "  --help            show this help\n"
    "  --headless        run without a window (manual clock, no sound)\n"
    "  --frames N        headless: frames to run (default 600, 10 s of game time)\n"
    "  --scene NAME      scene to start (default Gameplay; assets/scenes/NAME.json)\n"
    "  --data-dir DIR    folder for saved progress (default $XDG_DATA_HOME/firefighter)\n"
    "  --seed S          seed the random generator (deterministic runs)\n"
    "  --autoplay N      headless: a bot plays N attempts through the joystick's control\n";

bool ParseLong(const char* text, long& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < 0) return false;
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
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v || !ParseLong(v, o.frames)) return v ? (std::fprintf(stderr, "firefighter: bad frame count '%s'\n", v), 2) : 2;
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
            o.headless = true;
        } else {
            std::fprintf(stderr, "firefighter: unknown option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    return 0;
}

void OnSignal(int) { orrin::Application::Quit(); }

// The bot plays `opt.autoplay` attempts of the gameplay scene, one line each,
// then a summary read back from the saved profile.
int RunAutoplay(const Options& opt) {
    using namespace orrin;
    long done = 0, wins = 0;
    long long coins = 0;
    double gameSeconds = 0;
    {
        Engine engine;
        Node* botNode = Node::Create("AutoPlayer");
        engine.Scenes().MarkPersistent(botNode);
        auto* bot = botNode->AddComponent<AutoPlayer>();
        bot->onAttempt = [&](const AutoPlayer::Attempt& a) {
            ++done;
            wins += a.win ? 1 : 0;
            coins += a.earned;
            gameSeconds += a.seconds;
            std::printf("attempt %ld: level %d, %s, +%d coins, %.1f s, %.0f%% of the tank\n", done, a.level,
                        a.win ? "won" : (a.outOfWater ? "out of water" : "gave up"), a.earned,
                        static_cast<double>(a.seconds), static_cast<double>(a.tankShare * 100.0f));
            std::fflush(stdout);
        };
        engine.Scenes().Load(opt.scene);
        HeadlessDriver driver(engine);
        // An attempt is bounded by the bot's own timeout; the frame budget
        // only guards against a scene that never starts one.
        const int64_t budget = static_cast<int64_t>(opt.autoplay) * 60 * 200 + 600;
        int64_t frames = 0;
        while (done < opt.autoplay && frames < budget && !engine.HasQuit()) frames += driver.Run(60);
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
    Options opt;
    if (int rc = Parse(argc, argv, opt)) return rc < 0 ? 0 : rc;

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Application::SetMainThread();
    if (!opt.dataDir.empty()) Application::SetPersistentDataPath(opt.dataDir);
    Random::InitState(opt.seeded ? opt.seed : static_cast<unsigned>(std::time(nullptr)));

    if (!opt.headless) {
        std::fprintf(stderr, "firefighter: this build has no window yet; running headless\n");
        opt.headless = true;
    }
    Application::SetHeadless(true);
    {
        std::error_code ec;
        std::filesystem::create_directories(Application::PersistentDataPath(), ec);
        if (!Log::OpenFile(Application::PersistentDataPath() + "/firefighter.log"))
            Log::Warning("Cannot write the log file in " + Application::PersistentDataPath());
    }

    RegisterAllTypes(TypeRegistry::Global());
    if (opt.autoplay > 0) return RunAutoplay(opt);

    int errors = 0;
    int64_t ran = 0;
    int nodes = 0, behaviours = 0;
    {
        LogCapture capture;
        Engine engine;
        MainThreadDispatcher::Initialize();
        engine.Scenes().Load(opt.scene);
        HeadlessDriver driver(engine);
        ran = driver.Run(opt.frames);
        for (Scene* s : engine.Scenes().LoadedScenes()) nodes += s->RootCount();
        behaviours = engine.GetWorld().BehaviourCount();
        engine.RunQuit();
        errors = capture.Count(LogLevel::Error);
    }
    std::printf("firefighter: headless, scene %s, %lld frames, %.2f s game time, %d root nodes, %d behaviours, %d errors\n",
                opt.scene.c_str(), static_cast<long long>(ran), static_cast<double>(Time::time), nodes, behaviours,
                errors);
    return errors == 0 ? 0 : 1;
}

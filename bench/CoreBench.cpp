// Frame-loop, store and scene-file costs of the engine core.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCount.h"
#include "BenchFolder.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Time.h"
#include "Core/TypeRegistry.h"
#include "Runtime/Engine.h"
#include "Scene/SceneFile.h"
#include "Storage/Prefs.h"

namespace {

using namespace orrin;

// Runs an engine or the store through steady work and reports time, with counters for allocations,
// commits or copy size. The frame benchmarks build their world and hand it to Frames, which warms
// it up and then times one tick per round. The scene benchmarks share the node tree from
// TwoHundredNodes and remove what they built with the clock paused. Spinner serves both kinds: it
// is the load of a frame and the component named in the tree, so it must be registered before a
// scene is loaded.
struct Spinner : Behaviour {
    float angle = 0;
    void OnUpdate() override { angle += Time::deltaTime; }
    // The field name here must match the "angle" key that TwoHundredNodes writes.
    static void Describe(TypeBuilder<Spinner>& b) { b.Field("angle", &Spinner::angle); }
};

// The static object below runs this constructor before main, so the folder and the type are in
// place before a benchmark starts.
struct Quiet {
    Quiet() {
        UseBenchFolder("ff-bench-core");
        // The lookup keeps the name from being registered twice.
        if (!TypeRegistry::Global().Find("Spinner")) TypeRegistry::Global().Register<Spinner>("Spinner");
    }
};
const Quiet quiet;

void Frames(Engine& e, benchmark::State& state) {
    for (int i = 0; i < 120; ++i) e.Tick(1.0 / 60);  // warm up: buffers reach their size
    // Taken after the warm-up, so one-time growth of buffers isn't charged to the steady frames.
    const long before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        e.Tick(1.0 / 60);
        ++frames;
    }
    state.counters["allocs/frame"] = AllocationsPer(before, frames);
}

void BM_EmptyFrame(benchmark::State& state) {
    Engine e;
    Frames(e, state);
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWith1000Behaviours(benchmark::State& state) {
    Engine e;
    Node* root = Node::Create("Root");
    // All are children of one root: 1001 nodes, with 1000 updates a tick.
    for (int i = 0; i < 1000; ++i) Node::Create("N", root)->AddComponent<Spinner>();
    Frames(e, state);
}
BENCHMARK(BM_FrameWith1000Behaviours);

void BM_FrameWith20StoreWrites(benchmark::State& state) {
    Engine e;
    Prefs::Open();
    struct Writer : Behaviour {
        // Filled once in the constructor, so the timed frames do no formatting. The longest key,
        // "k19", takes 4 of the 8 bytes with its terminator.
        char keys[20][8];
        Writer() {
            for (int i = 0; i < 20; ++i) std::snprintf(keys[i], sizeof keys[i], "k%d", i);
        }
        void OnUpdate() override {
            // The frame number gives each key a new value every frame, so a write never just
            // repeats the stored one.
            for (auto& k : keys) Prefs::SetInt(k, static_cast<int32_t>(Time::frameCount));
        }
    };
    Node::Create("W")->AddComponent<Writer>();
    // Read before Frames, so the difference also holds the commits of its 120 warm-up ticks; the
    // division below adds them back. With 1000 measured rounds and one commit a frame that is 1120
    // / 1120 = 1.
    const int64_t commits = Prefs::CommitCount();
    Frames(e, state);
    state.counters["commits/frame"] =
        static_cast<double>(Prefs::CommitCount() - commits) / static_cast<double>(state.iterations() + 120);
    Prefs::Close();
}
BENCHMARK(BM_FrameWith20StoreWrites);

// The store's copy taken at the end of a level, on a store the size of a long
// played one: the profile, both catalogue records, the missions, the upgrade
// and leaderboard keys and the fire states of many levels (about 60 KB).
void BM_StoreCopyAtLevelEnd(benchmark::State& state) {
    Prefs::Open();
    Prefs::SetString("user.dat", R"({"vip":false,"firstOpen":false,"rateShowed":true,"coins":723,"gem":150,)"
                                 R"("level":61,"keyAmount":2,"playerName":"Player"})");
    std::string owned;
    // Only the first name goes without a leading comma, giving "Skin0","Skin1" and so on to
    // "Skin39", ready to sit between the brackets of both records.
    for (int i = 0; i < 40; ++i) owned += (i ? ",\"Skin" : "\"Skin") + std::to_string(i) + "\"";
    Prefs::SetString("OutfitItem_SAVE_DATA", R"({"current":"Skin3","owned":[)" + owned + R"(],"newUnlocks":[],)"
                                             R"("unlockIndex":40,"unlockProgress":0.5})");
    Prefs::SetString("ArenaItem_SAVE_DATA", R"({"current":"","owned":[)" + owned + R"(],"newUnlocks":[]})");
    Prefs::SetString("ACHIEVEMENT_SAVE_NAME", std::string(2048, 'm'));
    for (const char* u : {"PipeLength", "WaterRange", "WaterAmount", "WaterQuality"})
        Prefs::SetInt(std::string("UPGRADE_KEY_PREFIX_") + u, 12);
    Prefs::SetInt("PLAYER_RANK_KEY", 4200);
    Prefs::SetInt("PLAYER_SCORE_KEY", 610);
    // 60 levels of 12 fires make 720 keys, with values alternating between 0 and 1.
    for (int level = 0; level < 60; ++level)
        for (int fire = 0; fire < 12; ++fire)
            Prefs::SetInt("FIRE_STATE_KEY_" + std::to_string(level) + "_" + std::to_string(fire), fire & 1);
    // Writes the filling out now, so the first timed round doesn't pay for it.
    Prefs::Save();
    int32_t coins = 723;
    for (auto _ : state) {
        // Counting up gives every commit a real change, starting at 724. This key is separate from
        // the coins inside user.dat, which stay at 723.
        Prefs::SetInt("coins", ++coins);  // the level's payout, then the copy after its commit
        Prefs::RequestBackup();
        Prefs::CommitFrame();
    }
    state.counters["copy KB"] = static_cast<double>(std::filesystem::file_size(Prefs::BackupPath())) / 1024.0;
    Prefs::Close();
}
BENCHMARK(BM_StoreCopyAtLevelEnd)->Unit(benchmark::kMicrosecond);

// 20 blocks with 9 parts each make 20 + 180 = 200 nodes; only the 180 parts carry a Spinner.
Json TwoHundredNodes() {
    Json nodes = Json::array();
    for (int r = 0; r < 20; ++r) {
        Json root{{"name", "Block" + std::to_string(r)}, {"position", {r, 0, 0}}};
        Json children = Json::array();
        for (int c = 0; c < 9; ++c)
            children.push_back(Json{{"name", "Part" + std::to_string(c)},
                                    {"components", {Json{{"type", "Spinner"}, {"fields", {{"angle", c}}}}}}});
        root["children"] = children;
        nodes.push_back(root);
    }
    return Json{{"nodes", nodes}};
}

void BM_Load200NodeSceneFile(benchmark::State& state) {
    Engine e;
    // Turned into text once; each round parses it again, so the time covers parsing as well as
    // building the nodes.
    const std::string text = TwoHundredNodes().dump();
    for (auto _ : state) {
        Json doc = Json::parse(text);
        Scene* s = e.GetWorld().CreateScene("Bench");
        SceneFile::Load(doc, "bench", s);
        // Unloading is left out of the time, yet has to happen each round, or the world would grow
        // and later rounds would run beside the scenes of earlier ones.
        state.PauseTiming();
        e.GetWorld().UnloadSceneNow(s);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Load200NodeSceneFile)->Unit(benchmark::kMicrosecond);

void BM_Instantiate200NodeTemplate(benchmark::State& state) {
    Engine e;
    // The blocks hang under one more root, so a copy has 201 nodes. The template is built before
    // the loop, which leaves only Instantiate in the time.
    Json root{{"name", "Big"}, {"children", TwoHundredNodes()["nodes"]}};
    NodeTemplate tmpl("Big", root);
    for (auto _ : state) {
        Node* n = Instantiate(tmpl);
        state.PauseTiming();
        // Destroyed at once because this loop never ticks the engine, so no frame end comes to
        // clear the copies away.
        e.GetWorld().DestroyImmediate(n);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate200NodeTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

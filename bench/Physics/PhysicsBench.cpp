// A level of the game's size: 100 static boxes on a 60 x 60 ground, 20 fires
// (trigger spheres on the fire layer), 10 agents walking between points, and
// the player on a hose. Measures the physics step with the queries a frame
// makes, the navigation bake, and the allocations of a steady-state frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "AllocationCount.h"
#include "BenchFolder.h"
#include "LibraryAllocations.h"

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Core/Time.h"
#include "Kits/Rope.h"
#include "Kits/RopeCursor.h"
#include "Navigation/NavAgent.h"
#include "Navigation/NavMeshData.h"
#include "Navigation/NavMeshSurface.h"
#include "Navigation/NavigationSystem.h"
#include "Physics/BoxCollider.h"
#include "Physics/CapsuleCollider.h"
#include "Physics/Physics.h"
#include "Physics/PhysicsWorld.h"
#include "Physics/Rigidbody.h"
#include "Physics/SphereCollider.h"
#include "Runtime/Engine.h"

namespace {

using namespace orrin;

constexpr int kFireLayer = 8;
constexpr int kPropLayer = 9;

struct Setup {
    Setup() {
        UseBenchFolder("ff-bench-physics");
        CountLibraryAllocations();
    }
};
// Runs before main, so the allocator hooks are in place before a benchmark's Engine makes its
// first library allocation, and blocks aren't obtained one way and released another.
const Setup setup;

// Walks between points of a fixed list, the next one when it arrives.
struct Wanderer : Behaviour {
    NavAgent* agent = nullptr;
    // Borrowed from Level::waypoints, so the Level must outlive the walker. The list must not be
    // empty, or the wrap below divides by zero.
    const std::vector<Vec3>* points = nullptr;
    size_t next = 0;
    void OnUpdate() override {
        // A new destination is given only once the agent has no path. next moves on at the same
        // time, so a point that yields no path is passed over on a later update. With 40 points,
        // 39 is followed by 0.
        if (agent->HasPath()) return;
        agent->SetDestination((*points)[next]);
        next = (next + 1) % points->size();
    }
};

// Pushes the player about like the joystick does, turning slowly.
struct Driver : Behaviour {
    Rigidbody* rb = nullptr;
    void OnUpdate() override {
        const float t = Time::time * 0.3f;
        // The direction turns 0.3 radians a second, a full circle in about 21 s. At a 0.02 s frame
        // the force is 1800 * 0.02 = 36; the clamp below then holds the speed to 10.
        rb->AddForce(Vec3(std::cos(t), 0, std::sin(t)) * 1800.0f * Time::deltaTime, ForceMode::Force);
        rb->SetVelocity(Math::ClampMagnitude(rb->Velocity(), 10.0f));
    }
};

struct Level {
    Node* root = nullptr;
    std::vector<Vec3> waypoints;
    std::vector<Vec3> probes;

    explicit Level(bool withActors) {
        // The fixed seed gives each run the same level. The blocks draw their numbers before the
        // probes do, so the level without actors has the same blocks as the one with them.
        Random::InitState(7);
        root = Node::Create("Level");
        root->AddComponent<NavMeshSurface>();
        Node* ground = Node::Create("Ground", root);
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
        // A 10 x 10 grid of buildings and props, gaps between them.
        for (int i = 0; i < 100; ++i) {
            Node* b = Node::Create("Block", root);
            // Column is i % 10 and row i / 10: block 37 stands at x = -27 + 42 = 15, z = -27 + 18
            // = -9. Blocks are at most 3 wide and 6 apart, so a street is at least 3 wide.
            const float x = -27 + (i % 10) * 6.0f, z = -27 + (i / 10) * 6.0f;
            const Vec3 size(Random::Range(1.0f, 3.0f), Random::Range(1.0f, 4.0f), Random::Range(1.0f, 3.0f));
            // Half the height lifts the block onto the ground, whose top is at 0.
            b->SetPosition({x, size.y / 2, z});
            b->SetLayer(kPropLayer);
            b->AddComponent<BoxCollider>()->SetSize(size);
        }
        // In the streets between the blocks.
        for (int i = 0; i < 40; ++i) waypoints.push_back({-24 + (i % 9) * 6.0f, 0, -24 + (i / 9 % 9) * 6.0f});
        // The bake benchmark needs only the ground and blocks, so it stops here and its probes
        // stay empty.
        if (!withActors) return;
        for (int i = 0; i < 20; ++i) {
            Node* f = Node::Create("Fire", root);
            f->SetPosition({-27 + 3 + (i % 5) * 12.0f, 0.5f, -27 + 3 + (i / 5) * 12.0f});
            f->SetLayer(kFireLayer);
            auto* s = f->AddComponent<SphereCollider>();
            s->SetRadius(1);
            s->SetTrigger(true);
        }
        // People, hydrant, player and hose are not children of root, unlike the blocks and fires,
        // so a walk over root's colliders does not meet them.
        for (int i = 0; i < 10; ++i) {
            Node* p = Node::Create("Person");
            p->SetPosition(waypoints[i * 3]);
            p->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
            p->AddComponent<Rigidbody>();
            auto* agent = p->AddComponent<NavAgent>();
            auto* w = p->AddComponent<Wanderer>();
            w->agent = agent;
            w->points = &waypoints;
            // Spreads the walkers over the list: person 4 starts at waypoint 12 and heads for 28,
            // person 9 starts at 27 and heads for 63 % 40 = 23.
            w->next = static_cast<size_t>(i * 7) % waypoints.size();
        }
        Node* hydrant = Node::Create("Hydrant");
        hydrant->SetPosition({-3, 0.5f, 0});
        Node* player = Node::Create("Player");
        player->SetPosition({-3, 0.5f, 1});
        player->AddComponent<SphereCollider>();
        auto* rb = player->AddComponent<Rigidbody>();
        rb->SetFreezeRotation(true, true, true);
        player->AddComponent<Driver>()->rb = rb;
        Node* hose = Node::Create("Hose");
        auto* rope = hose->AddComponent<Rope>();
        rope->anchor = hydrant;
        rope->attachment = player;
        // The player starts 1 from the hydrant, so the hose begins with plenty of slack.
        rope->restLength = 30;
        hose->AddComponent<RopeCursor>();
        for (int i = 0; i < 60; ++i)
            probes.push_back({Random::Range(-28.0f, 28.0f), 1, Random::Range(-28.0f, 28.0f)});
    }
};

// Probe i looks along the angle of i radians, which spreads the casts around the circle without
// random draws. The cast starts one unit behind the probe. found gathers the results so that the
// work can't be optimised away.
void Queries(const Level& level, std::vector<Collider*>& hits, int& found) {
    RaycastHit hit;
    for (size_t i = 0; i < level.probes.size(); ++i) {
        const Vec3& o = level.probes[i];
        const Vec3 dir(std::cos(float(i)), 0, std::sin(float(i)));
        found += Physics::SphereCast(o - dir, 1.5f, dir, hit, 12.0f, LayerMask::Of({kFireLayer, kPropLayer}));
        found += Physics::OverlapSphere(o, 1.5f, hits, LayerMask::Of({kFireLayer}));
    }
}

// One physics step (a 0.02 s frame) with 60 sphere casts and 60 overlaps.
void BM_PhysicsStepAnd120Queries(benchmark::State& state) {
    Engine e;
    Level level(true);
    std::vector<Collider*> hits;
    // Reserved once and passed to each overlap, so the result list has room before counting
    // starts. Fires stand 12 apart and the query reaches 2.5, so few hits are expected.
    hits.reserve(16);
    int found = 0;
    for (int i = 0; i < 200; ++i) {
        e.Tick(0.02);
        Queries(level, hits, found);
    }
    const long before = AllocationCount();
    long n = 0;
    for (auto _ : state) {
        e.Tick(0.02);
        Queries(level, hits, found);
        ++n;
    }
    benchmark::DoNotOptimize(found);
    state.counters["allocs/iter"] = AllocationsPer(before, n);
    state.counters["bodies"] = e.GetSystem<PhysicsWorld>().ObjectCount();
}
BENCHMARK(BM_PhysicsStepAnd120Queries)->Unit(benchmark::kMicrosecond);

// The navigation mesh of the 60 x 60 level (target: under 30 ms).
void BM_NavMeshBake60x60(benchmark::State& state) {
    Engine e;
    Level level(false);
    std::vector<Vec3> vertices;
    std::vector<int32_t> indices;
    // Triangles are gathered once, outside the timed loop, so the figure is for BakeNavMesh alone.
    for (Collider* c : level.root->GetComponentsInChildren<Collider>()) c->AppendTriangles(vertices, indices);
    const NavMeshSettings settings;
    int polygons = 0;
    for (auto _ : state) {
        std::string why;
        auto mesh = BakeNavMesh(vertices, indices, settings, why);
        // A bake that returns null shows up as 0 polygons; the reason in why is not reported.
        polygons = mesh ? mesh->polygonCount : 0;
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavMeshBake60x60)->Unit(benchmark::kMillisecond);

// A whole 60 fps frame of the level: steps, agents, rope, triggers, queries.
void BM_SteadyStateFrame(benchmark::State& state) {
    Engine e;
    Level level(true);
    std::vector<Collider*> hits;
    hits.reserve(16);
    int found = 0;
    // Ten seconds of game time with the full query load, so paths, contacts and buffers have
    // settled before the lighter measured frames.
    for (int i = 0; i < 600; ++i) {
        e.Tick(1.0 / 60);
        Queries(level, hits, found);
    }
    const long before = AllocationCount();
    long n = 0;
    for (auto _ : state) {
        e.Tick(1.0 / 60);
        RaycastHit hit;
        found += Physics::SphereCast(level.probes[0], 1.5f, {0, 0, 1}, hit, 9, LayerMask::Of({kFireLayer}));
        found += Physics::OverlapSphere(level.probes[1], 1.5f, hits, LayerMask::Of({kFireLayer}));
        ++n;
    }
    benchmark::DoNotOptimize(found);
    state.counters["allocs/frame"] = AllocationsPer(before, n);
    state.counters["bakes"] = e.GetSystem<NavigationSystem>().BakeCount();
}
BENCHMARK(BM_SteadyStateFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

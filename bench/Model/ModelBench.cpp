// Clip sampling and skin matrices for every animated character of the
// busiest level (the firefighter, the colleague, three trapped people and the
// ambulance), through the animators as the game runs them, with the heap
// allocations a steady frame makes (target: none). Uses the shipped models
// when assets/Models has them, otherwise a rig of the firefighter's size
// built here (18 joints, every joint keyed 30 times a second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "BenchFolder.h"
#include "Animation/Animator.h"
#include "Animation/AnimatorController.h"
#include "Core/Application.h"
#include "Core/Node.h"
#include "Model/ModelRenderer.h"
#include "Runtime/Engine.h"
#include "Scene/Resources.h"

namespace {

using namespace orrin;

struct Setup {
    Setup() {
        UseBenchFolder("ff-bench-model");
        Application::SetHeadless(true);
        Application::SetDataPath(FF_ASSETS_DIR);
        ModelRenderer::PoseHeadless(true);
    }
};
// Built before main runs, so the folder, headless mode and data path are in place before a
// benchmark makes its Engine.
const Setup setup;

constexpr float kFrame = 1.0f / 60.0f;

// Hips, spine, chest, neck, head, and three joints down each arm and leg.
std::shared_ptr<ModelAsset> StandInRig(const std::vector<std::string>& clipNames) {
    auto m = std::make_shared<ModelAsset>();
    m->source = "stand-in";
    // Appends one node and returns its index, which the next call takes as parent. A parent must
    // therefore be added before its children, and only the root has -1. Five trunk nodes and six
    // for each side make 17.
    auto add = [&](const char* name, int parent, Vec3 at) {
        m->rig.nodes.push_back(RigNode{name, parent, NodePose{at, Quat(1, 0, 0, 0), Vec3(1)}});
        return static_cast<int>(m->rig.nodes.size()) - 1;
    };
    const int hips = add("Hips", -1, {0, 1, 0});
    const int spine = add("Spine", hips, {0, 0.2f, 0});
    const int chest = add("Chest", spine, {0, 0.2f, 0});
    const int neck = add("Neck", chest, {0, 0.25f, 0});
    add("Head", neck, {0, 0.1f, 0});
    for (const char* side : {"L", "R"}) {
        // The sides mirror each other through x: 0.2 for L, -0.2 for R, and half of that at the
        // thigh. p carries the chain down the arm, then starts again from the hips for the leg.
        const float x = side[0] == 'L' ? 0.2f : -0.2f;
        int p = add((std::string("UpperArm.") + side).c_str(), chest, {x, 0.2f, 0});
        p = add((std::string("Forearm.") + side).c_str(), p, {0, -0.3f, 0});
        add((std::string("Hand.") + side).c_str(), p, {0, -0.25f, 0});
        p = add((std::string("Thigh.") + side).c_str(), hips, {x * 0.5f, -0.05f, 0});
        p = add((std::string("Shin.") + side).c_str(), p, {0, -0.45f, 0});
        add((std::string("Foot.") + side).c_str(), p, {0, -0.45f, 0});
    }
    m->rig.root = hips;
    ModelSkin skin;
    for (size_t i = 0; i < m->rig.nodes.size(); ++i) {
        // Joint i is node i. The mesh's joint indices below are node indices, so they are right
        // only while this list keeps node order.
        skin.joints.push_back(static_cast<int>(i));
        skin.inverseBind.push_back(Mat4(1.0f));
    }
    m->skins.push_back(skin);
    // A triangle on every joint: a skinned part, as the shipped models have.
    auto mesh = std::make_shared<Mesh>("stand-in");
    std::vector<Vec3> v;
    std::vector<glm::u8vec4> joints;
    std::vector<uint32_t> tris;
    // Each joint gets three vertices of its own, shared with no other triangle, so the next index
    // is simply the number of indices so far. The uint8_t cast holds for up to 256 nodes.
    for (size_t j = 0; j < m->rig.nodes.size(); ++j)
        for (int k = 0; k < 3; ++k) {
            v.push_back(Vec3(0.1f * static_cast<float>(k), 0.1f * static_cast<float>(j), 0));
            joints.push_back(glm::u8vec4(static_cast<uint8_t>(j), 0, 0, 0));
            tris.push_back(static_cast<uint32_t>(tris.size()));
        }
    mesh->SetVertices(v);
    // The whole weight sits on the first of the four influences; the zeros in the other three
    // joint slots count for nothing.
    mesh->SetSkin(joints, std::vector<Vec4>(v.size(), Vec4(1, 0, 0, 0)));
    mesh->SetTriangles(tris);
    m->parts.push_back(ModelPart{mesh, 0, 0, -1});
    float phase = 0;
    for (const std::string& name : clipNames) {
        AnimationClip clip;
        clip.name = name;
        clip.duration = 1;
        for (size_t j = 0; j < m->rig.nodes.size(); ++j) {
            ClipChannel c;
            c.node = static_cast<int>(j);
            c.path = ClipPath::Rotation;
            // k runs to 30 inclusive, giving 31 keys from 0 to 1, the clip's full duration. 6.2832
            // is about a full turn, so the last key matches the first and the loop has no jump.
            // Adding j and phase keeps joints and clips out of step.
            for (int k = 0; k <= 30; ++k) {
                const float t = static_cast<float>(k) / 30.0f;
                const Quat q = Math::AngleAxis(20 * std::sin(6.2832f * t + phase + static_cast<float>(j)), Vec3(1, 0, 0));
                c.times.push_back(t);
                // The key is stored x, y, z, w, while the Quat constructor used for the rest pose
                // takes w first.
                c.values.push_back(Vec4(q.x, q.y, q.z, q.w));
            }
            clip.channels.push_back(c);
        }
        // The path stays at its default here. The values keep the hips near their rest height of
        // 1, rising and falling 0.05 twice a clip (12.566 is about two turns), while z travels
        // from 0 to 2.
        ClipChannel bob;
        bob.node = hips;
        for (int k = 0; k <= 30; ++k) {
            const float t = static_cast<float>(k) / 30.0f;
            bob.times.push_back(t);
            bob.values.push_back(Vec4(0, 1 + 0.05f * std::sin(12.566f * t), 2 * t, 0));
        }
        clip.channels.push_back(bob);
        m->rig.clips.push_back(std::move(clip));
        // Shifts the next clip's swing, so that a cross-fade blends two poses that really differ.
        phase += 1;
    }
    m->bounds = Bounds::FromMinMax(Vec3(-0.5f, 0, -0.3f), Vec3(0.5f, 1.9f, 0.3f));
    return m;
}

std::shared_ptr<const ModelAsset> ModelOr(const char* path, const std::vector<std::string>& clips) {
    if (auto shipped = Resources::TryLoad<ModelAsset>(path); shipped && !shipped->rig.nodes.empty()) return shipped;
    return StandInRig(clips);
}

// Two states and a cross-fade both ways, switched by a float as the game's
// "Velocity" switches idle and run.
std::shared_ptr<AnimatorController> TwoStates(const std::string& a, const std::string& b) {
    // The clip names are pasted into the JSON as they are, so they must hold no quotes or
    // backslashes. Both conditions are strict: at exactly 0.5 neither transition starts and the
    // current state stays.
    const std::string json = R"({"parameters": [{"name": "Velocity", "type": "float"}], "layers": [{"states": [
        {"name": "A", "length": 1, "clip": ")" + a + R"("}, {"name": "B", "length": 1, "clip": ")" + b + R"("}],
      "transitions": [
        {"from": "A", "to": "B", "duration": 0.2, "conditions": [{"parameter": "Velocity", "op": ">", "value": 0.5}]},
        {"from": "B", "to": "A", "duration": 0.2, "conditions": [{"parameter": "Velocity", "op": "<", "value": 0.5}]}]}]})";
    return AnimatorController::Parse(json, "bench");
}

struct Cast {
    // Declared first, so it exists before the constructor creates nodes and is destroyed after the
    // pointer lists, which own nothing.
    Engine engine;
    std::vector<Animator*> animators;
    std::vector<ModelRenderer*> renderers;
    int joints = 0;

    Cast() {
        struct Who {
            const char* model;
            std::vector<std::string> clips;
        };
        // The first clip of each pair becomes state A, the second state B.
        const Who cast[] = {
            {"Models/Firefighter", {"Idle", "Run"}}, {"Models/Firefighter", {"Idle", "Run"}},
            {"Models/PersonA", {"Scared", "Run"}},   {"Models/PersonB", {"Scared", "Run"}},
            {"Models/PersonA", {"Walk", "Run"}},     {"Models/Ambulance", {"Lights", "Open"}},
        };
        float x = 0;
        for (const Who& w : cast) {
            Node* node = Node::Create(w.model);
            node->SetPosition(Vec3(x += 2, 0, 0));
            auto* r = node->AddComponent<ModelRenderer>();
            r->SetModel(ModelOr(w.model, w.clips));
            auto* a = node->AddComponent<Animator>();
            a->SetController(TwoStates(w.clips[0], w.clips[1]));
            animators.push_back(a);
            renderers.push_back(r);
            for (const ModelSkin& s : r->Model()->skins) joints += static_cast<int>(s.joints.size());
        }
        // 120 frames pass the switches at 0, 45 and 90, so both cross-fades have run and grown
        // their buffers before anything is counted.
        for (int i = 0; i < 120; ++i) Frame(i);
    }
    // One frame: the animators sample and blend, the renderers work out
    // their skin matrices for drawing.
    void Frame(long i) {
        // Velocity changes every 45 frames, or 0.75 s, which leaves room for the 0.2 s fade (12
        // frames). Frame 0 sets 0, frame 45 sets 1, frame 90 sets 0 again.
        if (i % 45 == 0)
            for (Animator* a : animators) a->SetFloat("Velocity", (i / 45) % 2 ? 1.0f : 0.0f);
        engine.Tick(kFrame);
        for (ModelRenderer* r : renderers) benchmark::DoNotOptimize(r->Parts().data());
    }
};

void BM_BusiestLevelCast(benchmark::State& state) {
    Cast cast;
    // Read after Cast is built and warmed up, so neither is charged to the frames.
    const long before = AllocationCount();
    long frames = 0;
    for (auto _ : state) cast.Frame(frames++);
    // Worked out before the other counters are stored, as a new map entry may itself allocate.
    state.counters["allocs/frame"] = AllocationsPer(before, frames);
    state.counters["characters"] = static_cast<double>(cast.renderers.size());
    state.counters["joints"] = cast.joints;
}
BENCHMARK(BM_BusiestLevelCast)->Unit(benchmark::kMicrosecond);

// Sampling and skinning alone for one character: two clips cross-faded.
void BM_SampleBlendSkin(benchmark::State& state) {
    auto model = ModelOr("Models/Firefighter", {"Idle", "Run"});
    const Rig& rig = model->rig;
    std::vector<NodePose> a, b;
    rig.RestPose(a);
    rig.RestPose(b);
    std::vector<Mat4> matrices(a.size());
    // Stays empty for a model without skins. The loop then skips SkinMatrices, which would
    // otherwise read a skin that isn't there.
    std::vector<JointRows> rows(model->skins.empty() ? 0 : model->skins[0].joints.size());
    const long before = AllocationCount();
    long frames = 0;
    float t = 0;
    for (auto _ : state) {
        t += kFrame;
        // Sampling writes over the poses left by the last round, so the buffers are reused and a
        // need not be reset after blending.
        SampleClip(rig.clips[0], ClipTime(rig.clips[0], t, true), a);
        // The modulo falls back to clip 0 when the rig has just one. The rig must have at least
        // one clip.
        SampleClip(rig.clips[1 % rig.clips.size()], ClipTime(rig.clips[1 % rig.clips.size()], t, true), b);
        // The blend result lands in a, which is why the model matrices are built from a and must
        // come after this call.
        BlendPoses(a, b, 0.5f);
        ModelMatrices(rig, a, matrices);
        if (!rows.empty()) SkinMatrices(matrices, model->skins[0].joints, model->skins[0].inverseBind, rows);
        benchmark::DoNotOptimize(rows.data());
        ++frames;
    }
    state.counters["allocs/frame"] = AllocationsPer(before, frames);
    state.counters["joints"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_SampleBlendSkin);
}  // namespace

BENCHMARK_MAIN();

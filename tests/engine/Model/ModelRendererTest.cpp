#include <gtest/gtest.h>

#include <cmath>

#include "AllocationCounter.h"
#include "Animation/Animator.h"
#include "Animation/AnimatorController.h"
#include "GltfFixture.h"
#include "Model/ModelRenderer.h"
#include "Scene/Resources.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

std::shared_ptr<ModelAsset> FixtureModel(GltfFixture f = GltfFixture()) {
    std::string error;
    auto m = ModelAsset::FromBytes(f.Write(), "Test.glb", error);
    EXPECT_TRUE(m) << error;
    return m;
}

Vec3 Skin(const Mesh& mesh, std::span<const JointRows> joints, size_t v) {
    Vec3 out(0.0f);
    for (int k = 0; k < 4; ++k) {
        const float w = mesh.Weights()[v][k];
        if (w > 0) out += w * Vec3(FromRows(joints[mesh.Joints()[v][k]]) * Vec4(mesh.Vertices()[v], 1.0f));
    }
    return out;
}

void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class ModelRendererTest : public HeadlessTest {
protected:
    ModelRendererTest() { ModelRenderer::PoseHeadless(true); }
    ~ModelRendererTest() override {
        ModelRenderer::PoseHeadless(false);
        Resources::ClearCache();
    }
    ModelRenderer* Make(Node* node, std::shared_ptr<ModelAsset> asset) {
        auto* r = node->AddComponent<ModelRenderer>();
        r->SetModel(std::move(asset));
        return r;
    }
    const RenderPart* SkinnedPart(ModelRenderer& r) {
        for (const RenderPart& p : r.Parts())
            if (p.jointRows) return &p;
        return nullptr;
    }
};

// In the rest pose every joint matrix is the identity: the mesh is drawn as
// it was bound. With the spine turned 90 degrees (Idle's last key) the spine's
// vertex swings round the spine joint and the shared vertex goes half way.
TEST_F(ModelRendererTest, JointMatricesOfAKnownPose) {
    auto asset = FixtureModel();
    ModelRenderer* r = Make(MakeNode("Hero"), asset);
    const ModelPart& part = asset->parts[0].skin >= 0 ? asset->parts[0] : asset->parts[1];
    const Mesh& mesh = *part.mesh;

    auto rest = r->SkinMatrices(0);
    ASSERT_EQ(rest.size(), 2u);
    for (size_t v = 0; v < 3; ++v) ExpectNear(Skin(mesh, rest, v), mesh.Vertices()[v], "rest pose");

    std::span<NodePose> pose = r->EditPose();
    SampleClip(asset->rig.clips[asset->rig.FindClip("Idle")], 1.0f, pose);
    r->PoseWritten();
    auto turned = r->SkinMatrices(0);
    // In the file: (0, 3, 0) is one above the spine at (0, 2, 0); a quarter turn
    // about z takes it to (-1, 2, 0), which is (1, 2, 0) mirrored into ours.
    ExpectNear(Skin(mesh, turned, 0), Vec3(0, 1, 0), "on the hips");
    ExpectNear(Skin(mesh, turned, 1), Vec3(1, 2, 0), "on the spine");
    // File (1, 1, 0): on the hips it stays, on the spine it goes to (1, 3, 0); half of each, mirrored.
    ExpectNear(Skin(mesh, turned, 2), Vec3(-1, 2, 0), "shared");
}

TEST_F(ModelRendererTest, OptionalPartsShowOnlyWhenListedAndFollowTheirNode) {
    Node* node = MakeNode("Hero");
    node->SetLocalPosition(Vec3(5, 0, 0));
    ModelRenderer* plain = Make(node, FixtureModel());
    EXPECT_EQ(plain->Parts().size(), 1u);
    ASSERT_TRUE(SkinnedPart(*plain));

    Node* other = MakeNode("Dressed");
    other->SetLocalPosition(Vec3(5, 0, 0));
    auto* dressed = other->AddComponent<ModelRenderer>();
    dressed->attachments = {"Opt_Hat"};
    dressed->SetModel(FixtureModel());
    ASSERT_EQ(dressed->Parts().size(), 2u);
    const RenderPart* hat = nullptr;
    for (const RenderPart& p : dressed->Parts())
        if (!p.jointRows) hat = &p;
    ASSERT_TRUE(hat);
    // Under the spine (y 2) by half a unit, at the renderer's node.
    ExpectNear(Vec3(hat->model[3]), Vec3(5, 2.5f, 0), "hat at rest");

    std::span<NodePose> pose = dressed->EditPose();
    pose[dressed->Model()->rig.FindNode("Hips")].position.y = 3;
    dressed->PoseWritten();
    for (const RenderPart& p : dressed->Parts())
        if (!p.jointRows) ExpectNear(Vec3(p.model[3]), Vec3(5, 4.5f, 0), "hat with the hips raised");
}

TEST_F(ModelRendererTest, MaterialSlotsTakeEngineMaterials) {
    auto blue = std::make_shared<Material>("Blue");
    blue->color = Color{0, 0, 1, 1};
    Resources::Add<Material>("Materials/TestBlue", blue);
    auto* r = MakeNode("Skinned")->AddComponent<ModelRenderer>();
    r->materials = {{"Coat", "Materials/TestBlue"}, {"Cape", "Materials/TestBlue"}};
    r->SetModel(FixtureModel());
    const RenderPart* body = SkinnedPart(*r);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->material, blue.get());
    EXPECT_TRUE(log.ContainsSubstring("no material slot 'Cape'"));

    auto* plain = MakeNode("Plain")->AddComponent<ModelRenderer>();
    plain->SetModel(FixtureModel());
    ASSERT_TRUE(SkinnedPart(*plain));
    EXPECT_EQ(SkinnedPart(*plain)->material->color, (Color{1, 0, 0, 1}));
}

TEST_F(ModelRendererTest, HeadlessLoadsAndPosesNothing) {
    ModelRenderer::PoseHeadless(false);
    Resources::Add<ModelAsset>("Models/TestHero", FixtureModel());
    Node* node = MakeNode("Hero");
    auto* r = node->AddComponent<ModelRenderer>();
    r->model = "Models/TestHero";
    r->OnCreate();
    EXPECT_EQ(r->Model(), nullptr);
    EXPECT_EQ(r->TargetRig(), nullptr);
    EXPECT_TRUE(r->Parts().empty());

    ModelRenderer::PoseHeadless(true);
    auto* shown = MakeNode("Shown")->AddComponent<ModelRenderer>();
    shown->model = "Models/TestHero";
    shown->OnCreate();
    EXPECT_NE(shown->Model(), nullptr);
}

// ---- the animator playing clips on the model ----

const char* kHero = R"({
  "parameters": [{"name": "Velocity", "type": "float"}],
  "layers": [
    {"name": "Base", "default": "Idle",
     "states": [
       {"name": "Idle", "length": 1, "clip": "Idle"},
       {"name": "Run", "length": 1, "clip": "Run"}
     ],
     "transitions": [
       {"from": "Idle", "to": "Run", "duration": 0.2, "conditions": [{"parameter": "Velocity", "op": ">", "value": 0.5}]},
       {"from": "Run", "to": "Idle", "duration": 0.2, "conditions": [{"parameter": "Velocity", "op": "<", "value": 0.5}]}
     ]}
  ]
})";

class ClipPlayback : public ModelRendererTest {
protected:
    void SetUpHero(const char* controller) {
        hero = MakeNode("Hero");
        Node* model = MakeNode("Model", hero);
        renderer = Make(model, FixtureModel());
        animator = hero->AddComponent<Animator>();
        animator->SetController(AnimatorController::Parse(controller, "Hero.json"));
        const Rig& rig = renderer->Model()->rig;
        hips = rig.FindNode("Hips");
        spine = rig.FindNode("Spine");
    }
    const NodePose& At(int node) const { return renderer->Pose()[static_cast<size_t>(node)]; }
    float SpineTurn() const {  // degrees about z (ours: mirrored, so negative)
        const Vec3 x = At(spine).rotation * Vec3(1, 0, 0);
        return glm::degrees(std::atan2(x.y, x.x));
    }

    Node* hero = nullptr;
    ModelRenderer* renderer = nullptr;
    Animator* animator = nullptr;
    int hips = -1, spine = -1;
};

// Idle, then "Velocity" up: a 0.2 s cross-fade into Run (the hips rise as
// Run's fade weight grows), Run alone, then back to Idle the same way. The
// root (the hips) stays over the model's origin though Run travels along z.
TEST_F(ClipPlayback, VelocityDrivesIdleRunIdleWithCrossFades) {
    SetUpHero(kHero);
    Frame(0.25f);
    EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("Idle"));
    // Idle turns the spine 90 degrees over its second: a quarter of it by now.
    EXPECT_NEAR(SpineTurn(), -22.5f, 0.5f);
    EXPECT_FLOAT_EQ(At(hips).position.y, 1.0f);

    animator->SetFloat("Velocity", 1);
    Frame(0.05f);
    EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("Run"));
    EXPECT_TRUE(animator->IsInTransition());
    // Run at 0.05 s has the hips at 1.05; a quarter of the way into the fade: 1.0125.
    EXPECT_NEAR(At(hips).position.y, 1.0125f, 1e-4f);
    Frame(0.05f);
    EXPECT_NEAR(At(hips).position.y, 1.0f + 0.1f * 0.5f, 1e-4f);  // half way: Run's 1.1, Idle's 1
    EXPECT_FLOAT_EQ(At(hips).position.z, 0.0f);
    Frame(0.1f);
    Frame(0.1f);  // 0.3 s into Run, the fade long done
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(At(hips).position.y, 1.3f, 1e-4f);
    EXPECT_FLOAT_EQ(At(hips).position.z, 0.0f);
    EXPECT_NEAR(SpineTurn(), 0.0f, 0.01f);  // Run's spine snaps round only at 0.5 s

    animator->SetFloat("Velocity", 0);
    Frame(0.1f);
    EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("Idle"));
    // Half way back: Run at 0.4 s (hips 1.4, spine straight) and Idle at 0.1 s (hips 1, spine -9 degrees).
    EXPECT_NEAR(At(hips).position.y, 1.2f, 1e-4f);
    EXPECT_NEAR(SpineTurn(), -4.5f, 0.2f);
    Frame(0.15f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_FLOAT_EQ(At(hips).position.y, 1.0f);
    EXPECT_NEAR(SpineTurn(), -22.5f, 0.5f);
}

// With root motion the travel the clip gives the hips moves the model's node
// (for the root-motion controller to hand on); the hips stay in place.
TEST_F(ClipPlayback, RootMotionMovesTheModelNode) {
    SetUpHero(
        R"({"layers": [{"states": [{"name": "Run", "length": 1, "clip": "Run", "rootMotion": true}]}]})");
    Node* model = renderer->GetNode();
    Frame(0.25f);
    EXPECT_NEAR(model->LocalPosition().z, 0.5f, 1e-4f);  // 2 units a second
    EXPECT_FLOAT_EQ(At(hips).position.z, 0.0f);
    for (int i = 0; i < 4; ++i) Frame(0.25f);  // one lap and a quarter: the lap's 2 plus 0.5
    EXPECT_NEAR(model->LocalPosition().z, 2.5f, 1e-3f);
    EXPECT_NEAR(model->LocalPosition().x, 0.0f, 1e-5f);
}

// An upper layer masked to the spine plays Run's spine (snapped round at
// 0.5 s) over Idle; Run's hips are outside the mask and stay where Idle has
// them. At weight 0.5 the spine goes half way between the two.
TEST_F(ClipPlayback, MaskedLayerDrivesOnlyItsJoints) {
    const char* layered = R"({"layers": [
      {"name": "Base", "states": [{"name": "Idle", "length": 1, "clip": "Idle"}]},
      {"name": "Upper", "mask": ["Spine"], "weight": %W%, "states": [{"name": "Spray", "length": 1, "clip": "Run"}]}
    ]})";
    struct Case {
        const char* weight;
        float turn;  // Idle's spine at 0.75 s is -67.5 degrees, Run's -90
    };
    for (const Case& c : {Case{"1", -90.0f}, Case{"0.5", -78.75f}, Case{"0", -67.5f}}) {
        std::string json = layered;
        json.replace(json.find("%W%"), 3, c.weight);
        SetUpHero(json.c_str());
        Frames(3, 0.25f);  // frames are capped at a third of a second
        EXPECT_FLOAT_EQ(At(hips).position.y, 1.0f) << c.weight;
        EXPECT_NEAR(SpineTurn(), c.turn, 0.2f) << c.weight;
    }
}

// Once warm, frames of sampling, cross-fading and skinning allocate nothing.
TEST_F(ClipPlayback, WarmFramesAllocateNothing) {
    SetUpHero(R"({"parameters": [{"name": "Velocity", "type": "float"}], "layers": [
      {"states": [{"name": "Idle", "length": 1, "clip": "Idle"}, {"name": "Run", "length": 1, "clip": "Run"}],
       "transitions": [
         {"from": "Idle", "to": "Run", "duration": 0.2, "conditions": [{"parameter": "Velocity", "op": ">", "value": 0.5}]},
         {"from": "Run", "to": "Idle", "duration": 0.2, "conditions": [{"parameter": "Velocity", "op": "<", "value": 0.5}]}]},
      {"mask": ["Spine"], "weight": 0.5, "states": [{"name": "Spray", "length": 1, "clip": "Idle"}]}]})");
    renderer->attachments = {"Opt_Hat"};
    renderer->SetModel(FixtureModel());
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            animator->SetFloat("Velocity", (i / 20) % 2 ? 1.0f : 0.0f);
            Frame();
            ASSERT_EQ(renderer->Parts().size(), 2u);
        }
    };
    frames(80);
    StartCountingAllocations();
    frames(80);
    EXPECT_EQ(StopCountingAllocations(), 0);
}

// A model put under the animator after it started is found and played on;
// one that never comes is reported once.
TEST_F(ClipPlayback, AModelAddedLaterIsFound) {
    Node* hero = MakeNode("Late");
    auto* a = hero->AddComponent<Animator>();
    a->SetController(AnimatorController::Parse(kHero, "Hero.json"));
    Frames(3);
    Node* model = MakeNode("Model", hero);
    auto* r = Make(model, FixtureModel());
    Frames(40);
    const int spine = r->Model()->rig.FindNode("Spine");
    EXPECT_NE(r->Pose()[static_cast<size_t>(spine)].rotation, r->Model()->rig.nodes[spine].rest.rotation);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    Node* lonely = MakeNode("Lonely");
    lonely->AddComponent<Animator>()->SetController(AnimatorController::Parse(kHero, "Hero.json"));
    Frames(100);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("plays clips but there is no model"));
}

// A model file that could not be used (its one error line is the loader's)
// stands in as a grey capsule on its node; the animator that would play
// clips on it adds no line of its own for each clip the stand-in lacks.
TEST_F(ClipPlayback, APlaceholderIsDrawnStandingOnItsNodeAndItsAnimatorStaysQuiet) {
    hero = MakeNode("Hero");
    hero->SetLocalPosition(Vec3(2, 0, 3));
    renderer = Make(MakeNode("Model", hero), ModelAsset::Placeholder("Models/Broken.glb"));
    animator = hero->AddComponent<Animator>();
    animator->SetController(AnimatorController::Parse(kHero, "Hero.json"));
    animator->SetFloat("Velocity", 1);
    Frames(40);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    const auto parts = renderer->Parts();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].jointRows, nullptr);
    ExpectNear(parts[0].centre, Vec3(2, 0.9f, 3), "the stand-in's middle, a person's height over the node");
}

TEST_F(ClipPlayback, MissingClipsAndJointsAreNamedOnce) {
    SetUpHero(R"({"layers": [
      {"states": [{"name": "Dance", "length": 1, "clip": "Dance"}]},
      {"mask": ["Tail"], "states": [{"name": "Wag", "length": 1, "clip": "Idle"}]}]})");
    Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.ContainsSubstring("no clip 'Dance'"));
    EXPECT_TRUE(log.ContainsSubstring("no joint 'Tail'"));
}

}  // namespace
}  // namespace orrin::test

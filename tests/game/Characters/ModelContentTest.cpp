// The shipped characters' models against their animator controllers: every
// state that plays a clip names a clip of the model it drives, and its
// length (what the headless game times the state by) is that clip's length.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Animation/Animator.h"
#include "Animation/AnimatorController.h"
#include "Core/Node.h"
#include "Model/ModelAsset.h"
#include "Model/ModelRenderer.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

class ModelContentTest : public GameTest {
protected:
    // Every state of `controller` with a clip, checked against `model`.
    // Returns how many states it checked.
    int CheckClips(const AnimatorController& controller, const std::string& model) {
        auto asset = ModelAsset::LoadResource(model);
        EXPECT_TRUE(asset && !asset->IsEmpty()) << model;
        if (!asset) return 0;
        int checked = 0;
        for (const AnimatorLayer& layer : controller.layers)
            for (const AnimatorState& s : layer.states) {
                if (s.clip.empty()) continue;
                SCOPED_TRACE(controller.source + " " + layer.name + "/" + s.name + " on " + model);
                const int clip = asset->rig.FindClip(s.clip);
                if (clip < 0) {
                    ADD_FAILURE() << "no clip " << s.clip;
                    continue;
                }
                EXPECT_NEAR(s.length, asset->rig.clips[static_cast<size_t>(clip)].duration, 1e-3f)
                    << "the state's length is not the clip's";
                ++checked;
            }
        return checked;
    }

    // The animators of a template with the model each drives.
    void CheckTemplate(const std::string& path, const std::vector<std::string>& otherModels = {}) {
        SCOPED_TRACE(path);
        auto t = Resources::Load<NodeTemplate>(path);
        ASSERT_TRUE(t);
        Node* root = Instantiate(*t);
        ASSERT_NE(root, nullptr);
        auto animators = root->GetComponentsInChildren<Animator>(true);
        ASSERT_FALSE(animators.empty());
        for (Animator* a : animators) {
            ASSERT_NE(a->Controller(), nullptr);
            ModelRenderer* model = a->GetNode()->GetComponentInChildren<ModelRenderer>(true);
            ASSERT_NE(model, nullptr) << "an animator with clips but no model under it";
            EXPECT_GT(CheckClips(*a->Controller(), model->model), 0) << "no state plays a clip";
            for (const std::string& other : otherModels) EXPECT_GT(CheckClips(*a->Controller(), other), 0);
        }
    }
};

TEST_F(ModelContentTest, EveryCharacterStateLastsAsLongAsTheClipItPlays) {
    // The player wears a skin; the colleague, the people (three bodies, the
    // levels pick one) and the ambulance are templates of their own.
    for (const char* skin :
         {"Classic", "Night", "Forest", "Arctic", "Desert", "Royal", "Rescue", "Chief", "Volcano"})
        CheckTemplate(std::string("Skins/") + skin);
    CheckTemplate("Colleague/Colleague");
    CheckTemplate("People/People", {"Models/PersonWoman", "Models/PersonKid"});
    CheckTemplate("Ambulance/Ambulance");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ModelContentTest, ALengthThatDriftedFromItsClipIsCaught) {
    // The check above on a controller whose run is a tenth too long.
    auto bad = AnimatorController::Parse(R"({"parameters": [], "layers": [{"name": "Base", "default": "Run",
        "states": [{"name": "Run", "clip": "Run", "length": 0.385}], "transitions": []}]})",
                                         "drifted.json");
    ASSERT_TRUE(bad);
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        CheckClips(*bad, "Models/Firefighter");
    }
    EXPECT_EQ(failures.size(), 1);
}

// The characters cast their shadows from one ellipsoid per joint. Posed
// mid-run and turned on a moved node, nearly every vertex of their skinned
// meshes lies inside a blob, and the blobs stay close around the mesh: few
// of the points filling them are far from it. Rigid parts (the helmet, the
// tank) still cast as themselves.
TEST_F(ModelContentTest, CharactersCastTheirShadowFromBlobsAroundTheirPosedMeshes) {
    ModelRenderer::PoseHeadless(true);
    for (const char* name : {"Models/Firefighter", "Models/PersonMan", "Models/PersonWoman", "Models/PersonKid"}) {
        SCOPED_TRACE(name);
        auto asset = ModelAsset::LoadResource(name);
        ASSERT_TRUE(asset && !asset->IsEmpty());
        Node* node = MakeNode(name);
        node->SetPosition(Vec3(3, 0, -2));
        node->SetEulerAngles(Vec3(0, 70, 0));
        auto* r = node->AddComponent<ModelRenderer>();
        r->SetModel(asset);
        const int run = asset->rig.FindClip("Run");
        ASSERT_GE(run, 0);
        SampleClip(asset->rig.clips[static_cast<size_t>(run)], 0.2f, r->EditPose());
        r->PoseWritten();

        const std::span<const RenderPart> parts = r->Parts();
        const std::span<const RenderPart> shadow = r->ShadowParts(parts);
        std::vector<Mat4> blobs;  // world to each blob's unit-diameter sphere
        int rigid = 0;
        for (const RenderPart& p : shadow) {
            EXPECT_EQ(p.jointRows, nullptr) << "a skinned mesh still casts as itself";
            if (p.mesh == ModelRenderer::BlobMesh().get()) {
                blobs.push_back(glm::inverse(p.model));
                // The part's sphere holds the blob, for the shadow's culling.
                EXPECT_LE(glm::length(Vec3(p.model * Vec4(0.5f, 0, 0, 1)) - p.centre), p.radius + 1e-4f);
            } else {
                ++rigid;
            }
        }
        int rigidParts = 0, vertices = 0, inside = 0, nearBlob = 0;
        std::vector<Vec3> posed;
        for (const RenderPart& p : parts) {
            if (!p.jointRows) {
                ++rigidParts;
                continue;
            }
            const auto* rows = reinterpret_cast<const JointRows*>(p.jointRows);
            const Mesh& mesh = *p.mesh;
            for (size_t v = 0; v < mesh.Vertices().size(); ++v) {
                Vec3 at(0.0f);
                for (int k = 0; k < 4; ++k)
                    at += mesh.Weights()[v][k] *
                          Vec3(FromRows(rows[mesh.Joints()[v][k]]) * Vec4(mesh.Vertices()[v], 1.0f));
                const Vec3 world = Vec3(p.model * Vec4(at, 1.0f));
                posed.push_back(world);
                ++vertices;
                float closest = 1e9f;  // in blob sizes: 0.5 is on the surface
                for (const Mat4& b : blobs) closest = std::min(closest, glm::length(Vec3(b * Vec4(world, 1.0f))));
                inside += closest <= 0.5f ? 1 : 0;
                nearBlob += closest <= 0.75f ? 1 : 0;
            }
        }
        EXPECT_EQ(rigid, rigidParts);
        ASSERT_GT(vertices, 0);
        EXPECT_GE(blobs.size(), 8u) << "too few blobs to show a body";
        EXPECT_LE(blobs.size(), asset->skins[0].joints.size());
        // A box's corners stick out of the ellipsoid through its faces; none sticks out far.
        EXPECT_GE(static_cast<float>(inside), 0.7f * static_cast<float>(vertices))
            << inside << " of " << vertices << " posed vertices inside a blob";
        EXPECT_GE(static_cast<float>(nearBlob), 0.99f * static_cast<float>(vertices))
            << nearBlob << " of " << vertices << " posed vertices within half a blob's size of one";

        // Points spread through each blob: most lie near a vertex of the posed mesh.
        int samples = 0, near = 0;
        for (const Mat4& b : blobs) {
            const Mat4 toWorld = glm::inverse(b);
            for (int i = 0; i < 27; ++i) {
                const Vec3 unit(0.3f * static_cast<float>(i % 3 - 1), 0.3f * static_cast<float>(i / 3 % 3 - 1),
                                0.3f * static_cast<float>(i / 9 - 1));
                const Vec3 world = Vec3(toWorld * Vec4(unit, 1.0f));
                float best = 1e9f;
                for (const Vec3& q : posed) best = std::min(best, glm::length(q - world));
                ++samples;
                near += best < 0.1f ? 1 : 0;
            }
        }
        EXPECT_GE(static_cast<float>(near), 0.9f * static_cast<float>(samples))
            << near << " of " << samples << " points in the blobs near the mesh";
    }
    ModelRenderer::PoseHeadless(false);
}

}  // namespace
}  // namespace orrin::test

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

}  // namespace
}  // namespace orrin::test

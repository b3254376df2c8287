/*
 * Checks that the clip states of animator controllers fit the models they drive. Pairs walks node
 * files and collects each controller with the models under it, and ClipFaults compares the two.
 * Small tests cover both steps with inline JSON and the glTF fixture; the last one runs them over
 * every JSON file in the assets folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GltfFixture.h"
#include "Model/ClipCheck.h"
#include "Scene/Resources.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// Animator controllers paired with the models under them, in any node file:
// nodes are objects with "components"; an animator reaches its node's
// children.
void Pairs(const Json& value, const std::string& controller,
           std::vector<std::pair<std::string, std::string>>& out) {
    // A list met here is not a list of children, so its entries start without a controller.
    if (value.is_array()) {
        for (const Json& v : value) Pairs(v, "", out);
        return;
    }
    if (!value.is_object()) return;
    // Starts as the inherited controller; an animator on this node replaces it for the node and
    // everything below.
    std::string ctrl = controller;
    if (auto comps = value.find("components"); comps != value.end() && comps->is_array()) {
        for (const Json& c : *comps)
            if (c.is_object() && c.value("type", "") == "Animator" && c.contains("controller") &&
                c["controller"].is_string())
                ctrl = c["controller"].get<std::string>();
        // A second pass, so that an animator counts for a model on the same node even when it is
        // listed after it. Models with no controller above them are left out.
        for (const Json& c : *comps)
            if (c.is_object() && c.value("type", "") == "ModelRenderer" && c.contains("model") &&
                c["model"].is_string() && !ctrl.empty())
                out.emplace_back(ctrl, c["model"].get<std::string>());
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        // Already read above.
        if (it.key() == "components") continue;
        // Only children inherit the controller. Objects under other keys are searched too, but
        // begin with none, as they do not hang under this animator.
        if (it.key() == "children" && it->is_array())
            for (const Json& ch : *it) Pairs(ch, ctrl, out);
        else
            Pairs(*it, "", out);
    }
}

TEST(ClipCheck, FindsAnimatorsAndTheModelsUnderThem) {
    const Json doc = Json::parse(
        R"({"root": {"name": "Hero", "components": [{"type": "Animator", "controller": "Animation/Hero"}],
      "children": [{"name": "Body", "components": [{"type": "ModelRenderer", "model": "Models/Hero"}]}]},
      "nodes": [{"components": [{"type": "ModelRenderer", "model": "Models/Alone"}]}]})");
    std::vector<std::pair<std::string, std::string>> pairs;
    Pairs(doc, "", pairs);
    // "Models/Alone" has no animator over it, so one pair remains of two models.
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"Animation/Hero", "Models/Hero"}));
}

TEST(ClipCheck, NamesMissingClipsAndLengthsUnlikeTheClips) {
    std::string error;
    auto model = ModelAsset::FromBytes(GltfFixture().Write(), "Models/Test.glb", error);
    ASSERT_TRUE(model) << error;
    // Both fixture clips last 1 second. Idle therefore fits, Run at 0.8 does not, Dance has no
    // clip in the model, and Still names no clip, so its length of 3 is not compared. That makes
    // two faults, in the order of the states.
    auto controller = AnimatorController::Parse(R"({"layers": [
      {"states": [{"name": "Idle", "clip": "Idle", "length": 1}, {"name": "Run", "clip": "Run", "length": 0.8},
                  {"name": "Dance", "clip": "Dance", "length": 1}, {"name": "Still", "length": 3}]}]})",
                                                "Animation/Test.json");
    const auto faults = ClipFaults(*controller, *model);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("state 'Run' is 0.800 s long"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("'Dance', which Models/Test.glb does not have"), std::string::npos) << faults[1];
}

// Every template that puts a model under an animator: the controller's clip
// states exist in the model and are as long as their clips.
class ShippedModels : public HeadlessTest {};

TEST_F(ShippedModels, ClipStatesMatchTheirModels) {
    const char* assets = std::getenv("FF_ASSETS");
    // The test fails without this variable; it is not skipped.
    ASSERT_TRUE(assets);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, text that does not parse gives a discarded value, and the
        // loop passes over that file.
        const Json doc = Json::parse(in, nullptr, false);
        if (doc.is_discarded()) continue;
        Pairs(doc, "", pairs);
    }
    for (const auto& [controllerPath, modelPath] : pairs) {
        SCOPED_TRACE(controllerPath + " on " + modelPath);
        auto controller = Resources::Load<AnimatorController>(controllerPath);
        auto model = Resources::Load<ModelAsset>(modelPath);
        // A failed load ends the test here, since the pointers are used next, whereas clip faults
        // are added one by one so that a single run lists them all.
        ASSERT_TRUE(controller);
        ASSERT_TRUE(model);
        EXPECT_FALSE(model->IsEmpty());
        for (const std::string& fault : ClipFaults(*controller, *model)) ADD_FAILURE() << fault;
    }
    // Loading may succeed and still log an error, and that fails the test too.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace orrin::test

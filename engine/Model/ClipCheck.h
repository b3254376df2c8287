#pragma once
#include <string>
#include <vector>

#include "Animation/AnimatorController.h"
#include "Model/ModelAsset.h"

namespace orrin {

// What does not fit between a controller's states and the model they play
// on, one line each: a clip the model does not have, a state whose length
// differs from its clip's by more than `tolerance` seconds (the headless
// game times states by their length alone).
std::vector<std::string> ClipFaults(const AnimatorController& controller, const ModelAsset& model,
                                    float tolerance = 0.02f);

}  // namespace orrin

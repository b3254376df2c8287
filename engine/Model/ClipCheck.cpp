/*
 * Compares each animator state that names a clip with the model's rig and gathers one message per
 * mismatch, in layer and state order; an empty result means none was found.
 */
#include "Model/ClipCheck.h"

#include <cmath>
#include <cstdio>

namespace orrin {

std::vector<std::string> ClipFaults(const AnimatorController& controller, const ModelAsset& model,
                                    float tolerance) {
    std::vector<std::string> faults;
    for (const AnimatorLayer& layer : controller.layers)
        for (const AnimatorState& s : layer.states) {
            // A state without a clip has nothing to compare.
            if (s.clip.empty()) continue;
            const std::string where = controller.source + ": state '" + s.name + "'";
            const int clip = model.rig.FindClip(s.clip);
            if (clip < 0) {
                faults.push_back(where + " plays '" + s.clip + "', which " + model.source + " does not have");
                continue;
            }
            const float duration = model.rig.clips[static_cast<size_t>(clip)].duration;
            // With the default tolerance, 1.50 s against 1.53 s is reported and 1.51 s is not.
            if (std::fabs(duration - s.length) > tolerance) {
                char text[96];
                std::snprintf(text, sizeof text, " is %.3f s long; its clip '%s' in ", s.length,
                              s.clip.c_str());
                faults.push_back(where + text + model.source + " is " + std::to_string(duration) + " s");
            }
        }
    return faults;
}

}  // namespace orrin

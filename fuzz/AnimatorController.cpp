// Animator controllers (Animation/*.json): parameters, states, transitions
// and the parts each state moves, then played on a node that has those parts.
#include <string>

#include "Animation/Animator.h"
#include "Animation/AnimatorController.h"
#include "Core/Node.h"
#include "FuzzSupport.h"

using namespace orrin;

namespace {

// Makes the child path "Body/Arm" below `root` if it is not there.
void MakePath(Node* root, const std::string& path) {
    Node* at = root;
    size_t start = 0;
    // For "Body/Arm" the first pass cuts out "Body" (start 0, slash at 4), and the second starts
    // at 5, finds no slash, takes "Arm" and stops. An empty path makes nothing. A trailing slash,
    // as in "Body/", leaves start equal to the size, so one more pass runs with an empty name.
    while (start <= path.size() && !path.empty()) {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Node* next = at->Find(name);
        if (!next) next = Node::Create(name, at);
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Session session;
    const std::string text(fuzz::Text(data, size));
    auto controller = AnimatorController::Parse(text, "Animation/Fuzzed.json");
    if (!controller) {
        FUZZ_CHECK(session.Log().ContainsSubstring("Animation/Fuzzed.json"),
                   "a refused controller is not named in the log");
        return 0;
    }
    Node* root = Node::Create("Animated");
    int made = 0;
    // The count rises for every path, also for one skipped as too long, so only the first 16
    // listed are considered. This bounds the nodes made for one input.
    for (const std::string& path : controller->nodePaths)
        if (made++ < 16 && path.size() < 64) MakePath(root, path);
    Animator* animator = root->AddComponent<Animator>();
    animator->SetController(controller);

    for (const AnimatorParameter& p : controller->parameters) {
        switch (p.type) {
        case AnimatorParameterType::Float: animator->SetFloat(p.name, 0.7f); break;
        case AnimatorParameterType::Int: animator->SetInteger(p.name, 2); break;
        case AnimatorParameterType::Bool: animator->SetBool(p.name, true); break;
        case AnimatorParameterType::Trigger: animator->SetTrigger(p.name); break;
        }
    }
    // Half a second of play, so transitions that depend on the parameters set above get a chance
    // to run.
    for (int i = 0; i < 30; ++i) session.Frame();
    for (int layer = 0; layer < animator->LayerCount(); ++layer) {
        animator->GetCurrentStateInfo(layer);
        for (const AnimatorState& s : controller->layers[static_cast<size_t>(layer)].states) {
            // Transitions may never lead to some states, so each one is started by name.
            animator->Play(s.name, layer, 0.5f);
            animator->Advance(0.25f);
        }
    }
    session.Frame();
    return 0;
}

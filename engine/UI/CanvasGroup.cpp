/*
 * Folds the enabled canvas groups from a node up to the root into one alpha or one yes/no answer.
 * The three queries share ForGroups, so they agree on which groups count; with no group the
 * answers are 1 and true.
 */
#include "UI/CanvasGroup.h"

#include "Core/Node.h"

namespace orrin {

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& b) {
    b.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {

// Calls f on every enabled group from `node` up, until one ignores its parents.
template <class F>
void ForGroups(const Node* node, F&& f) {
    for (const Node* n = node; n; n = n->GetParent()) {
        bool stop = false;
        for (const auto& c : n->Components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->Enabled()) continue;
            f(*g);
            // Checked only after the whole node, so other groups on the same node still count.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::AlphaAt(const Node* node) {
    float a = 1.0f;
    // Each alpha is clamped before multiplying: 0.5 under 0.8 gives 0.4, and a 3 counts as 1.
    ForGroups(node, [&](const CanvasGroup& g) { a *= Math::Clamp01(g.alpha); });
    return a;
}

bool CanvasGroup::InteractableAt(const Node* node) {
    bool ok = true;
    ForGroups(node, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const Node* node) {
    bool ok = true;
    ForGroups(node, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace orrin

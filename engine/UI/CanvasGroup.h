#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"

namespace orrin {

// Opacity and input for a whole subtree of widgets. Alphas multiply down the
// tree; a group that is not interactable makes the buttons below it ignore
// clicks; one that does not block raycasts lets the pointer through every
// graphic below it. A group that ignores parent groups starts afresh.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = Math::Clamp01(a); }

    // What the groups on `node` and above it allow.
    static float AlphaAt(const Node* node);
    static bool InteractableAt(const Node* node);
    static bool BlocksRaycastsAt(const Node* node);

    const char* TypeName() const override { return "CanvasGroup"; }
    static void Describe(TypeBuilder<CanvasGroup>& b);
};

}  // namespace orrin

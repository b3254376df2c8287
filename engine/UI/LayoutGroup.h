#pragma once
#include <cstdint>

#include "Core/TypeRegistry.h"
#include "UI/RectOffset.h"
#include "UI/TextAnchor.h"

namespace orrin {

class RectTransform;

// Places the active children of its node inside its rect. It lays out when
// enabled and, at the end of any frame in which something it depends on
// changed (its size, its settings, which children are active, their sizes);
// ForceRebuildLayoutImmediate (or Canvas::ForceUpdateCanvases) does it at
// once, for code that reads positions right after a change. Between layouts a
// child may be moved freely (a tween, say).
class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Lays the children out now.
    void Rebuild();
    // Every enabled layout group at and below `root`, outer ones first.
    static void ForceRebuildLayoutImmediate(Node* root);

    void OnEnable() override;
    void OnLateUpdate() override;

    static void Describe(TypeBuilder<LayoutGroup>& b);

protected:
    virtual void Arrange(RectTransform& self) = 0;
    // Mixes the group's own settings into the change check.
    virtual void HashSettings(uint64_t& h) const = 0;

    static void Mix(uint64_t& h, float v);
    static void Mix(uint64_t& h, uint64_t v);
    // The children that take part: active, with a rect.
    int ChildCount() const;
    template <class F>
    void ForChildren(F&& f) const;
    // The offset along an axis at which a block of `required` units starts.
    float StartOffset(const RectTransform& self, int axis, float required) const;
    float AlignmentOnAxis(int axis) const;

private:
    uint64_t Signature() const;
    uint64_t signature_ = 0;
};

}  // namespace orrin

#include "Core/Node.h"
#include "UI/RectTransform.h"

namespace orrin {
template <class F>
void LayoutGroup::ForChildren(F&& f) const {
    int index = 0;
    for (const auto& child : GetNode()->Children()) {
        if (!child->ActiveSelf()) continue;
        if (RectTransform* r = RectTransform::Of(child.get())) f(*r, index++);
    }
}
}  // namespace orrin

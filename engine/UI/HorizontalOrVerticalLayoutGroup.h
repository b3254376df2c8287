#pragma once
#include "UI/LayoutGroup.h"

namespace orrin {

// Children in a row or a column, `spacing` apart. A child keeps its own size
// unless the group controls it; with force-expand, the room left over is
// shared out equally (to the children's size when controlled, otherwise to
// the slots they are aligned in).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false;
    bool childControlHeight = false;

    static void Describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& b);

protected:
    void ArrangeLine(RectTransform& self, bool vertical);
    void HashSettings(uint64_t& h) const override;
};

}  // namespace orrin

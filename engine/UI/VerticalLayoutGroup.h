#pragma once
#include "UI/HorizontalOrVerticalLayoutGroup.h"

namespace orrin {

// Children in a column, top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    const char* TypeName() const override { return "VerticalLayoutGroup"; }
    static void Describe(TypeBuilder<VerticalLayoutGroup>& b) { b.template Base<HorizontalOrVerticalLayoutGroup>(); }

protected:
    void Arrange(RectTransform& self) override;
};

}  // namespace orrin

#pragma once
#include "UI/HorizontalOrVerticalLayoutGroup.h"

namespace orrin {

// Children in a row, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    const char* TypeName() const override { return "HorizontalLayoutGroup"; }
    static void Describe(TypeBuilder<HorizontalLayoutGroup>& b) { b.template Base<HorizontalOrVerticalLayoutGroup>(); }

protected:
    void Arrange(RectTransform& self) override;
};

}  // namespace orrin

/*
 * Arranges children by handing the rect to ArrangeLine with true.
 */
#include "UI/VerticalLayoutGroup.h"

namespace orrin {

void VerticalLayoutGroup::Arrange(RectTransform& self) { ArrangeLine(self, true); }

}  // namespace orrin

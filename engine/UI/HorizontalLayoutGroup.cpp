/*
 * Leaves arranging the children entirely to ArrangeLine, passing false.
 */
#include "UI/HorizontalLayoutGroup.h"

namespace orrin {

void HorizontalLayoutGroup::Arrange(RectTransform& self) { ArrangeLine(self, false); }

}  // namespace orrin

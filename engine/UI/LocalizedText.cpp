#include "UI/LocalizedText.h"

#include "Core/Node.h"
#include "UI/Localization.h"
#include "UI/Text.h"

namespace orrin {

void LocalizedText::Refresh() {
    if (key.empty()) return;
    if (Text* text = GetNode()->GetComponent<Text>()) text->text = Localization::Get(key);
}

void LocalizedText::OnEnable() {
    Localization::Join(this);
    Refresh();
}

void LocalizedText::OnDisable() { Localization::Leave(this); }

}  // namespace orrin

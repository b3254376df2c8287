/*
 * Keeps the Text on the same node in step with the language, by being tracked while enabled so
 * that SetLanguage can call Apply again.
 */
#include "UI/LocalizedText.h"

#include "Core/Node.h"
#include "UI/Localization.h"
#include "UI/Text.h"

namespace orrin {

void LocalizedText::Describe(TypeBuilder<LocalizedText>& b) {
    b.Field("key", &LocalizedText::key);
}

void LocalizedText::OnEnable() {
    Localization::Track(this);
    Apply();
}

void LocalizedText::OnDisable() {
    Localization::Untrack(this);
}

void LocalizedText::OnDestroy() {
    Localization::Untrack(this);
}

void LocalizedText::Apply() {
    // Without a key the label keeps the text it has.
    if (key.empty()) return;
    Text* text = GetNode() ? GetNode()->GetComponent<Text>() : nullptr;
    if (!text) return;
    const std::string& value = Localization::Get(key);
    if (text->text != value) text->text = value;
}

}  // namespace orrin

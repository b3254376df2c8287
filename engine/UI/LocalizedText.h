#pragma once
#include <string>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"

namespace orrin {

// Keeps the Text on its node in the player's language: set when enabled and
// again whenever the language changes.
class LocalizedText : public Behaviour {
public:
    std::string key;

    // Writes the current language's text into the node's Text.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "LocalizedText"; }
    static void Describe(TypeBuilder<LocalizedText>& b) { b.Field("key", &LocalizedText::key); }
};

}  // namespace orrin

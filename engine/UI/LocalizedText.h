#pragma once
#include <string>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"

namespace orrin {

// Gives the label on its node the text of `key` in the current language:
// when enabled, and again whenever the language changes while it is live.
// The label's own text in the scene file stays as the English stand-in.
class LocalizedText : public Behaviour {
public:
    std::string key;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Sets the label now (the language changed, or the key did).
    void Apply();

    const char* TypeName() const override { return "LocalizedText"; }
    static void Describe(TypeBuilder<LocalizedText>& b);
};

}  // namespace orrin

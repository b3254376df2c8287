#pragma once
#include <cstdint>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// The touch-and-drag hint, shown only in the first levels.
class TutorialUI : public orrin::Behaviour {
public:
    int32_t levelRequire = 3;

    void OnStart() override;

    const char* TypeName() const override { return "TutorialUI"; }
    static void Describe(orrin::TypeBuilder<TutorialUI>& b) { b.Field("levelRequire", &TutorialUI::levelRequire); }
};

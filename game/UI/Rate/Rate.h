#pragma once
#include <cstdint>
#include <string>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class Node;
}

// Asks once in the game's life, at level levelRequire, for a star rating.
class Rate : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Node> starGroup;  // the star buttons; each star's child 0 is its lit image
    int32_t levelRequire = 8;
    orrin::Ref<orrin::Node> content;  // the prompt panel
    int32_t result = 0;               // the chosen star, 0 for the first

    static inline const std::string RATE_SHOWED_KEY = "RATE_SHOWED_KEY";

    void OnStarClick(int32_t index);
    void OnRateClick();

    void OnEnable() override;

    const char* TypeName() const override { return "Rate"; }
    static void Describe(orrin::TypeBuilder<Rate>& b);

private:
    bool enabledOnce_ = false;
};

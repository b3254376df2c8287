#pragma once
#include <string>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// Dresses a character model in the equipped skin: when it is created, the
// children of its node (the model scene files give) make way for the skin's
// template. Without a skin template the scene's model stays.
class OutfitWearer : public orrin::Behaviour {
public:
    std::string Worn() const { return worn_; }

    void OnCreate() override;

    const char* TypeName() const override { return "OutfitWearer"; }
    static void Describe(orrin::TypeBuilder<OutfitWearer>&) {}

private:
    std::string worn_;
};

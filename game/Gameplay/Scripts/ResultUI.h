#pragma once
#include <string>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "UI/Text.h"

// How the level ended and what the water earned; fills itself in each time it is shown.
class ResultUI : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Text> earnText;
    orrin::Ref<orrin::Node> outOfWaterObject;
    orrin::Ref<orrin::Node> giveUpObject;
    orrin::Ref<orrin::Node> winObject;

    void OnEnable() override;

    const char* TypeName() const override { return "ResultUI"; }
    static void Describe(orrin::TypeBuilder<ResultUI>& b) {
        b.Field("earnText", &ResultUI::earnText);
        b.Field("outOfWaterObject", &ResultUI::outOfWaterObject);
        b.Field("giveUpObject", &ResultUI::giveUpObject);
        b.Field("winObject", &ResultUI::winObject);
    }

private:
    std::string scratch_;
};

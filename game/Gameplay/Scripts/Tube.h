#pragma once
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Tween/Tween.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"

// The water tank in the HUD: a vertical tube whose fill image is both the
// display and the store of what is left. A bigger tank is a taller tube;
// below a tenth the background starts blinking.
class Tube : public orrin::Behaviour {
public:
    float unitPerSecond = 30;
    orrin::Ref<orrin::Image> fill;
    float size = 10;
    orrin::Ref<orrin::Image> bg;
    orrin::Color alertColor{1, 0.2f, 0.2f, 1};
    float maxAmount = 1;
    orrin::Ref<orrin::RectTransform> rt;
    orrin::Tween alertTween;

    // Height unitPerSecond x _size; the fill's height then says how many
    // seconds a full tank holds.
    void SetSize(float _size);
    void SetAmount(float _amount);
    float Amount() const;
    // One frame of spraying.
    void ReleaseWater();

    const char* TypeName() const override { return "Tube"; }
    static void Describe(orrin::TypeBuilder<Tube>& b) {
        b.Field("unitPerSecond", &Tube::unitPerSecond);
        b.Field("fill", &Tube::fill);
        b.Field("size", &Tube::size);
        b.Field("bg", &Tube::bg);
        b.Field("alertColor", &Tube::alertColor);
        b.Field("maxAmount", &Tube::maxAmount);
    }

private:
    bool alertStarted_ = false;
    orrin::Color startColor_{1};
};

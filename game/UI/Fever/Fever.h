#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Scene/PersistentCall.h"
#include "Tween/Tween.h"
#include "UI/Image.h"

// The fever meter on the HUD. The meter itself is one class-wide value that
// outlives the scene reload: steps fill it, it drains slowly when idle, and
// at the top it turns into a fever that empties it evenly over the fever
// time while the glow blinks. Whoever cares about fevers subscribes to
// OnStartFever and OnEndFever.
class Fever : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Node> panel;
    orrin::Ref<orrin::Image> fill;
    orrin::Ref<orrin::Image> glow;
    float minHeight = 0;
    float maxHeight = 0;
    // Drain per second while neither a step nor a fever runs.
    float reduceSpeed = 0.05f;
    float feverTime = 10;

    // The meter of the current scene.
    static inline Fever* Instance = nullptr;
    static inline orrin::Event<> OnStartFever;
    static inline orrin::Event<> OnEndFever;

    // Within [0, 1].
    static float Value() { return val; }

    // Adds `amount` to the meter over half a second; nothing during a fever.
    static void ChangeAmount(float amount);
    // An empty meter, shown.
    void TurnOn();
    // The meter hidden, and everyone subscribed to the fever dropped.
    void TurnOff();

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "Fever"; }
    static void Describe(orrin::TypeBuilder<Fever>& b) {
        b.Field("panel", &Fever::panel);
        b.Field("fill", &Fever::fill);
        b.Field("glow", &Fever::glow);
        b.Field("minHeight", &Fever::minHeight);
        b.Field("maxHeight", &Fever::maxHeight);
        b.Field("reduceSpeed", &Fever::reduceSpeed);
        b.Field("feverTime", &Fever::feverTime);
        b.Method("TurnOn", &Fever::TurnOn);
        b.Method("TurnOff", &Fever::TurnOff);
    }

private:
    static void SetValue(float value);
    static bool charging() { return changeTween.IsActive(); }
    static bool fevering() { return feverReduceTween.IsActive(); }
    static void StartFever();
    static void EndFever();

    static inline float val = 0;
    static inline orrin::Tween changeTween;
    static inline orrin::Tween feverReduceTween;
    static inline float feverTimeStatic = 10;
    static inline float glowAlpha = 0;
    static inline orrin::Tween glowTween;
};

/*
 * Keeps the fever meter as static state moved by tweens, while the scene's instance draws it.
 * ChangeAmount raises the value, reaching the threshold starts a fever, and the fever's linear
 * drain ends it. OnUpdate applies height and glow, and drains an idle meter.
 */
#include "UI/Fever/Fever.h"

#include <algorithm>

#include "Core/Math.h"
#include "Core/Node.h"
#include "Core/Time.h"
#include "Tween/Tweens.h"
#include "UI/RectTransform.h"

using namespace orrin;

namespace {
constexpr float kStepSeconds = 0.5f;
// A step that gets this close counts as full: the last bit is never a chore.
constexpr float kFeverThreshold = 0.95f;
constexpr float kGlowBlinkSeconds = 0.35f;
}  // namespace

void Fever::SetValue(float value) {
    val = Math::Clamp01(value);
}

void Fever::ChangeAmount(float amount) {
    if (fevering()) return;
    changeTween.Kill(false);
    // Starts from the current value and may aim past 1, as SetValue clamps: from 0.7, a step of
    // 0.35 aims at 1.05 and triggers at 0.95.
    changeTween = Tweens::Float(val, val + amount, kStepSeconds, [](float v) {
        SetValue(v);
        if (val >= kFeverThreshold) {
            val = 1;
            // Stopped first, or the step would go on writing val against the fever's drain.
            changeTween.Kill(false);
            StartFever();
        }
    });
}

void Fever::StartFever() {
    OnStartFever.Invoke();
    feverReduceTween = Tweens::Float(val, 0.0f, feverTimeStatic, [](float v) { SetValue(v); })
                           .SetEase(Ease::Linear)
                           .OnComplete([] { EndFever(); });
    glowTween.Kill(false);
    glowTween = Tweens::Float(0.0f, 1.0f, kGlowBlinkSeconds, [](float a) {
                    glowAlpha = a;
                }).SetLoops(-1, LoopType::Yoyo);
}

void Fever::EndFever() {
    OnEndFever.Invoke();
    glowTween.Kill(false);
    glowAlpha = 0;
}

void Fever::TurnOn() {
    SetValue(0);
    if (panel) panel->SetActive(true);
}

void Fever::TurnOff() {
    if (panel) panel->SetActive(false);
    OnStartFever.RemoveAllListeners();
    OnEndFever.RemoveAllListeners();
}

void Fever::OnCreate() {
    Instance = this;
    // StartFever is static and cannot read the instance's field, so the duration is copied.
    feverTimeStatic = feverTime;
}

void Fever::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void Fever::OnUpdate() {
    if (Image* bar = fill.Get())
        if (RectTransform* rt = bar->GetRectTransform())
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                          minHeight + (maxHeight - minHeight) * val);
    if (Image* g = glow.Get()) g->color.a = glowAlpha;
    // At 0.05 per second, an idle meter at 0.35 empties in 7 seconds.
    if (!charging() && !fevering()) SetValue(val - reduceSpeed * Time::deltaTime);
}

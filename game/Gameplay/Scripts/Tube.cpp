/*
 * Keeps the remaining water as a fill fraction of maxAmount, in seconds of spraying. SetSize
 * derives that capacity, so it comes before SetAmount; ReleaseWater then drains the fraction each
 * frame.
 */
#include "Gameplay/Scripts/Tube.h"

#include "Core/Node.h"
#include "Core/Time.h"
#include "Tween/Tweens.h"

using namespace orrin;

void Tube::SetSize(float _size) {
    rt = RectTransform::Of(GetNode());
    if (rt) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, unitPerSecond * _size);
    if (fill && unitPerSecond != 0) {
        // At 30 units per second and size 10, a fill as tall as the 300-unit tube gives maxAmount
        // 10.
        if (RectTransform* fr = fill->GetRectTransform()) maxAmount = fr->GetRect().height / unitPerSecond;
    }
}

void Tube::SetAmount(float _amount) {
    if (!fill) return;
    fill->SetFillAmount(maxAmount > 0 ? std::min(_amount, maxAmount) / maxAmount : 0.0f);
}

float Tube::Amount() const { return fill ? fill->FillAmount() : 0.0f; }

void Tube::ReleaseWater() {
    if (!fill) return;
    if (!alertStarted_ && fill->FillAmount() < 0.1f) {
        alertStarted_ = true;
        startColor_ = bg ? bg->color : Color{1};
        Ref<Image> background = bg;
        const Color from = startColor_, to = alertColor;
        alertTween = Tweens::Float(0, 1, 0.45f,
                                   [background, from, to](float v) {
                                       if (Image* b = background.Get()) b->color = from + (to - from) * Math::Clamp01(v);
                                   })
                         .SetLoops(-1, LoopType::Yoyo)
                         .SetTarget(this);
    }
    // Dividing by capacity makes bigger tanks drain slower: at maxAmount 10, a 0.02 s frame takes
    // 0.002 off the fill.
    if (fill->FillAmount() > 0 && maxAmount > 0) fill->SetFillAmount(fill->FillAmount() - Time::deltaTime / maxAmount);
}

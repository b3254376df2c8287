/*
 * Plays a burst of icons that fly to a target, with callbacks along the way and at the end.
 * OnCreate makes the icon copies from the first child, and Collect reuses them on each run, giving
 * each icon a short move outwards and then a delayed flight. The end is a timed call of its own,
 * not triggered by the last arrival.
 */
#include "Manager/CollectAnimation.h"

#include <memory>

#include "Core/Math.h"
#include "Core/Random.h"
#include "Scene/SceneFile.h"
#include "Tween/Tweens.h"

void CollectAnimation::Describe(orrin::TypeBuilder<CollectAnimation>& b) {
    b.Field("target", &CollectAnimation::target)
        .Field("amount", &CollectAnimation::amount)
        .Field("radius", &CollectAnimation::radius)
        .Field("autoStart", &CollectAnimation::autoStart)
        .Field("completeEvent", &CollectAnimation::completeEvent)
        .Field("stepEvent", &CollectAnimation::stepEvent)
        .Field("moveSpeed", &CollectAnimation::moveSpeed)
        .Field("delay", &CollectAnimation::delay);
}

float CollectAnimation::Share(int index, int count) {
    // Also keeps a count of 1 from dividing by zero. Five icons get 0, 0.25, 0.5, 0.75 and 1.
    if (count <= 1) return 1.0f;
    return static_cast<float>(index) / static_cast<float>(count - 1);
}

void CollectAnimation::OnCreate() {
    orrin::Node* self = GetNode();
    if (self->ChildCount() == 0) return;
    orrin::Node* iconTemplate = self->GetChild(0);
    // The template stays hidden and is not added to icons: only its copies fly.
    iconTemplate->SetActive(false);
    icons.clear();
    icons.reserve(amount > 0 ? static_cast<size_t>(amount) : 0);
    for (int i = 0; i < amount; ++i) {
        orrin::Node* icon = orrin::Instantiate(iconTemplate, self);
        if (!icon) break;
        icon->SetActive(false);
        icons.emplace_back(icon);
    }
}

void CollectAnimation::OnEnable() {
    if (!autoStart) return;
    if (delay > 0)
        orrin::Tweens::DelayedCall(delay, [this] { Collect(); }).SetTarget(this);
    else
        Collect();
}

void CollectAnimation::Collect(std::function<void()> onComplete, std::function<void(float)> onStep) {
    orrin::Node* to = target.Get();
    // Without a target nothing is scheduled and onComplete is never called, which is why
    // MissionItemView tests the target first and pays by itself.
    if (!to) return;
    orrin::Node* self = GetNode();
    const orrin::Vec3 destination = to->Position();
    // Measured once from this object, so all icons share one duration: 2000 units at a speed of
    // 1000 take 2 seconds.
    const float flight = glm::distance(self->Position(), destination) / moveSpeed;
    const int n = static_cast<int>(icons.size());
    // Shared, so the callbacks of all icons call the same function object, not copies of it.
    auto step = onStep ? std::make_shared<std::function<void(float)>>(std::move(onStep)) : nullptr;

    for (int i = 0; i < n; ++i) {
        orrin::Node* icon = icons[i].Get();
        if (!icon) continue;
        icon->SetActive(true);
        icon->SetLocalPosition(orrin::Vec3(0.0f));
        // The burst lasts EXPLODE_TIME and the flight is delayed by at least that, so an icon's
        // two moves follow each other.
        orrin::Tweens::LocalMove(icon, orrin::Random::InsideUnitSphere() * radius, EXPLODE_TIME);
        const float p = Share(i, n);
        // The icon is the tween's target: if it goes, the arrival never fires.
        orrin::Tweens::Move(icon, destination, flight)
            .SetDelay(EXPLODE_TIME + ICON_INTERVAL * static_cast<float>(i))
            .OnComplete([self = orrin::Ref<CollectAnimation>(this), i, p, step] {
                // Runs before the component is looked up, so the caller hears of the arrival even
                // if the component is gone.
                if (step && *step) (*step)(p);
                CollectAnimation* me = self.Get();
                if (!me) return;
                me->stepEvent.Invoke(p);
                if (static_cast<size_t>(i) < me->icons.size())
                    if (orrin::Node* arrived = me->icons[static_cast<size_t>(i)].Get())
                        arrived->SetActive(false);
            });
    }

    auto done = onComplete ? std::make_shared<std::function<void()>>(std::move(onComplete)) : nullptr;
    // With 10 icons and a flight of 2 seconds this comes after 2 + 0.6 + 0.5 = 3.1 seconds. It is
    // scheduled even when there are no icons, so onComplete is not lost then.
    orrin::Tweens::DelayedCall(flight + EXPLODE_TIME + FINISH_PER_ICON * static_cast<float>(n), [this, done] {
        if (done && *done) (*done)();
        completeEvent.Invoke();
    }).SetTarget(this);
}

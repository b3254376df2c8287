#include "Gameplay/Scripts/ResultCard.h"

#include "Core/Node.h"
#include "Core/World.h"
#include "Manager/EventManager.h"
#include "Runtime/Engine.h"
#include "Scene/SceneManager.h"
#include "Tween/Tweens.h"

using namespace orrin;

void ResultCard::OnCreate() {
    // Every load of the gameplay scene brings a card; the first one stays.
    for (ResultCard* other : World::Get().FindObjectsOf<ResultCard>(true))
        if (other != this && !other->IsDestroying() && other->GetNode()->GetScene() &&
            other->GetNode()->GetScene()->IsPersistent()) {
            Destroy(GetNode());
            return;
        }
    Engine::Get().Scenes().MarkPersistent(GetNode());
    if (panel) panel->SetActive(false);
    if (auto* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnLevelEnd, OnEvent(this, &ResultCard::OnLevelEnd));
        listening_ = true;
    }
}

void ResultCard::OnDestroy() {
    if (!listening_) return;
    if (auto* bus = EventManager::Existing()) bus->RemoveEvent(GameEvent::OnLevelEnd, OnEvent(this, &ResultCard::OnLevelEnd));
}

bool ResultCard::Showing() const { return panel && panel->ActiveSelf(); }

void ResultCard::OnLevelEnd(GameEvent, Component*, const std::any&) {
    Ref<Node> p = panel;
    const float hold = showTime;
    // Listeners of the level end run before the payout: open a moment later.
    Tweens::DelayedCall(0.0f, [p, hold] {
        Node* n = p.Get();
        if (!n) return;
        n->SetActive(false);  // a card still up from the last level shows the new result
        n->SetActive(true);
        Tweens::Kill(n);
        Tweens::DelayedCall(hold, [p] {
            if (Node* m = p.Get()) m->SetActive(false);
        }).SetTarget(n);
    }).SetTarget(this);
}

/*
 * Carries a win from one attempt into the next through the static pending flag. The level-end
 * event sets it, OnStart turns it into a delayed Show, and Show clears it and builds the panel.
 * Closing the panel, or having none to show, hands on to the chest room, so the visit that waits
 * behind the board still gets its turn.
 */
#include "UI/Leaderboard/LeaderboardFlow.h"

#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/World.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Manager/EventManager.h"
#include "Scene/SceneFile.h"
#include "Tween/Tweens.h"
#include "UI/Button.h"
#include "UI/ChestRoom/ChestRoomFlow.h"

void LeaderboardFlow::Describe(orrin::TypeBuilder<LeaderboardFlow>& b) {
    b.Field("board", &LeaderboardFlow::board);
    b.Field("showDelay", &LeaderboardFlow::showDelay);
    b.Method("Show", &LeaderboardFlow::Show);
    b.Method("Close", &LeaderboardFlow::Close);
}

void LeaderboardFlow::OnEnable() {
    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnLevelEnd, OnEvent(this, &LeaderboardFlow::OnLevelEnd));
}

void LeaderboardFlow::OnDisable() {
    if (EventManager* bus = EventManager::Existing())
        bus->RemoveEvent(GameEvent::OnLevelEnd, OnEvent(this, &LeaderboardFlow::OnLevelEnd));
}

void LeaderboardFlow::OnLevelEnd(GameEvent, orrin::Component*, const std::any&) {
    if (Gameplay::Instance && Gameplay::Instance->IsWin) pending = true;
}

void LeaderboardFlow::OnStart() {
    // pending is static, so a win noted by an earlier instance is seen here after the scene has
    // been built again.
    if (!pending) return;
    orrin::Tweens::DelayedCall(showDelay, [this] { Show(); }).SetTarget(this);
}

void LeaderboardFlow::Show() {
    // Cleared before the checks below, so a Show that finds a panel already up, or no template,
    // uses up the win as well and is not repeated at the next start.
    pending = false;
    if (panel) return;
    orrin::Node* made = board ? orrin::Instantiate(*board, GetNode()) : nullptr;
    if (!made) {
        orrin::Log::Warning("LeaderboardFlow: no leaderboard template to show", this);
        // With no panel there is no continue button to press, so the chest room visit that Close
        // would begin has to begin here.
        ChestRoomFlow::VisitIfPending();
        return;
    }
    panel.Reset(made);
    if (orrin::Node* next = made->Find("Continue"))
        if (orrin::Button* button = next->GetComponent<orrin::Button>())
            button->onClick.AddListener([this] { Close(); }, this);
}

void LeaderboardFlow::Close() {
    if (orrin::Node* p = panel.Get()) orrin::Destroy(p);
    panel.Reset();
    ChestRoomFlow::VisitIfPending();
}

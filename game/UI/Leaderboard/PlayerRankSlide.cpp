/*
 * Moves the player's row vertically between the heights of two rows taken from the board's own
 * list. The delay and duration come from the board too, so the slide and the rank count stay on
 * one timing.
 */
#include "UI/Leaderboard/PlayerRankSlide.h"

#include "Core/Node.h"
#include "Tween/Tweens.h"
#include "UI/Leaderboard/Leaderboard.h"
#include "UI/Leaderboard/RankItemView.h"

void PlayerRankSlide::Describe(orrin::TypeBuilder<PlayerRankSlide>& b) {
    b.Field("board", &PlayerRankSlide::board);
    b.Field("row", &PlayerRankSlide::row);
    b.Method("GoUp", &PlayerRankSlide::GoUp);
}

void PlayerRankSlide::GoUp(bool) {
    Leaderboard* lb = board.Get();
    orrin::Node* me = row.Get();
    if (!lb || !me) return;
    // Gives null for an index outside rankItems or for an empty reference, so a list too short for
    // fromPosition or toPosition cancels the slide before anything has moved.
    const auto at = [lb](int32_t index) -> orrin::Node* {
        if (index < 0 || index >= static_cast<int32_t>(lb->rankItems.size())) return nullptr;
        RankItemView* v = lb->rankItems[static_cast<size_t>(index)].Get();
        return v ? v->GetNode() : nullptr;
    };
    orrin::Node* from = at(lb->fromPosition);
    orrin::Node* to = at(lb->toPosition);
    if (!from || !to) return;
    // Earlier tweens on the row are stopped first; one still running would go on writing positions
    // against the new start.
    orrin::Tweens::Kill(me);
    const orrin::Vec3 start = from->Position();
    // The row jumps to the start height at once and waits out the delay there; x and z stay its
    // own, so only the height changes.
    me->SetPosition({me->Position().x, start.y, me->Position().z});
    const orrin::Vec3 end{me->Position().x, to->Position().y, me->Position().z};
    orrin::Tweens::Move(me, end, lb->timePlayerRankUp).SetDelay(lb->delayPlayerRankUp);
}

#pragma once
#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class Node;
}
class Leaderboard;

// Slides the player's row up the board while the rank counts: it takes the
// same animation event as the board (GoUp on the board's node) and moves the
// row from the start row to the end row on the count's timing.
class PlayerRankSlide : public orrin::Behaviour {
public:
    orrin::Ref<Leaderboard> board;
    orrin::Ref<orrin::Node> row;  // the player's row

    void GoUp(bool secondRun);

    const char* TypeName() const override { return "PlayerRankSlide"; }
    static void Describe(orrin::TypeBuilder<PlayerRankSlide>& b);
};

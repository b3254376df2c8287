#pragma once
#include <any>
#include <memory>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"

namespace orrin {
class Node;
class NodeTemplate;
}  // namespace orrin

// Shows the leaderboard and its climb after every won level: the panel is
// made anew (so are the rivals) showDelay seconds into the next attempt,
// once the result card has gone, and goes when its continue button is
// pressed; a chest room visit earned by the same win follows.
class LeaderboardFlow : public orrin::Behaviour {
public:
    std::shared_ptr<orrin::NodeTemplate> board;  // "UI/Leaderboard"
    float showDelay = 2.0f;                      // unscaled seconds
    orrin::Ref<orrin::Node> panel;               // the board on screen

    // A won level whose climb has not been shown yet.
    static inline bool pending = false;

    void Show();
    void Close();

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;

    const char* TypeName() const override { return "LeaderboardFlow"; }
    static void Describe(orrin::TypeBuilder<LeaderboardFlow>& b);

private:
    void OnLevelEnd(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
};

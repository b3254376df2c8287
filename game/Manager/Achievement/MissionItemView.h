#pragma once
#include <cstdint>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/Achievement/Mission.h"

namespace orrin {
class Button;
class Image;
class Node;
class Text;
}  // namespace orrin
class CollectAnimation;

// One row of the missions menu: what to do, how far along, and the claim
// button that pays REWARD_GEM gems once the mission is completed.
class MissionItemView : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Text> nameText;
    orrin::Ref<orrin::Text> descText;
    orrin::Ref<orrin::Text> progressText;
    orrin::Ref<orrin::Image> iconImage;
    orrin::Ref<orrin::Button> claimButton;
    orrin::Ref<CollectAnimation> collectAnimation;
    orrin::Ref<orrin::Node> completedObject;  // shown once claimed
    // A copy of the manager's mission, taken when the menu binds the row.
    Mission mission;
    bool hasMission = false;

    static constexpr int32_t REWARD_GEM = 50;

    void Init(const Mission& m);
    void Refresh();
    void OnClaimClick();

    const char* TypeName() const override { return "MissionItemView"; }
    static void Describe(orrin::TypeBuilder<MissionItemView>& b);
};

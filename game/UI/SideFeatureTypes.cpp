/*
 * Registers the component classes of the side features with the type registry that the caller
 * passes in. It keeps no state of its own: a single function ties each class to a string key.
 */
#include "UI/SideFeatureTypes.h"

#include "Core/TypeRegistry.h"
#include "Manager/Achievement/Achievement.h"
#include "Manager/Achievement/AchievementReporter.h"
#include "Manager/Achievement/MissionButton.h"
#include "Manager/Achievement/MissionItemView.h"
#include "Manager/Achievement/MissionsHost.h"
#include "UI/ChestRoom/ChestItemView.h"
#include "UI/ChestRoom/ChestRoom.h"
#include "UI/ChestRoom/ChestRoomFlow.h"
#include "UI/ChestRoom/Key/CollectKeyUI.h"
#include "UI/ChestRoom/Key/Key.h"
#include "UI/ChestRoom/RewardedAction.h"
#include "UI/Leaderboard/Leaderboard.h"
#include "UI/Leaderboard/LeaderboardFlow.h"
#include "UI/Leaderboard/PlayerRankSlide.h"
#include "UI/Leaderboard/RankItemView.h"
#include "UI/Rate/Rate.h"

// Each key repeats the class name, and it is a plain string that does not follow when a class is
// renamed. A class added to this group needs both its include above and a Register line here.
void RegisterSideFeatureTypes(orrin::TypeRegistry& registry) {
    registry.Register<ChestRoom>("ChestRoom");
    registry.Register<ChestItemView>("ChestItemView");
    registry.Register<ChestRoomFlow>("ChestRoomFlow");
    registry.Register<RewardedAction>("RewardedAction");
    // The leading :: selects the Key class of the global namespace, whatever other Key may be
    // visible.
    registry.Register<::Key>("Key");
    registry.Register<CollectKeyUI>("CollectKeyUI");
    registry.Register<Achievement>("Achievement");
    registry.Register<AchievementReporter>("AchievementReporter");
    registry.Register<MissionButton>("MissionButton");
    registry.Register<MissionItemView>("MissionItemView");
    registry.Register<MissionsHost>("MissionsHost");
    registry.Register<Leaderboard>("Leaderboard");
    registry.Register<LeaderboardFlow>("LeaderboardFlow");
    registry.Register<PlayerRankSlide>("PlayerRankSlide");
    registry.Register<RankItemView>("RankItemView");
    registry.Register<Rate>("Rate");
}

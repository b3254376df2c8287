#pragma once
#include <any>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/Achievement/AchievementData.h"
#include "Manager/Achievement/AchievementSave.h"
#include "Manager/Achievement/Mission.h"
#include "Manager/GameEvent.h"

namespace orrin {
class Animator;
class Image;
class Node;
class Text;
}  // namespace orrin
class MissionItemView;

// The daily missions: drawn once a day (by the day of the month) from the
// achievement catalogue, moved on by OnTriggerAchievement reports, announced
// one notice at a time when completed, and kept in the store under SAVE_NAME
// (a completion at once; progress short of it when the manager goes, on pause
// and on quit, so a report mid-level writes nothing).
// The missions menu lies below this component's node.
class Achievement : public orrin::Behaviour {
public:
    static inline Achievement* Instance = nullptr;

    std::shared_ptr<AchievementData> achievementList;
    std::optional<AchievementSave> data;  // absent until Init
    static inline const std::string SAVE_NAME = "ACHIEVEMENT_SAVE_NAME";
    bool Initialized = false;
    bool showing = false;  // a notice is on screen
    std::deque<Mission> noticeQueue;
    std::vector<orrin::Ref<MissionItemView>> missions;
    orrin::Ref<orrin::Node> menu;
    orrin::Ref<orrin::Animator> animator;  // of the notice pop-up
    orrin::Ref<orrin::Text> missionName;
    orrin::Ref<orrin::Text> missionDesc;
    orrin::Ref<orrin::Image> missionIcon;

    void Init();
    void InitDaily();
    void Save();
    void Refresh();
    void OpenMenu();
    // The menu's close button.
    void CloseMenu();

    void OnTriggerAchievement(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
    void OnMissionComplete(const std::string& id);
    void RequestNotice(const Mission& mission);
    void ShowNotice(const Mission& mission);
    // The notice animation's last event.
    void OnShowComplete();
    bool HasNew();
    void Claim(const std::string& id);

    // The day of the month a draw is compared by: the local calendar day of
    // the game's wall clock (which tests set).
    static int32_t Today();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPause(bool paused) override;
    void OnQuit() override;
    void OnUpdate() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "Achievement"; }
    static void Describe(orrin::TypeBuilder<Achievement>& b);

private:
    bool warnedNoAnimator_ = false;
    bool unsaved_ = false;  // progress not yet in the store
};

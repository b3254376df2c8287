/*
 * Runs the daily missions from load to notice. Init reads the stored record and lets InitDaily
 * replace the missions when the day has changed; after that, bus reports advance them through
 * OnTriggerAchievement. A mission that reaches its target is marked, queued and saved by
 * OnMissionComplete, and OnUpdate takes queued notices one by one, with `showing` holding the
 * queue until OnShowComplete. Progress short of a target raises `unsaved_`, which the next Save
 * lowers. Refresh, HasNew and Claim work on the same `data`.
 */
#include "Manager/Achievement/Achievement.h"

#include <algorithm>

#include "Animation/Animator.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Random.h"
#include "Core/TextFormat.h"
#include "Manager/Achievement/AchievementEarned.h"
#include "Manager/Achievement/MissionItemView.h"
#include "Manager/EventManager.h"
#include "Manager/StoredRecord.h"
#include "Manager/WallClock.h"
#include "Scene/Resources.h"
#include "Storage/Prefs.h"
#include "UI/Image.h"
#include "UI/Localization.h"
#include "UI/Sprite.h"
#include "UI/Text.h"

using namespace orrin;

void Achievement::Describe(TypeBuilder<Achievement>& b) {
    b.Field("achievementList", &Achievement::achievementList);
    b.Field("menu", &Achievement::menu);
    b.Field("animator", &Achievement::animator);
    b.Field("missionName", &Achievement::missionName);
    b.Field("missionDesc", &Achievement::missionDesc);
    b.Field("missionIcon", &Achievement::missionIcon);
    // Registered by name because the calls come from outside the code: CloseMenu from the menu's
    // button, OnShowComplete from the notice animation.
    b.Method("OpenMenu", &Achievement::OpenMenu);
    b.Method("CloseMenu", &Achievement::CloseMenu);
    b.Method("OnShowComplete", &Achievement::OnShowComplete);
}

int32_t Achievement::Today() {
    return WallClock::LocalNow().tm_mday;
}

void Achievement::OnCreate() {
    Instance = this;
    Init();
}

void Achievement::OnDestroy() {
    // A newer manager may already have put itself in Instance before this one goes, so only the
    // current holder clears it.
    if (Instance == this) Instance = nullptr;
}

void Achievement::Init() {
    // Emptied first so that a load that throws leaves no value, and the check after the catch then
    // starts a fresh record.
    data.reset();
    try {
        AchievementSave loaded;
        if (StoredRecord::Load(SAVE_NAME, loaded, this) != StoredRecord::Outcome::Absent) {
            data = std::move(loaded);  // InitDaily saves it, mended or not
        } else {
            data.emplace();
            Log::Warning("Init Achievement data!", this);
        }
    } catch (const std::exception& e) {
        Log::Warning(SAVE_NAME + ": " + e.what(), this);
    }
    if (!data) data.emplace();
    InitDaily();
    Initialized = true;
}

void Achievement::InitDaily() {
    if (!data) data.emplace();
    const int32_t day = Today();
    const size_t n = achievementList ? achievementList->achievements.size() : 0;
    if (!achievementList)
        Log::Warning("Achievement: no achievement catalogue is set; no missions today", this);
    // A fresh record has lastDay 0, which no day of the month (1 to 31) equals, so it always
    // draws. With an empty catalogue lastDay stays as it was, and a later Init can still draw that
    // day.
    if (day != data->lastDay && n >= 1) {
        // Pointers are shuffled rather than entries, which leaves the shared catalogue in its own
        // order.
        std::vector<const AchievementEntity*> order;
        order.reserve(n);
        for (const AchievementEntity& a : achievementList->achievements) order.push_back(&a);
        std::shuffle(order.begin(), order.end(), Random::Engine());
        const size_t take = std::min<size_t>(n - 1, 3);
        data->dailyMissions.clear();
        for (size_t i = 0; i < take; ++i) data->dailyMissions.emplace_back(*order[i]);
        data->lastDay = day;
    }
    Save();
}

void Achievement::Save() {
    unsaved_ = false;
    if (!data) return;
    try {
        // Kept across the managers each level load makes: a mission completed
        // at a level's end is written without allocating.
        static std::string text;
        JsonRecord::WriteInto(*data, text);
        Prefs::SetString(SAVE_NAME, text);
    } catch (const std::exception& e) {
        Log::Warning(SAVE_NAME + ": " + e.what(), this);
    }
}

void Achievement::OnEnable() {
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnTriggerAchievement, OnEvent(this, &Achievement::OnTriggerAchievement));
        // The payload is a std::string here as it is for a completion, so listeners can read one
        // type; the empty id names no mission.
        bus->PostNotification(GameEvent::OnMissionNotice, this, std::string());
    }
}

void Achievement::OnPause(bool paused) {
    if (paused && unsaved_) Save();
}

void Achievement::OnQuit() {
    if (unsaved_) Save();
}

void Achievement::OnDisable() {
    // If a pause or the quit has already saved, the flag is down and nothing is written twice.
    if (unsaved_) Save();
    if (EventManager* bus = EventManager::Existing())
        bus->RemoveEvent(GameEvent::OnTriggerAchievement, OnEvent(this, &Achievement::OnTriggerAchievement));
}

void Achievement::OnTriggerAchievement(GameEvent, Component*, const std::any& Param) {
    const auto* earned = std::any_cast<AchievementEarned>(&Param);
    // The pointer form of any_cast gives null for a payload of another type, so such a report is
    // dropped instead of throwing.
    if (!earned || !data) return;
    // Walked by index because the notice posted below runs listeners that may touch the list; the
    // size is checked again on each pass and `m` is not used after the post.
    for (size_t i = 0; i < data->dailyMissions.size(); ++i) {
        Mission& m = data->dailyMissions[i];
        if (m.completed || m.achievement.id != earned->id) continue;
        unsaved_ = true;
        // Wide enough that a huge report cannot wrap the progress round.
        const int64_t sum = int64_t{m.current} + earned->amount;
        // For example, 2147483000 + 1000 is 2147484000, which is held at 2147483647.
        m.current = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
        if (m.current >= m.require) {
            // Overshoot is dropped: at 8 of 10, a report of 5 sums to 13 and is stored as 10.
            m.current = m.require;
            const std::string id = m.achievement.id;  // the list may be touched below
            // Runs before the notice is posted, so a listener that asks HasNew already finds the
            // mission completed.
            OnMissionComplete(id);
            if (EventManager* bus = EventManager::Instance()) {
                // The id refilled into one kept payload: boxing a new string
                // would allocate in the frame the level ends in. A notice
                // posted while one is being handed out gets a box of its own.
                static std::any notice = std::string();
                static bool posting = false;
                if (posting) {
                    bus->PostNotification(GameEvent::OnMissionNotice, this, id);
                } else {
                    std::any_cast<std::string&>(notice) = id;
                    posting = true;
                    bus->PostNotification(GameEvent::OnMissionNotice, this, notice);
                    posting = false;
                }
            }
        }
    }
    // Progress alone waits for the manager to go (the level's reload), a pause
    // or the quit: writing the record as each fire goes out would allocate
    // mid-level. A completed mission is written at once.
}

void Achievement::OnMissionComplete(const std::string& id) {
    if (!data) return;
    for (Mission& m : data->dailyMissions)
        if (m.achievement.id == id && !m.completed) {
            // Set before RequestNotice copies the mission into the queue, and tested above so that
            // a mission is announced once.
            m.completed = true;
            RequestNotice(m);
        }
    Save();
}

void Achievement::RequestNotice(const Mission& mission) {
    noticeQueue.push_back(mission);
}

void Achievement::OnUpdate() {
    if (showing || noticeQueue.empty()) return;
    // Taken out before pop_front, which destroys the queue's element.
    const Mission next = std::move(noticeQueue.front());
    noticeQueue.pop_front();
    ShowNotice(next);
}

void Achievement::ShowNotice(const Mission& mission) {
    showing = true;
    const AchievementEntity& a = mission.achievement;
    // The keys and the description are made in strings kept across the
    // managers each level load makes: the notice comes up in the frames
    // after a level's end.
    static std::string key, description;
    if (Text* t = missionName.Get()) {
        key.assign("mission.").append(a.id).append(".name");
        t->text = Localization::GetOr(key, a.name);
    }
    if (Text* t = missionDesc.Get()) {
        key.assign("mission.").append(a.id).append(".description");
        // With a target of 20, "Put out {0} fires" becomes "Put out 20 fires".
        FormatCompositeInto(description, Localization::GetOr(key, a.description), mission.require);
        t->text = description;
    }
    if (Image* icon = missionIcon.Get()) icon->sprite = Resources::Load<Sprite>(mission.achievement.id);
    if (Animator* a = animator.Get()) {
        a->SetTrigger("show");
        // `showing` stays true from here until the animation's last event calls OnShowComplete.
        return;
    }
    // Only the animation ends a notice; without one the queue would stall.
    if (!warnedNoAnimator_) {
        warnedNoAnimator_ = true;
        Log::Warning("Achievement: the notice has no animator; notices are not shown", this);
    }
    // Frees the queue at once, so each update drops one waiting notice: three queued notices are
    // gone after three updates.
    OnShowComplete();
}

void Achievement::OnShowComplete() {
    showing = false;
}

bool Achievement::HasNew() {
    // A caller may ask before OnCreate has run. Init then loads, draws if needed and saves, so
    // this query can write to the store; OnCreate later runs Init again and reads the record back.
    if (!Initialized) Init();
    if (!data) return false;
    for (const Mission& m : data->dailyMissions)
        if (m.completed && !m.claimed) return true;
    return false;
}

void Achievement::Claim(const std::string& id) {
    if (data)
        for (Mission& m : data->dailyMissions)
            if (m.achievement.id == id) {
                m.claimed = true;
                break;
            }
    // Writes the whole record, so progress still waiting in `unsaved_` goes out with the claim.
    Save();
}

void Achievement::OpenMenu() {
    if (Node* m = menu.Get()) m->SetActive(true);
    Refresh();
}

void Achievement::CloseMenu() {
    if (Node* m = menu.Get()) m->SetActive(false);
}

void Achievement::Refresh() {
    if (!Initialized || !data) return;
    missions.clear();
    for (MissionItemView* view : GetNode()->GetComponentsInChildren<MissionItemView>(false))
        missions.emplace_back(view);
    // Views and missions are paired by position. With five views and three missions, views 0 to 2
    // are filled and 3 and 4 are hidden; missions beyond the last view are not shown.
    for (size_t i = 0; i < missions.size(); ++i) {
        MissionItemView* view = missions[i].Get();
        if (!view) continue;
        if (i < data->dailyMissions.size()) {
            view->GetNode()->SetActive(true);
            view->Init(data->dailyMissions[i]);
        } else {
            view->GetNode()->SetActive(false);
        }
    }
}

// The achievement catalogue (a data asset) and the stored daily missions,
// followed through a day's draw and the progress reports of a level.
//
// Input: the catalogue asset, a NUL, the stored missions.
#include <string>

#include "Core/Node.h"
#include "FuzzSupport.h"
#include "Manager/Achievement/Achievement.h"
#include "Manager/Achievement/AchievementEarned.h"
#include "Manager/EventManager.h"
#include "Scene/Resources.h"
#include "Storage/JsonRecord.h"
#include "Storage/Prefs.h"

using namespace orrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = (fuzz::UseScratchAssets(), true);
    (void)once;
    const auto [catalogue, record] = fuzz::SplitAtNul(fuzz::Text(data, size));
    fuzz::WriteAsset("AchievementData.json", catalogue);
    fuzz::Session session;
    if (!record.empty()) Prefs::SetString(Achievement::SAVE_NAME, record);

    Node* root = Node::Create("Missions");
    root->SetActive(false);
    Achievement* manager = root->AddComponent<Achievement>();
    manager->achievementList = Resources::Load<AchievementData>("AchievementData");
    root->SetActive(true);
    session.Frame();

    // Reports as a level sends them, for every mission drawn and one nobody has.
    if (manager->data) {
        std::vector<std::string> ids;
        for (const Mission& m : manager->data->dailyMissions) ids.push_back(m.achievement.id);
        ids.push_back("no such achievement");
        for (const std::string& id : ids)
            for (int32_t amount : {1, 7, 1000})
                EventManager::Instance()->PostNotification(GameEvent::OnTriggerAchievement, nullptr,
                                                           AchievementEarned(id, amount));
        for (const std::string& id : ids) manager->Claim(id);
    }
    manager->HasNew();
    manager->OpenMenu();
    session.Frame();
    session.Frame();

    if (Prefs::HasKey(Achievement::SAVE_NAME)) {
        AchievementSave stored;
        FUZZ_CHECK(JsonRecord::Read(Prefs::GetString(Achievement::SAVE_NAME), stored),
                   Prefs::GetString(Achievement::SAVE_NAME));
    }
    return 0;
}

#pragma once
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "Android/Simulator/StoreOverlay.h"
#include "Audio/AudioClip.h"
#include "Audio/AudioSystem.h"
#include "Audio/SilentAudioBackend.h"
#include "Core/Node.h"
#include "Manager/EventManager.h"
#include "Manager/Profile.h"
#include "Manager/WallClock.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "Storage/Prefs.h"
#include "UI/ChestRoom/Key/Key.h"
#include "UI/Leaderboard/Leaderboard.h"
#include "UI/Shop/ItemDefine.h"
#include "game/Store/StoreGameTest.h"

namespace orrin::test {

// Keeps what one bus event carried, in order.
class EventLog : public Component {
public:
    std::vector<std::any> params;
    std::vector<Component*> senders;
    void On(GameEvent, Component* sender, const std::any& param) {
        senders.push_back(sender);
        params.push_back(param);
    }
};

// The game as it starts, with the store simulator at hand for toasts and
// ads, a calendar the test sets, and the class-wide state of the side
// features put back to its start-of-run values.
class SideFeatureTest : public StoreGameTest {
protected:
    SideFeatureTest() {
        Key::Holding = false;
        Leaderboard::rank = 10000;
        Leaderboard::score = 0;
        Leaderboard::newScore = 0;
        SetDay(12);
    }
    ~SideFeatureTest() override { WallClock::SetSource(nullptr); }

    // The local calendar reads `day` of March 2024, at noon.
    static void SetDay(int day) {
        std::tm t{};
        t.tm_year = 2024 - 1900;
        t.tm_mon = 2;
        t.tm_mday = day;
        t.tm_hour = 12;
        t.tm_isdst = -1;
        const auto moment = std::chrono::system_clock::from_time_t(std::mktime(&t));
        WallClock::SetSource([moment] { return moment; });
    }

    // The skins catalogue for this test: `list` under the folder "TestSkins",
    // each id's template with an animator on a child unless it is in `still`.
    static void UseSkins(const std::vector<std::string>& list, const std::vector<std::string>& still = {}) {
        auto define = std::make_shared<ItemDefine>();
        define->prefabFolder = "TestSkins";
        define->list = list;
        Resources::Add<ItemDefine>("OutfitItem", define);
        for (const std::string& id : list) {
            Json body = {{"name", "Body"}, {"children", Json::array({Json{{"name", "Helmet"}}})}};
            if (std::find(still.begin(), still.end(), id) == still.end())
                body["components"] = Json::array({Json{{"type", "Animator"}}});
            Json root = {{"name", id}, {"children", Json::array({body})}};
            Resources::Add<NodeTemplate>("TestSkins/" + id,
                                         std::make_shared<NodeTemplate>("TestSkins/" + id, root));
        }
    }

    Profile& profile() { return *Profile::Instance(); }

    EventLog* Listen(GameEvent e) {
        auto* logger = MakeNode("EventLog")->AddComponent<EventLog>();
        EventManager::Instance()->AddListener(e, OnEvent(logger, &EventLog::On));
        return logger;
    }

    // The toast on screen once the store has gone quiet; empty for none.
    std::string ToastShown() {
        if (!sim->WaitIdle(5.0)) return "<the store never went quiet>";
        StoreOverlay overlay;
        sim->ReadOverlay(overlay);
        return overlay.hasToast ? overlay.toast.text : "";
    }

    int Plays(const std::string& effect) {
        SilentAudioBackend* silent = engine->GetSystem<AudioSystem>().Silent();
        if (!silent) return -1;
        int n = 0;
        for (const auto& p : silent->Plays())
            if (p.clip && p.clip->Path() == "Sounds/" + effect) ++n;
        return n;
    }

    int Lines(const std::string& text) const {
        int n = 0;
        for (const LogEntry& e : log.Entries()) n += e.text == text;
        return n;
    }
};

}  // namespace orrin::test

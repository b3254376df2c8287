#pragma once
#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Audio/AudioClip.h"
#include "Audio/AudioSystem.h"
#include "Audio/SilentAudioBackend.h"
#include "Core/Application.h"
#include "Core/Node.h"
#include "Manager/EventManager.h"
#include "Manager/Profile.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "Scene/SceneManager.h"
#include "Storage/Prefs.h"
#include "UI/Shop/ItemDefine.h"
#include "game/Store/StoreGameTest.h"

namespace orrin::test {

// Counts the notices of one bus event.
class EventCounter : public Component {
public:
    int count = 0;
    void On(GameEvent, Component*, const std::any&) { ++count; }
};

// The game as it starts (dispatchers, store simulator at hand), plus what the
// progression tests share: catalogue assets made in code, the store's record
// of a kind, the sounds played.
class ProgressionTest : public StoreGameTest {
protected:
    // Replaces the definition asset of a kind for this test (the cache is
    // cleared before every test).
    static void UseDefine(const std::string& kind, const std::string& folder, std::vector<std::string> list) {
        auto define = std::make_shared<ItemDefine>();
        define->prefabFolder = folder;
        define->list = std::move(list);
        Resources::Add<ItemDefine>(kind, define);
    }
    // A template for an item id: a root named after it, an animator on the
    // root unless `animated` is false, one visible part.
    static void UseTemplate(const std::string& path, const std::string& name, bool animated = true) {
        Json root = {{"name", name}, {"children", Json::array({Json{{"name", "Part"}}})}};
        if (animated)
            root["components"] = Json::array(
                {Json{{"type", "Animator"}, {"fields", {{"controller", "Animation/Firefighter"}}}}});
        Resources::Add<NodeTemplate>(path, std::make_shared<NodeTemplate>(path, root));
    }

    Profile& profile() { return *Profile::Instance(); }

    // Listens to one bus event for the rest of the test.
    EventCounter* Count(GameEvent e) {
        auto* counter = MakeNode("Counter")->AddComponent<EventCounter>();
        EventManager::Instance()->AddListener(e, OnEvent(counter, &EventCounter::On));
        return counter;
    }

    // How often a sound effect played since the test began.
    int Plays(const std::string& effect) {
        SilentAudioBackend* silent = engine->GetSystem<AudioSystem>().Silent();
        if (!silent) return -1;
        int n = 0;
        for (const auto& p : silent->Plays())
            if (p.clip && p.clip->Path() == "Sounds/" + effect) ++n;
        return n;
    }

    // Logged lines among `wanted`, in order, at any level.
    std::vector<std::string> Lines(const std::vector<std::string>& wanted) const {
        return LinesAmong(wanted);
    }
};

// While it lives the resources folder is an empty temporary one (files
// written "into the resources" land there); what was loaded before stays
// cached.
class ScratchResources {
public:
    ScratchResources() { Application::SetDataPath(dir_.Path()); }
    ~ScratchResources() {
        if (const char* assets = std::getenv("FF_ASSETS")) Application::SetDataPath(assets);
    }
    const std::string& Path() const { return dir_.Path(); }

private:
    TempDir dir_;
};

}  // namespace orrin::test

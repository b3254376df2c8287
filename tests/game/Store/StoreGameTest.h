#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

#include "Android/AndroidBridge.h"
#include "Android/JavaRuntime.h"
#include "Android/Simulator/StoreSimulator.h"
#include "Android/StoreSettings.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Script/SDK/MainThreadDispatcher.h"
#include "support/GameFixture.h"

namespace orrin::test {

// The store answering at once and without dialogs, unless a test asks.
inline StoreSimulatorSettings InstantStore() {
    StoreSimulatorSettings s;
    s.delayScale = 0;
    s.login.dialog = false;
    return s;
}

// While it lives the data folder is an empty one: the store settings are
// missing. Resources loaded before stay cached.
class NoStoreSettings {
public:
    NoStoreSettings() {
        Application::SetDataPath(dir_.Path());
        StoreSettings::ResetForTests();
    }
    ~NoStoreSettings() {
        if (const char* assets = std::getenv("FF_ASSETS")) Application::SetDataPath(assets);
        StoreSettings::ResetForTests();
    }

private:
    TempDir dir_;
};

// The game as the executable starts it (the main-thread dispatcher made
// before any scene), with the store simulator behind the bridge.
class StoreGameTest : public GameTest {
public:
    StoreGameTest() {
        StoreSettings::ResetForTests();
        MainThreadDispatcher::Initialize();
    }
    ~StoreGameTest() override { StoreSettings::ResetForTests(); }

    StoreControl& UseStore(StoreSimulatorSettings settings = InstantStore()) {
        auto& bridge = engine->GetSystem<AndroidBridge>();
        sim = &bridge.UseStore(StoreControl::DefaultBackend(), std::move(settings));
        // A quitting engine lets go of its store; the tests still read its record.
        keepSim_ = bridge.SharedStore();
        return *sim;
    }
    void Settle() { ASSERT_TRUE(sim->WaitIdle(5.0)) << "the store never went quiet"; }
    // The store's answers reach the game at the next frame's dispatch.
    void SettleAndFrame() {
        Settle();
        Frame();
    }
    std::vector<std::string> SdkCalls() const { return sim->Record().SdkCalls(); }
    int Calls(const char* name) const {
        const auto calls = SdkCalls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }
    // Info lines as logged, in order, keeping only those in `wanted`.
    std::vector<std::string> LinesAmong(const std::vector<std::string>& wanted) const {
        std::vector<std::string> out;
        for (const LogEntry& e : log.Entries())
            if (std::find(wanted.begin(), wanted.end(), e.text) != wanted.end()) out.push_back(e.text);
        return out;
    }

    StoreControl* sim = nullptr;

private:
    std::shared_ptr<StoreControl> keepSim_;
};

}  // namespace orrin::test

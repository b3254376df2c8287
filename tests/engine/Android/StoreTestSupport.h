#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Android/JavaClass.h"
#include "Android/JavaObject.h"
#include "Android/JavaProxy.h"
#include "Android/JavaRuntime.h"
#include "Android/OrrinPlayer.h"
#include "Android/Simulator/StoreSimulator.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/TextFormat.h"
#include "UI/Localization.h"

namespace orrin::test {

// A listener that remembers every call the store makes on it, with the
// thread it arrived on.
class RecordingListener : public JavaProxy {
public:
    struct Call {
        std::string method;
        JavaArgs args;
        std::thread::id thread;
    };

    explicit RecordingListener(std::string interfaceName) : JavaProxy(std::move(interfaceName)) {}

    JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(Call{method, args, std::this_thread::get_id()});
        }
        called_.notify_all();
        return JavaValue();
    }
    // Waits until at least `count` calls arrived; false on timeout.
    bool WaitForCalls(size_t count, double timeoutSeconds = 5.0) const {
        std::unique_lock lock(mutex_);
        return called_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                [&] { return calls_.size() >= count; });
    }
    std::vector<Call> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Recorded arguments can hold the object that holds this listener (an ad
    // keeps its interaction listener): drop them to break the cycle.
    void Clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }
    std::vector<std::string> Methods() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const Call& c : calls_) out.push_back(c.method);
        return out;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable called_;
    std::vector<Call> calls_;
};

// The game draws the store's dialogs from its string tables: the Chinese
// ones must say exactly what the store says, and the English ones exist.
inline void ExpectTheTablesWordTheDialogAsTheStoreDoes(const StoreDialog& d) {
    std::map<std::string, std::string> zh, en;
    for (auto& [k, v] : Localization::ReadTables(Localization::kChinese)) zh[k] = v;
    for (auto& [k, v] : Localization::ReadTables(Localization::kEnglish)) en[k] = v;
    ASSERT_FALSE(d.titleKey.empty());
    ASSERT_FALSE(d.messageKey.empty());
    EXPECT_EQ(zh[d.titleKey], d.title);
    EXPECT_EQ(FormatComposite(zh[d.messageKey], {std::string_view(d.messageArg)}), d.message);
    EXPECT_FALSE(en[d.titleKey].empty()) << d.titleKey;
    EXPECT_FALSE(en[d.messageKey].empty()) << d.messageKey;
    for (const StoreButton& b : d.buttons) {
        EXPECT_EQ(zh["store.button." + b.id], b.label) << b.id;
        EXPECT_FALSE(en["store.button." + b.id].empty()) << b.id;
    }
}

// Settings that answer at once, without dialogs or simulated presses unless
// a test asks for them.
inline StoreSimulatorSettings InstantSettings() {
    StoreSimulatorSettings s;
    s.delayScale = 0;
    s.login.dialog = false;
    return s;
}

// A simulator installed as the Java side for one test, without an engine.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() { Application::SetMainThread(); }
    ~StoreTest() override {
        JavaRuntime::Install(nullptr);
        if (sim) sim->Stop();
        for (auto& l : listeners_) l->Clear();
    }

public:
    std::shared_ptr<RecordingListener> Listen(const std::string& interfaceName) {
        listeners_.push_back(std::make_shared<RecordingListener>(interfaceName));
        return listeners_.back();
    }

protected:

    // On the back end this test program runs with (ORRIN_JAVA).
    void Start(std::optional<StoreSimulatorSettings> settings) {
        sim = StoreControl::Create(StoreControl::DefaultBackend(), std::move(settings));
        JavaRuntime::Install(sim->Runtime());
    }
    void StartAgreed(const StoreSimulatorSettings& settings) {
        Start(settings);
        Sdk().Call("onUserAgreed", Activity());
    }
    JavaObject Activity() const {
        return JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField);
    }
    JavaObject Sdk() const {
        return JavaClass("com.xiaomi.gamecenter.sdk.MiCommplatform").CallStatic<JavaObject>("getInstance");
    }
    void Settle() { ASSERT_TRUE(sim->WaitIdle(5.0)) << "the store never went quiet"; }

    LogCapture log;
    std::shared_ptr<StoreControl> sim;

private:
    std::vector<std::shared_ptr<RecordingListener>> listeners_;
};

}  // namespace orrin::test

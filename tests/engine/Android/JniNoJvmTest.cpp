// A machine without a usable JVM: the bridge says so once and the
// simulator plays the store's Java side.
#include <gtest/gtest.h>

#include "Android/JavaClass.h"
#include "Android/JavaRuntime.h"
#include "Android/Jni/JniRuntime.h"
#include "Android/OrrinPlayer.h"
#include "Android/StoreControl.h"
#include "Core/Application.h"
#include "Core/Log.h"

namespace orrin::test {
namespace {

TEST(JniWithoutAJvm, LogsWhyAndTheSimulatorPlaysTheStore) {
    Application::SetMainThread();
    LogCapture log;
    JniOptions o = JniOptions::Defaults();
    o.libjvm = "/nonexistent/lib/server/libjvm.so";
    // Begun ahead, as the game begins it: the start fails on its own
    // thread, and the Start that waits for it gets nothing.
    JniRuntime::StartAhead(o);
    EXPECT_EQ(JniRuntime::Start(o), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("Java bridge: no JVM at /nonexistent/lib/server/libjvm.so"))
        << "no reason given";
    // One attempt per process: the JVM back end stays off, and says so only once.
    EXPECT_EQ(JniRuntime::Start(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    std::string why;
    EXPECT_FALSE(JniRuntime::CanStart(JniOptions::Defaults(), why));
    EXPECT_EQ(why, "the JVM failed to start earlier in this process");

    // Asking for the JVM gives the simulator with one clear error line, and
    // the store plays as its settings say; the Android services answer.
    auto store = StoreControl::Create(JavaBackend::Jvm, StoreSimulatorSettings{});
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Backend(), JavaBackend::Simulator);
    EXPECT_TRUE(store->Enabled());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(
        log.Contains("Java bridge: the JVM was asked for, but the JVM failed to start earlier in this "
                     "process; the simulator plays the store's Java side"));
    JavaRuntime::Install(store->Runtime());
    EXPECT_TRUE(JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField));
    JavaRuntime::Install(nullptr);
    store->Stop();

    // Auto in a window: the simulator, with the reason, and no error.
    Application::SetHeadless(false);
    store = StoreControl::Create(JavaBackend::Auto, StoreSimulatorSettings{});
    Application::SetHeadless(true);
    EXPECT_EQ(store->Backend(), JavaBackend::Simulator);
    EXPECT_TRUE(store->Enabled());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(
        log.Contains("Java bridge: the simulator plays the store's Java side (auto: the JVM failed to "
                     "start earlier in this process)"));
    store->Stop();
}

}  // namespace
}  // namespace orrin::test

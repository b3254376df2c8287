// A machine without a usable JVM: the bridge says so once and the game
// runs with the store off.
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

TEST(JniWithoutAJvm, LogsWhyAndRunsTheStoreOff) {
    Application::SetMainThread();
    LogCapture log;
    JniOptions o = JniOptions::Defaults();
    o.libjvm = "/nonexistent/lib/server/libjvm.so";
    EXPECT_EQ(JniRuntime::Start(o), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("Java bridge: no JVM at /nonexistent/lib/server/libjvm.so"))
        << "no reason given";
    EXPECT_TRUE(log.ContainsSubstring("the store is off"));
    // One attempt per process: the JVM back end stays off, and says so only once.
    EXPECT_EQ(JniRuntime::Start(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    // Asking for the JVM gives the simulator with the store off: the
    // Android services still answer, the store ignores the game.
    auto store = StoreControl::Create(JavaBackend::Jvm, StoreSimulatorSettings{});
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Backend(), JavaBackend::Simulator);
    EXPECT_FALSE(store->Enabled());
    JavaRuntime::Install(store->Runtime());
    EXPECT_TRUE(JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField));
    JavaRuntime::Install(nullptr);
    store->Stop();
}

}  // namespace
}  // namespace orrin::test

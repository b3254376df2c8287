/*
 * Brings the Java bridge up inside a headless engine and follows it down again when the engine
 * quits. The first Java access creates the bridge system with its shipped settings; the later
 * engine tests replace its Java side through UseSimulator, with delays long enough for answers to
 * fall on the store's own thread while the main thread goes on. The JNI part needs no engine: it
 * asks whether a JVM could start and where its jar is found, and leaves the JVM unstarted.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Android/AndroidBridge.h"
#include "Core/Application.h"
#ifdef ORRIN_HAS_JNI
#include "Android/Jni/JniRuntime.h"
#endif
#include "engine/Android/StoreTestSupport.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

class AndroidBridgeTest : public HeadlessTest {};

// Reading this static field goes through the Java runtime, so the first call in a test is also
// what makes the engine create its bridge.
JavaObject HostActivity() {
    return JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField);
}

TEST_F(AndroidBridgeTest, StartsOnFirstUseWithTheShippedSettings) {
    // FindSystem looks without creating. Null here and non-null after HostActivity() together show
    // that the Java access itself created the bridge.
    ASSERT_EQ(engine->FindSystem<AndroidBridge>(), nullptr);
    ASSERT_TRUE(HostActivity());
    AndroidBridge* bridge = engine->FindSystem<AndroidBridge>();
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(bridge->Store(), nullptr);
    // Compared with the program's default rather than a fixed back end, so the test holds whether
    // or not a back end was chosen for this run; only the log line below depends on that.
    EXPECT_EQ(bridge->Store()->Backend(), StoreControl::DefaultBackend());
    EXPECT_TRUE(bridge->Store()->Enabled());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // The shipped settings say auto, and a headless run keeps off the JVM.
    if (!StoreControl::BackendChosen()) {
        EXPECT_TRUE(
            log.Contains("Java bridge: the simulator plays the store's Java side (auto: a headless run)"));
    }
}

#ifdef ORRIN_HAS_JNI
// What auto looks at before it starts a JVM, checked without starting one.
TEST(JvmCanStart, NeedsLibjvmAndEveryJarOfTheClassPath) {
    // With a JVM already in the process, the last expectation, that none is running, could not
    // hold.
    if (StoreControl::DefaultBackend() == JavaBackend::Jvm)
        GTEST_SKIP() << "a JVM runs in this program already";
    const JniOptions shipped = JniOptions::Defaults();
    struct Case {
        const char* what;
        JniOptions options;
        const char* why;  // nullptr: it can start
    };
    // Each entry spoils one part of the shipped options. The class path is checked jar by jar:
    // with a good jar before the ':' and a missing one after it, the reason names the second
    // alone. An empty path is reported as "(none)".
    const Case cases[] = {
        {"as built", shipped, nullptr},
        {"no libjvm",
         {"/nonexistent/server/libjvm.so", shipped.classPath},
         "no libjvm.so at /nonexistent/server/libjvm.so"},
        {"no jar",
         {shipped.libjvm, "/nonexistent/game.jar"},
         "the game's jar /nonexistent/game.jar is missing"},
        {"one jar of two missing",
         {shipped.libjvm, shipped.classPath + ":/nonexistent/extra.jar"},
         "the game's jar /nonexistent/extra.jar is missing"},
        {"no class path", {shipped.libjvm, ""}, "the game's jar (none) is missing"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(JniRuntime::CanStart(c.options, why), c.why == nullptr) << c.what << ": " << why;
        if (c.why) {
            EXPECT_EQ(why, c.why) << c.what;
        }
    }
    EXPECT_EQ(JniRuntime::Running(), false) << "looking started nothing";
}

// An installed game carries its jar among its resources (share/firefighter/java);
// the build's jar serves only where the resources have none.
TEST(JniDefaults, TheJarAmongTheResourcesComesBeforeTheBuiltOne) {
    // Taken while the data path still points at the real resources; the empty temporary directory
    // must then give the same answer.
    const std::string built = JniOptions::Defaults().classPath;
    const std::string assets = Application::DataPath();
    TempDir prefix;
    Application::SetDataPath(prefix.Path());
    EXPECT_EQ(JniOptions::Defaults().classPath, built) << "no jar among the resources";
    std::filesystem::create_directories(prefix.Path() + "/java");
    // The temporary stream closes at the end of this statement, so the file is complete when
    // Defaults() looks. Two bytes are enough, because the jar is chosen by its place and not
    // opened here.
    std::ofstream(prefix.Path() + "/java/orrin_store.jar") << "PK";
    EXPECT_EQ(JniOptions::Defaults().classPath, prefix.Path() + "/java/orrin_store.jar");
    // The data path is shared by the whole program, so later tests need it put back.
    Application::SetDataPath(assets);
}
#endif

TEST_F(AndroidBridgeTest, QuitStopsTheStoreBeforeItAnswers) {
    StoreSimulatorSettings s = InstantSettings();
    // A scale of 1 lets the delay below count in full: the login answer is due 0.3 s after the
    // call.
    s.delayScale = 1;
    s.login.delay = 0.3;
    StoreSimulator& sim = engine->GetSystem<AndroidBridge>().UseSimulator(s);
    const JavaObject sdk =
        JavaClass("com.xiaomi.gamecenter.sdk.MiCommplatform").CallStatic<JavaObject>("getInstance");
    sdk.Call("onUserAgreed", HostActivity());
    auto listener = std::make_shared<RecordingListener>("com.xiaomi.gamecenter.sdk.OnLoginProcessListener");
    sdk.Call("miLogin", HostActivity(), listener);
    // The call is on record before the quit, so an empty listener at the end means a stopped
    // answer, not a login that was never asked for.
    EXPECT_EQ(sim.Record().Count(StoreEventKind::Call, "MiCommplatform.miLogin"), 1);

    Frame();
    // Quitting comes one frame after the login, while its answer is still waiting. It also
    // uninstalls the runtime, hence the null below.
    engine->RunQuit();
    EXPECT_EQ(JavaRuntime::Current(), nullptr);
    // 500 ms outlasts the 300 ms delay, so an answer that survived the quit would have arrived by
    // now.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(listener->Calls().empty()) << "no answer may reach the game once it quit";
}

// The exit listener quits straight from the store's thread while the main
// thread keeps ticking and reading the quit request.
class QuitOnExit : public JavaProxy {
public:
    QuitOnExit() : JavaProxy("com.xiaomi.gamecenter.sdk.OnExitListner") {
        Bind("onExit", &QuitOnExit::onExit);
    }
    void onExit(int32_t code) {
        // Other codes leave the application running.
        if (code == 10001) Application::Quit();
    }
};

TEST_F(AndroidBridgeTest, ExitConfirmedOnTheStoreThreadQuitsTheRunningEngine) {
    StoreSimulatorSettings s = InstantSettings();
    s.delayScale = 1;
    s.exit.delay = 0.05;
    // The simulated dialog presses its own exit button, so the listener is called without input
    // from the test.
    s.exit.autoPress = StoreSimulatorSettings::Exit::Press::Exit;
    s.exit.autoPressDelay = 0.05;
    engine->GetSystem<AndroidBridge>().UseSimulator(s);
    const JavaObject sdk =
        JavaClass("com.xiaomi.gamecenter.sdk.MiCommplatform").CallStatic<JavaObject>("getInstance");
    sdk.Call("onUserAgreed", HostActivity());
    // The test keeps no pointer to the listener; until the answer comes, it lives through the
    // reference handed over here.
    sdk.Call("miAppExit", HostActivity(), std::make_shared<QuitOnExit>());

    // Frames must keep running, since the quit is asked for on another thread while this one reads
    // it. The loop ends at the first sight of the quit, or gives up after 5000 rounds of at least
    // 1 ms, so 5 s or more.
    for (int i = 0; i < 5000 && !engine->HasQuit(); ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(engine->HasQuit());
}

TEST_F(AndroidBridgeTest, UseSimulatorReplacesTheJavaSide) {
    // Held across the switch: handles compare by the object they stand for, so the old activity
    // must differ from the simulator's.
    const JavaObject before = HostActivity();
    StoreSimulator& sim = engine->GetSystem<AndroidBridge>().UseSimulator(InstantSettings());
    EXPECT_EQ(JavaRuntime::Current().get(), &sim);
    EXPECT_FALSE(HostActivity() == before);
    EXPECT_EQ(HostActivity(), sim.Activity());
}

}  // namespace
}  // namespace orrin::test

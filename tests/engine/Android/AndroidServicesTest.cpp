/*
 * Drives the Android services the game uses, namely the host activity, the UI thread, toasts and a
 * utility plugin, on the store simulator. Work is posted to the simulator's UI thread through
 * runOnUiThread, and Settle() lets it finish before a test reads the event record or the overlay.
 * Toasts run on real time, so the order and length of the sleeps matter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Android/JavaException.h"
#include "Android/JavaRunnable.h"
#include "engine/Android/StoreTestSupport.h"

namespace orrin::test {
namespace {

constexpr const char* kToast = "android.widget.Toast";

class AndroidServices : public StoreTest {
protected:
    void SetUp() override {
        StoreSimulatorSettings s = InstantSettings();
        // The toast test below times its sleeps by this second; change them together.
        s.toast.shortSeconds = 1.0;
        Start(s);
    }
    // What Utils.Toast does: make and show the toast on the UI thread.
    void PostToast(const std::string& text) {
        // The runnable runs after this function may have returned, so it captures the activity and
        // the text by value.
        const JavaObject activity = Activity();
        activity.Call("runOnUiThread", JavaRunnable::Make([activity, text] {
                          JavaClass(kToast).CallStatic<JavaObject>("makeText", activity, text, 0).Call("show");
                      }));
    }
    // Empty text means that no toast is on screen.
    std::string ShownToast() {
        StoreOverlay overlay;
        sim->ReadOverlay(overlay);
        return overlay.hasToast ? overlay.toast.text : std::string();
    }
};

TEST_F(AndroidServices, HostActivityIsAStaticFieldOfThePlayerClass) {
    const JavaObject activity = Activity();
    ASSERT_TRUE(activity);
    EXPECT_TRUE(activity.IsInstanceOf("android.app.Activity"));
    EXPECT_TRUE(activity.IsInstanceOf("android.content.Context"));
    EXPECT_EQ(activity, sim->Activity());
}

TEST_F(AndroidServices, RunnablesRunOnTheUiThreadNotTheCallers) {
    // Starts as true, the wrong answer, so the check below passes only if the runnable ran and
    // cleared it. Atomic because the UI thread writes it.
    std::atomic<bool> onMain{true};
    std::atomic<int> runs{0};
    Activity().Call("runOnUiThread", JavaRunnable::Make([&] {
        onMain = Application::IsMainThread();
        ++runs;
    }));
    // The runnable holds references to this test's locals, so its work must be over before they
    // are read or go out of scope.
    Settle();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_FALSE(onMain.load());
    const auto events = sim->Record().Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "Runnable.run");
    EXPECT_EQ(events.back().thread, StoreSimulator::UiThreadName);
}

TEST_F(AndroidServices, ToastMadeOffTheUiThreadFailsAsOnAPhone) {
    try {
        // The main thread is not the simulator's UI thread and has no Looper, which Android
        // requires of a thread that makes a toast.
        JavaClass(kToast).CallStatic<JavaObject>("makeText", Activity(), "hello", 0);
        FAIL() << "makeText on the main thread must throw";
    } catch (const JavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.RuntimeException: Can't toast on a thread that has not called Looper.prepare()");
    }
    EXPECT_EQ(ShownToast(), "");
}

TEST_F(AndroidServices, ToastsShowOneAtATimeInOrder) {
    PostToast("金币不足");
    PostToast("second");
    Settle();
    EXPECT_EQ(ShownToast(), "金币不足");
    // With 1 s for each toast, the first shows from 0 to 1 s and the second from 1 to 2 s. The
    // looks at about 1.5 s and 2.5 s fall half a second away from each change.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(ShownToast(), "second");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(ShownToast(), "");
}

TEST_F(AndroidServices, UtilityPluginTakesTheActivity) {
    JavaObject plugin("com.pellard.utilslibrary.Utils");
    plugin.Call("SetActivity", Activity());
    EXPECT_TRUE(sim->Record().Has(StoreEventKind::Call, "Utils.SetActivity"));
    // Text in place of the activity fits no signature of the plugin, so the call throws.
    EXPECT_THROW(plugin.Call("SetActivity", "activity"), JavaException);
    EXPECT_THROW(JavaObject("com.pellard.utilslibrary.Utils", Activity()), JavaException)
        << "the plugin has only a constructor without arguments";
}

}  // namespace
}  // namespace orrin::test

// One call through the Java bridge, one callback round trip (post a
// runnable to the UI thread, wait until it ran back in C++), and what the
// store overlay costs a frame with a dialog open (its change stamp, and the
// whole read it saves), on the in-process simulator (/0) and through JNI on
// the JVM (/1).
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

#include "Android/JavaClass.h"
#include "Android/JavaObject.h"
#include "Android/JavaProxy.h"
#include "Android/JavaRunnable.h"
#include "Android/JavaRuntime.h"
#include "Android/OrrinPlayer.h"
#include "Android/StoreControl.h"
#include "Core/Application.h"
#include "Core/Log.h"

namespace {

using namespace orrin;

// Starts a store, routes the Java classes through its runtime, times one kind of bridge work in a
// loop and takes the store down again; each benchmark here follows that path. Argument 0 picks the
// simulator and 1 the JVM, and the label tells the rows apart. If the JVM was asked for and
// another backend came up, the run is marked as an error: its timed loop then makes no rounds, but
// setup and StopStore still run. The runtime has to be installed before a JavaClass is used.
std::shared_ptr<StoreControl> StartStore(benchmark::State& state) {
    Application::SetMainThread();
    Log::SetQuiet(true);
    StoreSimulatorSettings s;
    s.delayScale = 0;
    auto store = StoreControl::Create(state.range(0) ? JavaBackend::Jvm : JavaBackend::Simulator, s);
    if (state.range(0) && store->Backend() != JavaBackend::Jvm) state.SkipWithError("no JVM");
    JavaRuntime::Install(store->Runtime());
    return store;
}

// Takes the runtime out of JavaRuntime before the stop, so the bridge isn't left pointing at a
// stopped store.
void StopStore(const std::shared_ptr<StoreControl>& store) {
    JavaRuntime::Install(nullptr);
    store->Stop();
}

void BM_BridgeCall(benchmark::State& state) {
    auto store = StartStore(state);
    // Made outside the loop, so a round times only the static call and the wrapping of its result.
    JavaClass sdk("com.xiaomi.gamecenter.sdk.MiCommplatform");
    for (auto _ : state) benchmark::DoNotOptimize(sdk.CallStatic<JavaObject>("getInstance"));
    state.SetLabel(state.range(0) ? "jvm" : "sim");
    StopStore(store);
}
// Each call is recorded by the store: a bounded run keeps the record small.
BENCHMARK(BM_BridgeCall)->Arg(0)->Arg(1)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_CallbackRoundTrip(benchmark::State& state) {
    auto store = StartStore(state);
    JavaObject activity = JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField);
    std::mutex m;
    std::condition_variable cv;
    bool ran = false;
    // Captures locals by reference, which holds because each round waits for its callback before
    // going on. Notifying under the lock keeps the waiter from leaving, and cv from being
    // destroyed, while the callback still uses it.
    auto runnable = JavaRunnable::Make([&] {
        std::lock_guard lock(m);
        ran = true;
        cv.notify_one();
    });
    for (auto _ : state) {
        activity.Call("runOnUiThread", runnable);
        // Locked only after the post: the callback needs the same mutex to set the flag.
        std::unique_lock lock(m);
        // The flag covers a callback that finished before this wait began, as well as a spurious
        // wake-up.
        cv.wait(lock, [&] { return ran; });
        // Without this reset the next round would pass its wait at once and time only the post.
        ran = false;
    }
    state.SetLabel(state.range(0) ? "jvm" : "sim");
    StopStore(store);
}
BENCHMARK(BM_CallbackRoundTrip)->Arg(0)->Arg(1)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// A sign-in dialog waiting for a press.
std::shared_ptr<StoreControl> StartStoreWithDialog(benchmark::State& state) {
    Application::SetMainThread();
    Log::SetQuiet(true);
    StoreSimulatorSettings s;
    s.delayScale = 0;
    // Nothing presses the dialog by itself, so it stays open through the measurement.
    s.login.autoPress = StoreSimulatorSettings::Login::Press::None;
    auto store = StoreControl::Create(state.range(0) ? JavaBackend::Jvm : JavaBackend::Simulator, s);
    if (state.range(0) && store->Backend() != JavaBackend::Jvm) state.SkipWithError("no JVM");
    JavaRuntime::Install(store->Runtime());
    class Login : public JavaProxy {
    public:
        Login() : JavaProxy("com.xiaomi.gamecenter.sdk.OnLoginProcessListener") {}
        JavaValue Invoke(const std::string&, const JavaArgs&) override { return {}; }
    };
    JavaObject sdk =
        JavaClass("com.xiaomi.gamecenter.sdk.MiCommplatform").CallStatic<JavaObject>("getInstance");
    sdk.Call("onUserAgreed", store->Activity());
    sdk.Call("miLogin", store->Activity(), std::make_shared<Login>());
    // Lets the login work settle first; read too early, the overlay might not have its dialog yet.
    store->WaitIdle();
    StoreOverlay overlay;
    store->ReadOverlay(overlay);
    if (!overlay.hasDialog) state.SkipWithError("no dialog");
    return store;
}

// The dialog stays unchanged during the loop, so this is the price of a frame that finds nothing
// new.
void BM_OverlayStamp(benchmark::State& state) {
    auto store = StartStoreWithDialog(state);
    for (auto _ : state) benchmark::DoNotOptimize(store->OverlayStamp());
    state.SetLabel(state.range(0) ? "jvm" : "sim");
    StopStore(store);
}
BENCHMARK(BM_OverlayStamp)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OverlayRead(benchmark::State& state) {
    auto store = StartStoreWithDialog(state);
    // One overlay takes every read, so whatever storage it keeps can be used again.
    StoreOverlay overlay;
    for (auto _ : state) {
        store->ReadOverlay(overlay);
        benchmark::DoNotOptimize(overlay.dialog.id);
    }
    state.SetLabel(state.range(0) ? "jvm" : "sim");
    StopStore(store);
}
BENCHMARK(BM_OverlayRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The JVM back end of the Java bridge through real JNI, against a probe
// class made for it: values both ways, overloads, Java exceptions,
// listeners as java.lang.reflect.Proxy, threads and the UI thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "Android/JavaClass.h"
#include "Android/JavaException.h"
#include "Android/JavaObject.h"
#include "Android/JavaProxy.h"
#include "Android/JavaRunnable.h"
#include "Android/Jni/JniRuntime.h"
#include "Android/OrrinPlayer.h"
#include "Android/StoreControl.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "engine/Android/ArrayCases.h"

namespace orrin::test {
namespace {

// The same class that ArrayCases.h names, so the shared array expectations can run on this back
// end too.
constexpr const char* kProbe = "probe.Probe";
// Java's binary names put '$' between a class and the one nested in it.
constexpr const char* kListener = "probe.Probe$Listener";

// Answers "<text>:<code>", remembering the thread it ran on; "boom" makes it throw.
class ProbeListener : public JavaProxy {
public:
    // The member's signature sets the conversion: a Java int and String come in, and the returned
    // std::string goes back as a String.
    ProbeListener() : JavaProxy(kListener) { Bind("answer", &ProbeListener::answer); }
    std::string answer(int32_t code, std::string text) {
        ++calls;
        onMain = Application::IsMainThread();
        if (text == "boom") throw JavaException("java.lang.IllegalArgumentException: no boom here");
        return text + ":" + std::to_string(code);
    }
    // Atomic because the answer may run on a Java thread while the test's thread reads the fields.
    std::atomic<int> calls{0};
    // Starts as true, so finding it false proves that an answer ran off the main thread.
    std::atomic<bool> onMain{true};
};

// One VM serves the whole suite, while each test opens the runtime, installs it, and closes it
// again at the end. The VM itself keeps running between tests, so Java static state carries over
// from one test to the next.
class JniBridgeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        JniOptions o = JniOptions::Defaults();
        // Added to the default class path, ahead of the start, because the VM is given its class
        // path when it is created.
        o.classPath += std::string(":") + PROBE_JAR;
        // As the game starts it: on a thread of its own that then ends, so
        // every test below runs on a VM whose making thread has left it.
        JniRuntime::StartAhead(o);
        // Uses the same options as the early start and gives the runtime for that VM, or null when
        // it could not be started.
        runtime = JniRuntime::Start(o);
    }
    JniBridgeTest() {
        Application::SetMainThread();
        // A failed start is passed over here and reported in SetUp(), since gtest's ASSERT macros
        // return from the function and cannot be used in a constructor.
        if (runtime) {
            runtime->Open();
            JavaRuntime::Install(runtime);
        }
    }
    ~JniBridgeTest() override {
        // Uninstalled before it is closed, so no new call finds a runtime that is shutting. The
        // guard matters because the destructor also runs after SetUp() has failed.
        JavaRuntime::Install(nullptr);
        if (runtime) runtime->Close();
    }
    // A fatal failure here keeps the test body from running, so the tests may use `runtime`
    // without checking it.
    void SetUp() override { ASSERT_NE(runtime, nullptr) << "the JVM did not start"; }

    // The text for "no exception" matches none of the errors looked for, so a call that wrongly
    // succeeds is noticed.
    static std::string Failure(const std::function<void()>& call) {
        try {
            call();
        } catch (const JavaException& e) {
            return e.what();
        }
        return "(no failure)";
    }

    // Static, so the VM's runtime outlives each single test.
    static inline std::shared_ptr<JniRuntime> runtime;
    // Made anew for each test, before the constructor's body runs, so it also catches what opening
    // the runtime logs.
    LogCapture log;
};

TEST_F(JniBridgeTest, ValuesCrossBothWaysWithTheirJavaTypes) {
    JavaClass probe(kProbe);
    EXPECT_EQ(probe.CallStatic<int32_t>("twice", int32_t{-21}), -42);
    // The sum is 2^53 + 1, the first whole number a double cannot hold, so a long that passed
    // through a double on the way would lose the 1.
    EXPECT_EQ(probe.CallStatic<int64_t>("plus", int64_t{9007199254740992}, int64_t{1}), 9007199254740993);
    EXPECT_FLOAT_EQ(probe.CallStatic<float>("half", 3.0f), 1.5f);
    EXPECT_DOUBLE_EQ(probe.CallStatic<double>("third", 1.0), 1.0 / 3.0);
    EXPECT_TRUE(probe.CallStatic<bool>("not", false));
    // Text outside ASCII and outside the BMP, and an embedded zero, survive.
    const std::string text = std::string("消防员 🚒 ") + '\0' + "end";
    // JNI's own UTF calls use a modified UTF-8, which codes a zero and characters beyond U+FFFF
    // differently from plain UTF-8. Bytes passed straight through would damage this text or cut it
    // at the zero.
    EXPECT_EQ(probe.CallStatic<std::string>("echo", text), text);
    EXPECT_EQ(probe.CallStatic<int32_t>("length", std::string("🚒")), 2) << "one character, two UTF-16 units";
    EXPECT_TRUE(probe.InvokeStatic("nothing", {}).IsNull());
    EXPECT_EQ(probe.GetStatic<std::string>("NAME"), "probe");
    EXPECT_EQ(probe.GetStatic<int64_t>("big"), 9007199254740993);

    // 41 goes in through the constructor, next() raises it in Java, and the field then reads 42:
    // all three work on the same Java object.
    JavaObject p(kProbe, int32_t{41});
    EXPECT_EQ(p.Call<int32_t>("next"), 42);
    EXPECT_EQ(p.Get<int32_t>("counter"), 42);
    p.Set("ratio", 0.5);
    p.Set("flag", true);
    p.Set("label", std::string("终点"));
    EXPECT_DOUBLE_EQ(p.Get<double>("ratio"), 0.5);
    EXPECT_TRUE(p.Get<bool>("flag"));
    EXPECT_EQ(p.Get<std::string>("label"), "终点");
    EXPECT_EQ(p.ClassName(), kProbe);
    EXPECT_TRUE(p.IsInstanceOf("java.lang.Object"));
    EXPECT_FALSE(p.IsInstanceOf("java.lang.String"));
    // An unknown class name is answered with false here, where making a JavaClass of it would
    // throw.
    EXPECT_FALSE(p.IsInstanceOf("no.such.Type"));
}

// The VM was made on a thread that has ended; the game's main thread is
// still Java's "main" (the store's record goes by that name), any other
// thread of the game is not.
TEST_F(JniBridgeTest, TheMainThreadIsJavasMainWhoeverMadeTheVm) {
    // Asks Java for the name of whichever thread runs the lambda, so it can be used on both sides
    // of the check.
    auto nameHere = [] {
        return JavaClass("java.lang.Thread")
            .CallStatic<JavaObject>("currentThread")
            .Call<std::string>("getName");
    };
    EXPECT_EQ(nameHere(), "main");
    std::string other;
    // The join comes before `other` is read, so the two threads do not touch it at the same time.
    std::thread([&] { other = nameHere(); }).join();
    EXPECT_EQ(other, "orrin-native");
}

TEST_F(JniBridgeTest, OverloadsResolveByTheKindsOfTheArguments) {
    JavaClass probe(kProbe);
    JavaObject p(kProbe);
    // The C++ type of the argument, not its value, picks the overload: 1 as int32_t is "int", as
    // int64_t "long", and "1" as text "String".
    EXPECT_EQ(probe.CallStatic<std::string>("kind", int32_t{1}), "int");
    EXPECT_EQ(probe.CallStatic<std::string>("kind", int64_t{1}), "long");
    EXPECT_EQ(probe.CallStatic<std::string>("kind", std::string("1")), "String");
    EXPECT_EQ(probe.CallStatic<std::string>("kind", p), "Probe");
    // The cached overload for an object must not take an object of another class.
    EXPECT_NE(Failure([&] {
                  // Runs after the call with a Probe, when the overload for an object argument has
                  // been resolved once. An activity is an object too, so its class has to be
                  // looked at again.
                  probe.CallStatic<std::string>(
                      "kind",
                      JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField));
              }).find("NoSuchMethodError"),
              std::string::npos);
}

TEST_F(JniBridgeTest, BadCallsFailWithJavasOwnErrorAndLeaveNothingPending) {
    JavaClass probe(kProbe);
    JavaObject p(kProbe);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* error;
    };
    // Errors come from two places. Missing classes, members and mismatched types are found while
    // the call is being set up, and their text names the kinds involved, as in twice(String). The
    // others are thrown by the probe's code as it runs: null is accepted as a String argument and
    // fails when Java asks for its length.
    const Case cases[] = {
        {"missing class", [] { JavaClass("probe.Nope"); }, "java.lang.ClassNotFoundException: probe.Nope"},
        {"missing method", [&] { probe.CallStatic("twice", std::string("2")); },
         "java.lang.NoSuchMethodError: probe.Probe has no static method twice(String)"},
        {"instance method called static", [&] { probe.CallStatic<int32_t>("next"); }, "NoSuchMethodError"},
        {"no such constructor", [] { JavaObject(kProbe, std::string("x")); }, "has no constructor (String)"},
        {"missing field", [&] { (void)p.Get<int32_t>("count"); },
         "java.lang.NoSuchFieldError: probe.Probe has no field count"},
        {"field of another type", [&] { p.Set("counter", int64_t{1}); },
         "java.lang.IllegalArgumentException: Can not set int field probe.Probe.counter to long"},
        {"object into a String field", [&] { p.Set("label", p); }, "ClassCastException"},
        {"result read as the wrong type", [&] { (void)probe.CallStatic<int64_t>("twice", int32_t{1}); },
         "ClassCastException"},
        {"exception with a message", [&] { probe.CallStatic("fail", std::string("tank empty")); },
         "java.lang.IllegalStateException: tank empty"},
        {"exception without a message", [&] { probe.CallStatic<int32_t>("failWithout"); },
         "java.lang.UnsupportedOperationException"},
        {"null where Java dereferences", [&] { probe.CallStatic<int32_t>("length", nullptr); },
         "java.lang.NullPointerException"},
    };
    for (const Case& c : cases) {
        // The call runs a second time to build the message, but just when the expectation has
        // failed, since gtest evaluates the streamed part on failure alone.
        EXPECT_NE(Failure(c.call).find(c.error), std::string::npos) << c.what << ": " << Failure(c.call);
        // A pending exception would make this call fail or crash the VM.
        EXPECT_EQ(probe.CallStatic<int32_t>("twice", int32_t{2}), 4) << "after " << c.what;
    }
}

TEST_F(JniBridgeTest, ListenersAreProxiesThatJavaCallsOnItsOwnThreads) {
    JavaClass probe(kProbe);
    auto listener = std::make_shared<ProbeListener>();
    // The arguments pass from C++ through Java into the listener, and its result comes back the
    // same way, so "火:3" has crossed the border both ways.
    EXPECT_EQ(probe.CallStatic<std::string>("call", listener, int32_t{3}, std::string("火")), "火:3");
    // Java gets the answer on its own thread and hands it back as the result, so the listener is
    // done when its fields are read below.
    EXPECT_EQ(probe.CallStatic<std::string>("callOnNewThread", listener, int32_t{9}), "ProbeThread:9");
    EXPECT_FALSE(listener->onMain.load()) << "the second answer came from Java's thread";
    EXPECT_EQ(listener->calls.load(), 2);
    // The proxy comes back as the game's own object; Java objects as the same handle.
    EXPECT_EQ(probe.InvokeStatic("same", {JavaValue(listener)}).Instance(), listener);
    JavaObject p(kProbe);
    // Equality is by identity: the object must come back as itself, not as a copy.
    EXPECT_EQ(probe.CallStatic<JavaObject>("same", p), p);
    // Object's own methods answer about the C++ object.
    EXPECT_EQ(probe.CallStatic<std::string>("echo", std::string("x")), "x");
}

TEST_F(JniBridgeTest, AListenerThatThrowsFailsInJavaWithItsText) {
    auto listener = std::make_shared<ProbeListener>();
    // Overrides Invoke itself, so the exception is thrown at the point where Java's call enters
    // C++. Other methods go to the base class, which answers toString and the like.
    class Throwing : public JavaProxy {
    public:
        Throwing() : JavaProxy(kListener) {}
        JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
            if (method == "answer") throw JavaException("java.lang.IllegalStateException: hose burst");
            return JavaProxy::Invoke(method, args);
        }
    };
    const std::string seen =
        JavaClass(kProbe).CallStatic<std::string>("callCatching", std::make_shared<Throwing>());
    // Java catches a RuntimeException whose message is the whole C++ text, with the original
    // exception name inside it.
    EXPECT_EQ(seen, "java.lang.RuntimeException: java.lang.IllegalStateException: hose burst");
    // A listener method the game never wrote is Java's NoSuchMethodError text, not a crash.
    class Empty : public JavaProxy {
    public:
        // Names the interface but binds nothing, so "answer" has nothing to run.
        Empty() : JavaProxy(kListener) {}
    };
    EXPECT_NE(JavaClass(kProbe)
                  .CallStatic<std::string>("callCatching", std::make_shared<Empty>())
                  .find("NoSuchMethodError"),
              std::string::npos);
}

TEST_F(JniBridgeTest, ACallbackAfterTheGameLetGoIsDroppedWithALogLine) {
    auto listener = std::make_shared<ProbeListener>();
    JavaClass probe(kProbe);
    // Java returns at once and calls the listener 150 ms later, which leaves time to close the
    // runtime first.
    probe.CallStatic("callLater", listener, int64_t{150});
    runtime->Close();  // as the engine quitting does
    // 600 ms is four times the delay, so the late call has come and been dropped before the
    // runtime opens again.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // Must come before the static field is read below, because calls into Java fail while the
    // runtime is closed.
    runtime->Open();
    EXPECT_EQ(listener->calls.load(), 0);
    EXPECT_TRUE(log.Contains("Java bridge: answer called back after the engine quit; ignored"));
    EXPECT_EQ(probe.GetStatic<std::string>("lateAnswer"), "null") << "Java got the documented null";
    // And the game's own calls fail cleanly while nothing holds the runtime.
    runtime->Close();
    EXPECT_NE(Failure([&] { probe.CallStatic<int32_t>("twice", int32_t{1}); }).find("IllegalStateException"),
              std::string::npos);
    // Balances the Close() above, so the fixture's destructor closes a runtime that is open.
    runtime->Open();
}

// The Java proxy owns the game's listener; once Java lets go of the proxy and
// collects it, the listener is released, and nothing else keeps it.
TEST_F(JniBridgeTest, AListenerIsReleasedWhenJavaCollectsItsProxy) {
    // Watches the listener without keeping it alive.
    std::weak_ptr<ProbeListener> weak;
    {
        // This reference ends with the inner block; from then on the Java proxy alone may hold the
        // listener.
        auto listener = std::make_shared<ProbeListener>();
        weak = listener;
        EXPECT_EQ(JavaClass(kProbe).CallStatic<std::string>("call", listener, int32_t{1}, std::string("a")),
                  "a:1");
    }
    JavaClass system("java.lang.System");
    // System.gc() is a request, and the release follows the collection at some later moment, so
    // the test asks again every 20 ms, for about 2 s at most, and stops as soon as the listener is
    // gone.
    for (int i = 0; i < 100 && !weak.expired(); ++i) {
        system.CallStatic("gc");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(weak.expired()) << "the listener outlived its collected proxy";
}

TEST_F(JniBridgeTest, ArraysCrossBothWaysWithTheirJavaTypes) {
    ExpectArraysCrossBothWays();
    // An array Java made keeps its element class.
    const JavaValue probes =
        JavaClass(kProbe).InvokeStatic("reversed", {JavaValue::Objects({JavaObject(kProbe)}, kProbe)});
    // Null would mean that the value is no object array; the next line dereferences it.
    ASSERT_NE(probes.ObjectArray(), nullptr);
    EXPECT_EQ(probes.ObjectArray()->elementClass, kProbe);
}

TEST_F(JniBridgeTest, WrongArrayKindsFailWithJavasOwnErrorAndLeaveNothingPending) {
    ExpectWrongArrayKindsFailClearly();
    // An element the array cannot hold, found by Java itself.
    JavaObject p(kProbe);
    const JavaObject activity =
        JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField);
    // Naming the element class has the array made as a Probe[], and Java refuses the activity when
    // it is stored. In the shared cases no class is named, and the mismatch shows up as a missing
    // overload instead.
    EXPECT_NE(Failure([&] {
                  p.Set("friends", JavaValue::Objects({activity}, kProbe));
              }).find("java.lang.ArrayStoreException"),
              std::string::npos);
    // JNI forbids ordinary calls while an exception is pending, so a good answer here shows that
    // the last one was cleared.
    EXPECT_EQ(JavaClass(kProbe).CallStatic<int32_t>("twice", int32_t{2}), 4);
}

// A listener that takes arrays and hands one back.
class TallyListener : public JavaProxy {
public:
    TallyListener() : JavaProxy("probe.Probe$Tally") {
        // The members' types map to Java's arrays: std::vector<int32_t> takes an int[], and
        // JavaStringArray a String[] that may hold nulls.
        Bind("tally", &TallyListener::tally);
        Bind("parts", &TallyListener::parts);
    }
    std::string tally(std::vector<int32_t> values, JavaStringArray names) {
        int32_t sum = 0;
        for (int32_t v : values) sum += v;
        std::string out = std::to_string(sum);
        // A null is spelled out, so it cannot pass for an empty string in the joined text.
        for (const auto& n : names) out += "," + n.value_or("<null>");
        return out;
    }
    JavaStringArray parts() { return {"water", std::nullopt, "foam"}; }
};

TEST_F(JniBridgeTest, ListenersTakeAndReturnArrays) {
    auto tally = std::make_shared<TallyListener>();
    // Java passes numbers that add up to 15 and three names, the second of them null.
    EXPECT_EQ(JavaClass(kProbe).CallStatic<std::string>("callTally", tally), "15,ash,<null>,火");
    // The prefix is Java's word for the type it received, so the result arrived as a real String[]
    // with its null in place.
    EXPECT_EQ(JavaClass(kProbe).CallStatic<std::string>("joinParts", tally), "String[]:water|null|foam");
}

// Auto: the JVM in a window, since one runs here; the simulator headless.
TEST_F(JniBridgeTest, AutoChoosesTheJvmInAWindowAndTheSimulatorHeadless) {
    StoreSimulatorSettings settings;
    settings.delayScale = 0;
    // The flag is shared by the whole program. It is set back right after the creation, before any
    // expectation, so the other tests stay headless whatever the outcome.
    Application::SetHeadless(false);
    auto windowed = StoreControl::Create(JavaBackend::Auto, settings);
    Application::SetHeadless(true);
    EXPECT_EQ(windowed->Backend(), JavaBackend::Jvm);
    EXPECT_TRUE(log.Contains(
        "Java bridge: the JVM plays the store's Java side (auto: libjvm and the game's jar found)"));
    EXPECT_TRUE(windowed->Enabled());
    // Stopped and released before the second one is made, so two store controls do not exist at
    // once.
    windowed->Stop();
    windowed.reset();
    auto headless = StoreControl::Create(JavaBackend::Auto, settings);
    EXPECT_EQ(headless->Backend(), JavaBackend::Simulator);
    EXPECT_TRUE(
        log.Contains("Java bridge: the simulator plays the store's Java side (auto: a headless run)"));
    headless->Stop();
    // Falling back to the simulator is a normal choice under auto and must not be logged as an
    // error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(JniBridgeTest, RunnablesRunInOrderOnTheUiThread) {
    JavaObject activity = JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField);
    // Guards `order`, which the UI thread fills while this thread looks at its size.
    std::mutex m;
    std::vector<int> order;
    std::atomic<int> onMain{0};
    // `i` is copied into each runnable, because the loop has moved on by the time it runs; the
    // rest is captured by reference and must outlive all five.
    for (int i = 0; i < 5; ++i)
        activity.Call("runOnUiThread", JavaRunnable::Make([&, i] {
                          if (Application::IsMainThread()) ++onMain;
                          std::lock_guard lock(m);
                          order.push_back(i);
                      }));
    // Waits at least 1 s in total (200 times 5 ms) before giving up, and leaves as soon as all
    // five have run. The lock is dropped before each sleep, or the UI thread could not add its
    // number.
    for (int spin = 0; spin < 200; ++spin) {
        {
            std::lock_guard lock(m);
            if (order.size() == 5) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard lock(m);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(onMain.load(), 0);
}

TEST_F(JniBridgeTest, ThreadsOfTheGameAreAttachedOnTheirFirstCall) {
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Made on the new thread, so its first use of Java happens there and not on a thread
            // the VM already knows.
            JavaClass probe(kProbe);
            // Each thread has its own range of numbers (0 to 199, 1000 to 1199 and so on), so a
            // result that went to the wrong thread would not match. Four threads with 200 good
            // answers each make the 800 expected below.
            for (int i = 0; i < 200; ++i)
                if (probe.CallStatic<int32_t>("twice", int32_t{t * 1000 + i}) == 2 * (t * 1000 + i)) ++ok;
        });
    // All threads must be finished before the count is read and the captured locals go away.
    for (auto& th : threads) th.join();
    EXPECT_EQ(ok.load(), 800);
}

}  // namespace
}  // namespace orrin::test

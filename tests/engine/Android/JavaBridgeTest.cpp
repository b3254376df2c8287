/*
 * Holds the Java bridge to Java's own rules on the store simulator: exact signatures, typed
 * fields, text forms, and errors that carry Java's exception names. Each test starts from a
 * running simulator set up by the fixture and reaches it through JavaClass and JavaObject handles.
 * Bad calls are wrapped in lambdas and passed to Failure(), which turns the exception into text to
 * compare. The last test takes the simulator away while a handle is still held.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Android/JavaException.h"
#include "Android/JavaRunnable.h"
#include "engine/Android/StoreTestSupport.h"

namespace orrin::test {
namespace {

constexpr const char* kLoginListener = "com.xiaomi.gamecenter.sdk.OnLoginProcessListener";
constexpr const char* kExitListener = "com.xiaomi.gamecenter.sdk.OnExitListner";

class JavaBridgeTest : public StoreTest {
protected:
    void SetUp() override { StartAgreed(InstantSettings()); }
};

// Message of the JavaException `f` throws, or "" when it does not throw.
std::string Failure(const std::function<void()>& f) {
    // Other exception types are not caught, so they end the test instead of passing for a Java
    // error.
    try {
        f();
    } catch (const JavaException& e) {
        return e.what();
    }
    return {};
}

TEST_F(JavaBridgeTest, ClassTheJavaSideLacksIsClassNotFound) {
    // Names are matched by case: the class the simulator has is spelled MiCommplatform. The
    // constructor itself does the lookup, so no call is needed to fail.
    EXPECT_EQ(Failure([] { JavaClass("com.xiaomi.gamecenter.sdk.MiCommPlatform"); }),
              "java.lang.ClassNotFoundException: com.xiaomi.gamecenter.sdk.MiCommPlatform");
    EXPECT_NE(Failure([] { JavaObject("com.example.Nothing"); }).find("ClassNotFoundException"), std::string::npos);
}

TEST_F(JavaBridgeTest, CallsMustMatchAJavaSignatureExactly) {
    const JavaObject activity = Activity();
    const JavaObject sdk = Sdk();
    // A listener counts as the interface it was made with. Both are the same C++ type, so that
    // name alone makes one of them fit miLogin.
    auto login = std::make_shared<RecordingListener>(kLoginListener);
    auto exitListener = std::make_shared<RecordingListener>(kExitListener);
    JavaObject config("com.xiaomi.ad.mediation.MMAdConfig");

    struct Case {
        const char* what;
        std::function<void()> call;
        const char* error;
    };
    // Nothing is widened, narrowed or reordered to make a call fit: an int64_t 1080 is refused by
    // an int field although the value would fit. Method and field names are matched by case, so
    // miLogIn and viewwidth are unknown.
    const Case cases[] = {
        {"too few arguments", [&] { sdk.Call("miLogin", activity); }, "NoSuchMethodError"},
        {"arguments swapped", [&] { sdk.Call("miLogin", login, activity); }, "NoSuchMethodError"},
        {"listener of another interface", [&] { sdk.Call("miLogin", activity, exitListener); }, "NoSuchMethodError"},
        {"instance method called as static",
         [&] { JavaClass("com.xiaomi.gamecenter.sdk.MiCommplatform").CallStatic("miLogin", activity, login); },
         "NoSuchMethodError"},
        {"method name typo", [&] { sdk.Call("miLogIn", activity, login); }, "NoSuchMethodError"},
        {"long into an int field", [&] { config.Set("viewWidth", int64_t{1080}); }, "IllegalArgumentException"},
        {"int field read as long", [&] { (void)config.Get<int64_t>("viewWidth"); }, "ClassCastException"},
        {"unknown field", [&] { (void)config.Get<int32_t>("viewwidth"); }, "NoSuchFieldError"},
        {"object returned, int asked", [] {
             (void)JavaClass("com.xiaomi.gamecenter.sdk.MiCommplatform").CallStatic<int32_t>("getInstance");
         }, "ClassCastException"},
        {"call on a null handle", [] { JavaObject().Call("showAd"); }, "NullPointerException"},
    };
    for (const Case& c : cases) EXPECT_NE(Failure(c.call).find(c.error), std::string::npos) << c.what;
    // None of the refused logins may have started one, which would have answered this listener.
    EXPECT_TRUE(login->Calls().empty());
}

TEST_F(JavaBridgeTest, ValuesKeepTheirJavaTypesBothWays) {
    JavaObject config("com.xiaomi.ad.mediation.MMAdConfig");
    // An int literal becomes a Java int and a string literal a java.lang.String, with no cast at
    // the call.
    config.Set("viewWidth", 1080);
    config.Set("rewardName", "coins");
    EXPECT_EQ(config.Get<int32_t>("viewWidth"), 1080);
    EXPECT_EQ(config.Get<int32_t>("viewHeight"), 0) << "an unset int field reads 0, as in Java";
    EXPECT_EQ(config.Get<std::string>("rewardName"), "coins");

    // A builder hands itself back for chaining.
    JavaObject builder("com.xiaomi.ad.mediation.mimonew.MIMOAdSdkConfig$Builder");
    // Equal handles mean the same Java object, so this rules out a builder that returns a copy of
    // itself.
    EXPECT_EQ(builder.Call<JavaObject>("setDebug", true), builder);
    EXPECT_TRUE(builder.Call<JavaObject>("build").Get<bool>("debug"));

    EXPECT_EQ(Sdk(), Sdk()) << "getInstance gives the one SDK object";
}

TEST_F(JavaBridgeTest, TextFormsReadAsJavaPrintsThem) {
    EXPECT_EQ(JavaClass(OrrinPlayer::ClassName).ToString(), "class com.orrin.player.OrrinPlayer");
    // The digits after '@' differ from object to object, so just the start is compared: rfind with
    // position 0 finds a match at the beginning or not at all.
    EXPECT_EQ(Activity().ToString().rfind("com.orrin.player.OrrinActivity@", 0), 0u) << Activity().ToString();
    EXPECT_EQ(JavaObject("com.xiaomi.ad.mediation.MMAdError", 40001, "No ad loaded").ToString(),
              "MMAdError{errorCode=40001, errorMessage='No ad loaded'}");
    EXPECT_EQ(JavaObject().ToString(), "") << "absent objects print as empty text";
}

// A listener written the way game code binds its methods.
class ExitCallback : public JavaProxy {
public:
    // Bind ties the Java name to the member, and the member's parameter types decide which
    // arguments are accepted.
    ExitCallback() : JavaProxy(kExitListener) { Bind("onExit", &ExitCallback::onExit); }
    void onExit(int32_t code) { lastCode = code; }
    int32_t lastCode = 0;
};

TEST_F(JavaBridgeTest, ProxyRunsItsBoundMethodsByNameAndRefusesOthers) {
    auto proxy = std::make_shared<ExitCallback>();
    EXPECT_TRUE(proxy->IsInstanceOf(kExitListener));
    EXPECT_FALSE(proxy->IsInstanceOf(kLoginListener));

    // Invoke is what a callback from Java ends in; calling it directly tests the dispatch without
    // a store event.
    proxy->Invoke("onExit", {JavaValue(10001)});
    EXPECT_EQ(proxy->lastCode, 10001);
    // The text "10001" is not parsed into an int. A wrong type is a ClassCastException, while a
    // wrong number of arguments or an unbound name, below, is a NoSuchMethodError.
    EXPECT_NE(Failure([&] { proxy->Invoke("onExit", {JavaValue("10001")}); }).find("ClassCastException"),
              std::string::npos);
    EXPECT_NE(Failure([&] { proxy->Invoke("onExit", {}); }).find("NoSuchMethodError"), std::string::npos);
    EXPECT_NE(Failure([&] { proxy->Invoke("onCancel", {JavaValue(1)}); }).find("NoSuchMethodError"),
              std::string::npos);
    // Still the value from the one good call: the refused ones did not reach onExit.
    EXPECT_EQ(proxy->lastCode, 10001);
    // toString was not bound by ExitCallback; the base class answers it.
    EXPECT_EQ(proxy->Invoke("toString", {}).AsString(), proxy->ToString());
}

TEST_F(JavaBridgeTest, HandlesOutlivingTheirJavaSideFailInsteadOfCrashing) {
    JavaObject activity = Activity();
    // Uninstalled, then stopped, then released, so the handle above is left with no simulator
    // behind it. Calling through it must give an error, not touch freed memory.
    JavaRuntime::Install(nullptr);
    sim->Stop();
    sim.reset();
    const std::string error = Failure([&] { activity.Call("runOnUiThread", JavaRunnable::Make([] {})); });
    EXPECT_NE(error.find("IllegalStateException"), std::string::npos) << error;
    // With no runtime installed, even looking up a class fails, before any method is named.
    EXPECT_NE(Failure([] { (void)JavaClass(OrrinPlayer::ClassName); }).find("no Java runtime"), std::string::npos);
}

}  // namespace
}  // namespace orrin::test

/*
 * Checks how the store's settings and the simulator's settings are read, both from the files the
 * game ships and from deliberately broken ones. The parsing tests hand text straight to Parse and
 * compare the exact error. The loading tests point the data path at a temporary folder through
 * SettingsFolder and look for the logged line, so the folder has to be in place before the
 * settings are loaded. StoreSettings keeps its outcome between calls, which is why the tests that
 * use Get call ResetForTests on both sides. The simulator faults also run the SDK calls
 * afterwards, to show that a refused file leaves the store silent.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Android/Simulator/StoreSimulatorSettings.h"
#include "Android/StoreSettings.h"
#include "Scene/Resources.h"
#include "engine/Android/StoreTestSupport.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A data folder holding only the settings a test writes.
class SettingsFolder {
public:
    // The old data path is copied while the members are being initialised, before the body
    // replaces it, so the destructor has the right value to put back.
    SettingsFolder() : previous_(Application::DataPath()) {
        fs::create_directories(fs::path(dir_.Path()) / "settings");
        Application::SetDataPath(dir_.Path());
    }
    // Runs before dir_ is destroyed, so the application stops pointing at the temporary folder
    // while that folder object still exists.
    ~SettingsFolder() { Application::SetDataPath(previous_); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(fs::path(dir_.Path()) / "settings" / name) << text;
    }

private:
    TempDir dir_;
    std::string previous_;
};

// Guards the shipped asset itself: the path comes from a resource lookup, not from a
// SettingsFolder. The shapes are 19 decimal digits, 13 decimal digits and 32 hexadecimal digits,
// the same ones the fault table below expects in its messages.
TEST(StoreSettings, ShippedFileHasEveryIdentifierInItsShape) {
    std::string error;
    auto path = Resources::Find(StoreSettings::ResourcePath, {".json"});
    ASSERT_TRUE(path) << "assets/settings/Store.json is missing";
    auto settings = StoreSettings::Parse(*Resources::ReadText(*path), error);
    ASSERT_TRUE(settings) << error;
    EXPECT_TRUE(StoreSettings::IsDecimal(settings->appId, 19));
    EXPECT_TRUE(StoreSettings::IsDecimal(settings->appKey, 13));
    EXPECT_TRUE(StoreSettings::IsHex(settings->adUnitTagId, 32));
}

// One change to an otherwise valid settings object, with the complete error text that Parse must
// give for it.
struct FaultCase {
    const char* name;
    const char* key;
    Json value;  // null: remove the key
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name when a test fails,
// instead of its own rendering of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class StoreSettingsFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(StoreSettingsFault, IsRefusedNamingTheKey) {
    Json j = {{"appId", "2882303761520123456"},
              {"appKey", "5712012345678"},
              {"packageId", "com.kestrel.firefighter"},
              {"adUnitTagId", "3f1c2b9e8d7a4c6b5e0f1a2b3c4d5e6f"},
              {"privacyPolicyUrl", "https://example.com/privacy.html"}};
    std::string error;
    // The untouched object must parse first. Without this check a mistake in the base text could
    // cause the refusal below, and the case would prove nothing about its own key.
    ASSERT_TRUE(StoreSettings::Parse(j.dump(), error)) << error;
    const FaultCase& c = GetParam();
    // A null value erases the key, so a case cannot test a literal JSON null. Any other value
    // replaces the key or, as with appSecret, adds a new one.
    if (c.value.is_null())
        j.erase(c.key);
    else
        j[c.key] = c.value;
    EXPECT_FALSE(StoreSettings::Parse(j.dump(), error));
    EXPECT_EQ(error, c.error);
}

// Several values are wrong in just one respect. The short appId has 18 digits, not 19;
// "57120123456AB" has the right 13 characters but two are letters; the tag id has 32 characters
// and ends in g. The numeric appId has the right digits but the wrong JSON type. The case names
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreSettingsFault,
    ::testing::Values(
        FaultCase{"MissingAppId", "appId", nullptr, "/appId: missing"},
        FaultCase{"ShortAppId", "appId", "288230376152012345", "/appId: expected 19 decimal digits"},
        FaultCase{"AppIdAsNumber", "appId", 2882303761520123456u, "/appId: expected a string"},
        FaultCase{"AppKeyWithLetters", "appKey", "57120123456AB", "/appKey: expected 13 decimal digits"},
        FaultCase{"MissingAppKey", "appKey", nullptr, "/appKey: missing"},
        FaultCase{"PackageWithoutDots", "packageId", "firefighter",
                  "/packageId: expected a package name such as com.example.game"},
        FaultCase{"TagIdNotHex", "adUnitTagId", "3f1c2b9e8d7a4c6b5e0f1a2b3c4d5e6g",
                  "/adUnitTagId: expected 32 hexadecimal digits"},
        FaultCase{"PolicyAsFile", "privacyPolicyUrl", "file:///etc/passwd",
                  "/privacyPolicyUrl: expected an http or https address"},
        FaultCase{"UnknownKey", "appSecret", "s3cr3t", "/appSecret: unknown setting"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreSettings, BrokenTextIsRefused) {
    std::string error;
    EXPECT_FALSE(StoreSettings::Parse("{\"appId\": ", error));
    EXPECT_EQ(error, "not valid JSON");
    // An empty array is valid JSON, so it gets past the syntax check and fails on the type of the
    // root, which the message writes as "/".
    EXPECT_FALSE(StoreSettings::Parse("[]", error));
    EXPECT_EQ(error, "/: expected an object");
}

TEST(StoreSettings, MissingFileIsOneClearErrorAndNoSettings) {
    LogCapture log;
    SettingsFolder folder;
    // Forgets whatever an earlier test loaded, so that the next Get really looks in the empty
    // folder.
    StoreSettings::ResetForTests();
    EXPECT_EQ(StoreSettings::Get(), nullptr);
    // The second call must give the same null without logging again: the count of 1 below shows
    // that a failed load is remembered and not repeated.
    EXPECT_EQ(StoreSettings::Get(), nullptr);
    EXPECT_EQ(log.Count("Store settings: settings/Store.json not found; the game runs without the store"), 1);
    StoreSettings::ResetForTests();
}

TEST(StoreSettings, BrokenFileIsLoggedWithItsFault) {
    LogCapture log;
    SettingsFolder folder;
    // Only appId is at fault, with 1 digit in place of 19. The logged line joins the file name,
    // the error from the parser and the consequence for the game.
    folder.Write("Store.json", R"({"appId": "1", "appKey": "5712012345678", "packageId": "com.kestrel.firefighter",
                                   "adUnitTagId": "3f1c2b9e8d7a4c6b5e0f1a2b3c4d5e6f",
                                   "privacyPolicyUrl": "https://example.com/privacy.html"})");
    StoreSettings::ResetForTests();
    EXPECT_EQ(StoreSettings::Get(), nullptr);
    EXPECT_TRUE(log.Contains(
        "Store settings: settings/Store.json: /appId: expected 19 decimal digits; the game runs without the store"));
    StoreSettings::ResetForTests();
}

TEST(StoreSimulatorSettings, ShippedFileParses) {
    std::string error;
    auto path = Resources::Find(StoreSimulatorSettings::ResourcePath, {".json"});
    ASSERT_TRUE(path);
    auto settings = StoreSimulatorSettings::Parse(*Resources::ReadText(*path), error);
    ASSERT_TRUE(settings) << error;
    // Pins values that the shipped file itself must hold, so editing either of them there means
    // changing this test too.
    EXPECT_EQ(settings->exit.exitCode, 10001);
    EXPECT_EQ(settings->javaBackend, "auto") << "the game picks its back end by what the machine has";
}

struct SimFault {
    const char* name;
    const char* text;  // nullptr: no file at all
    const char* log;
};

void PrintTo(const SimFault& c, std::ostream* os) { *os << c.name; }

// StoreTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class StoreSimulatorSettingsFault : public StoreTest, public ::testing::WithParamInterface<SimFault> {};

TEST_P(StoreSimulatorSettingsFault, RunsTheStoreOffWithAClearError) {
    SettingsFolder folder;
    if (GetParam().text) folder.Write("StoreSimulator.json", GetParam().text);
    // Reads the settings file during creation, so the folder must already be set up and written
    // to. The runtime is installed next because Activity and Sdk below reach their Java classes
    // through it.
    sim = StoreControl::CreateFromFile(StoreControl::DefaultBackend());
    JavaRuntime::Install(sim->Runtime());
    EXPECT_FALSE(sim->Enabled());
    EXPECT_TRUE(log.Contains(GetParam().log)) << GetParam().log;

    // Off means inert, not broken: the SDK is there, ignores the game and never answers.
    const JavaObject activity = Activity();
    Sdk().Call("onUserAgreed", activity);
    auto listener = Listen("com.xiaomi.gamecenter.sdk.OnLoginProcessListener");
    Sdk().Call("miLogin", activity, listener);
    // Waits up to 5 seconds for the simulator to go idle. Checking the listener straight after
    // miLogin could pass merely because an answer was still on its way.
    Settle();
    EXPECT_TRUE(listener->Calls().empty());
    EXPECT_FALSE(sim->UserAgreed());
    EXPECT_TRUE(log.Contains("StoreSimulator: ignored MiCommplatform.miLogin: the store is off (see the settings error above)"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoreSimulatorSettingsFault,
    ::testing::Values(
        SimFault{"Missing", nullptr, "StoreSimulator: settings/StoreSimulator.json not found; the store runs off"},
        SimFault{"NotJson", "{\"login\": {", "StoreSimulator: settings/StoreSimulator.json: not valid JSON; the store runs off"},
        SimFault{"UnknownKey", R"({"login": {"cod": 0}})",
                 "StoreSimulator: settings/StoreSimulator.json: /login/cod: unknown setting; the store runs off"},
        SimFault{"WrongType", R"({"delayScale": "fast"})",
                 "StoreSimulator: settings/StoreSimulator.json: /delayScale: expected a number; the store runs off"},
        SimFault{"UnknownChoice", R"({"rewardVideo": {"load": "maybe"}})",
                 "StoreSimulator: settings/StoreSimulator.json: /rewardVideo/load: expected one of fill, empty, "
                 "error, never; the store runs off"},
        SimFault{"UnknownJavaBackend", R"({"javaBackend": "phone"})",
                 "StoreSimulator: settings/StoreSimulator.json: /javaBackend: expected \"auto\", \"sim\" or "
                 "\"jvm\"; the store runs off"},
        SimFault{"NegativeDelay", R"({"exit": {"delay": -1}})",
                 "StoreSimulator: settings/StoreSimulator.json: /exit/delay: expected a delay of 0 to 86400 seconds; "
                 "the store runs off"},
        // Would overflow the clock once scaled into nanoseconds.
        SimFault{"DelayBeyondAnyClock", R"({"rewardVideo": {"videoSeconds": 1e300}})",
                 "StoreSimulator: settings/StoreSimulator.json: /rewardVideo/videoSeconds: expected a delay of 0 to "
                 "86400 seconds; the store runs off"},
        SimFault{"ScaleBeyondAnyClock", R"({"delayScale": 1e12})",
                 "StoreSimulator: settings/StoreSimulator.json: /delayScale: expected a scale of 0 to 1000; the store "
                 "runs off"},
        // The largest unsigned 64-bit number is not -1.
        SimFault{"CodeAsLargestUnsigned", R"({"login": {"code": 18446744073709551615}})",
                 "StoreSimulator: settings/StoreSimulator.json: /login/code: expected a 32-bit integer; the store "
                 "runs off"},
        SimFault{"CodeTooLarge", R"({"login": {"code": 4294967296}})",
                 "StoreSimulator: settings/StoreSimulator.json: /login/code: expected a 32-bit integer; the store "
                 "runs off"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrin::test

#include "Android/StoreControl.h"

#include <atomic>
#include <cstdlib>

#include <fmt/format.h>

#include "Android/Simulator/StoreSimulator.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Scene/Resources.h"
#ifdef ORRIN_HAS_JNI
#include "Android/Jni/JniRuntime.h"
#include "Android/Jni/JniStore.h"
#endif

namespace orrin {

// Defined by the test programs that open a window (tests/engine/Render/
// JavaSideDefault.cpp): they play the store on the simulator unless ORRIN_JAVA
// asks for the JVM. The game itself has no definition.
extern "C" __attribute__((weak)) int orrin_tests_pin_java_simulator();

namespace {
std::optional<JavaBackend> FromEnvironment() {
    // Test programs run once per back end; the environment says which.
    if (const char* env = std::getenv("ORRIN_JAVA")) return ParseJavaBackend(env);
    if (orrin_tests_pin_java_simulator && orrin_tests_pin_java_simulator()) return JavaBackend::Simulator;
    return std::nullopt;
}
std::atomic<bool>& ChosenSlot() {
    static std::atomic<bool> chosen = FromEnvironment().has_value();
    return chosen;
}
std::atomic<JavaBackend>& DefaultSlot() {
    static std::atomic<JavaBackend> slot = FromEnvironment().value_or(JavaBackend::Simulator);
    return slot;
}
std::optional<StoreSimulatorSettings> ReadSettingsFile() {
    std::optional<StoreSimulatorSettings> settings;
    const std::string file = std::string(StoreSimulatorSettings::ResourcePath) + ".json";
    if (auto path = Resources::Find(StoreSimulatorSettings::ResourcePath, {".json"})) {
        std::string error = "cannot be read";
        if (auto text = Resources::ReadText(*path)) settings = StoreSimulatorSettings::Parse(*text, error);
        if (!settings) Log::Error("StoreSimulator: " + file + ": " + error + "; the store runs off");
    } else {
        Log::Error("StoreSimulator: " + file + " not found; the store runs off");
    }
    return settings;
}
// The back end the settings file names, without a log line: the store's
// own read of the file says what is wrong with it.
std::optional<JavaBackend> BackendFromFileQuietly() {
    auto path = Resources::Find(StoreSimulatorSettings::ResourcePath, {".json"});
    if (!path) return std::nullopt;
    auto text = Resources::ReadText(*path);
    if (!text) return std::nullopt;
    std::string error;
    auto settings = StoreSimulatorSettings::Parse(*text, error);
    if (!settings) return std::nullopt;
    return ParseJavaBackend(settings->javaBackend);
}
}  // namespace

std::optional<JavaBackend> ParseJavaBackend(std::string_view text) {
    if (text == "sim") return JavaBackend::Simulator;
    if (text == "jvm") return JavaBackend::Jvm;
    if (text == "auto") return JavaBackend::Auto;
    return std::nullopt;
}

const char* JavaBackendName(JavaBackend backend) {
    switch (backend) {
        case JavaBackend::Jvm:
            return "jvm";
        case JavaBackend::Auto:
            return "auto";
        case JavaBackend::Simulator:
            break;
    }
    return "sim";
}

bool JvmCanStart(std::string& why) {
#ifdef ORRIN_HAS_JNI
    return JniRuntime::CanStart(JniOptions::Defaults(), why);
#else
    why = "this build has no JVM back end";
    return false;
#endif
}

JavaBackend StoreControl::DefaultBackend() {
    return DefaultSlot().load();
}

void StoreControl::SetDefaultBackend(JavaBackend backend) {
    DefaultSlot().store(backend);
    ChosenSlot().store(true);
}

bool StoreControl::BackendChosen() {
    return ChosenSlot().load();
}

std::shared_ptr<StoreControl> StoreControl::Create(JavaBackend backend,
                                                   std::optional<StoreSimulatorSettings> settings) {
    if (backend == JavaBackend::Simulator) return StoreSimulator::Create(std::move(settings));
    const bool asked = backend == JavaBackend::Jvm;
    std::string why;
    if (!asked && Application::IsHeadless()) {
        why = "a headless run";
    } else if (JvmCanStart(why)) {
#ifdef ORRIN_HAS_JNI
        if (auto store = JniStore::Create(settings)) {
            if (!asked)
                Log::Info(
                    "Java bridge: the JVM plays the store's Java side (auto: libjvm and the game's jar "
                    "found)");
            return store;
        }
#endif
        why = "the JVM did not start (see above)";
    }
    if (asked)
        Log::Error(fmt::format(
            "Java bridge: the JVM was asked for, but {}; the simulator plays the store's Java side", why));
    else
        Log::Info(fmt::format("Java bridge: the simulator plays the store's Java side (auto: {})", why));
    return StoreSimulator::Create(std::move(settings));
}

void StoreControl::StartBackendAhead() {
    JavaBackend backend = DefaultBackend();
    if (!BackendChosen()) backend = BackendFromFileQuietly().value_or(backend);
    if (backend == JavaBackend::Simulator) return;
    if (backend == JavaBackend::Auto && Application::IsHeadless()) return;
#ifdef ORRIN_HAS_JNI
    // What cannot start is left to Create, which says why.
    std::string why;
    if (JvmCanStart(why)) JniRuntime::StartAhead();
#endif
}

std::shared_ptr<StoreControl> StoreControl::CreateFromFile(JavaBackend backend) {
    return Create(backend, ReadSettingsFile());
}

std::shared_ptr<StoreControl> StoreControl::CreateFromFile() {
    auto settings = ReadSettingsFile();
    JavaBackend backend = DefaultBackend();
    if (!BackendChosen() && settings) backend = ParseJavaBackend(settings->javaBackend).value_or(backend);
    return Create(backend, std::move(settings));
}

}  // namespace orrin

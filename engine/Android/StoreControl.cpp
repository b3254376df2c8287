#include "Android/StoreControl.h"

#include <atomic>
#include <cstdlib>

#include "Android/Simulator/StoreSimulator.h"
#include "Core/Log.h"
#include "Scene/Resources.h"
#ifdef ORRIN_HAS_JNI
#include "Android/Jni/JniStore.h"
#endif

namespace orrin {

namespace {
std::optional<JavaBackend> FromEnvironment() {
    // Test programs run once per back end; the environment says which.
    if (const char* env = std::getenv("ORRIN_JAVA")) return ParseJavaBackend(env);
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
}  // namespace

std::optional<JavaBackend> ParseJavaBackend(std::string_view text) {
    if (text == "sim") return JavaBackend::Simulator;
    if (text == "jvm") return JavaBackend::Jvm;
    return std::nullopt;
}

const char* JavaBackendName(JavaBackend backend) {
    return backend == JavaBackend::Jvm ? "jvm" : "sim";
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
    if (backend == JavaBackend::Jvm) {
#ifdef ORRIN_HAS_JNI
        if (auto store = JniStore::Create(std::move(settings))) return store;
#else
        Log::Error("Java bridge: this build has no JVM back end; the store is off");
#endif
        // The reason is logged above; the game runs on without the store.
        return StoreSimulator::Create(std::nullopt);
    }
    return StoreSimulator::Create(std::move(settings));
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

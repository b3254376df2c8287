#pragma once
#include <jni.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Android/StoreControl.h"

namespace orrin {

class JavaClassDef;
class JniRuntime;

// The store run by its stand-in classes in the JVM (com.orrin.store.Store
// and the SDK classes around it). Its state lives on the Java side; this
// reads it through the bridge. One JVM serves the whole process, so
// creating a JniStore restarts the Java store with new settings.
class JniStore : public StoreControl {
public:
    // Null when the JVM cannot start (logged by the runtime).
    static std::shared_ptr<JniStore> Create(std::optional<StoreSimulatorSettings> settings);
    ~JniStore() override;

    // The settings as the Java store reads them: "key=value" lines.
    static std::string SettingsLines(const StoreSimulatorSettings& s);

    JavaBackend Backend() const override { return JavaBackend::Jvm; }
    std::shared_ptr<JavaRuntime> Runtime() override;
    bool Enabled() const override { return enabled_; }
    const StoreSimulatorSettings& Settings() const override { return settings_; }
    bool UserAgreed() const override;
    // A snapshot of the Java store's record, taken on each call.
    StoreRecord& Record() override;
    bool WaitIdle(double timeoutSeconds = 5.0) override;
    void Stop() override;
    void ReadOverlay(StoreOverlay& out) const override;
    // One JNI call returning a long, made straight through JNI: no text
    // and no allocation on the game's side.
    uint64_t OverlayStamp() const override;
    std::vector<StoreDialog> Dialogs() const override;
    bool Press(std::string_view buttonId) override;
    bool Press(uint64_t dialogId, std::string_view buttonId) override;
    JavaObject Activity() const override;

private:
    JniStore(std::shared_ptr<JniRuntime> runtime, std::shared_ptr<JavaClassDef> store,
             std::optional<StoreSimulatorSettings> settings);

    std::shared_ptr<JniRuntime> runtime_;
    std::shared_ptr<JavaClassDef> store_;
    jclass storeRef_ = nullptr;
    jmethodID overlayStamp_ = nullptr;
    StoreSimulatorSettings settings_;
    bool enabled_;
    static void OnField(void* self, bool write, const std::string& className, const std::string& field,
                        const JavaValue& value);

    bool stopped_ = false;
    // The record is the Java store's, read whole; a Clear on the snapshot
    // hides what was read up to then.
    size_t skip_ = 0;
    size_t lastSize_ = 0;
    std::mutex recordMutex_;
    StoreRecord record_;
};

}  // namespace orrin

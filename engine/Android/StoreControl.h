#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Android/JavaObject.h"
#include "Android/Simulator/StoreOverlay.h"
#include "Android/Simulator/StoreRecord.h"
#include "Android/Simulator/StoreSimulatorSettings.h"

namespace orrin {

class JavaRuntime;

// Which Java side the bridge talks to: the in-process simulator, or a JVM
// running the store's stand-in classes through JNI.
enum class JavaBackend { Simulator, Jvm };

// "sim" or "jvm"; nothing for any other text.
std::optional<JavaBackend> ParseJavaBackend(std::string_view text);
const char* JavaBackendName(JavaBackend backend);

// The store as the game and its tests see it, whichever back end runs it:
// its outcomes come from the settings, it records every call and callback,
// and it shows its dialogs as plain data that the overlay draws and that
// tests press.
class StoreControl {
public:
    virtual ~StoreControl() = default;

    // The back end new bridges use: the simulator unless the setting, the
    // command line or (for tests) ORRIN_JAVA chose the JVM.
    static JavaBackend DefaultBackend();
    static void SetDefaultBackend(JavaBackend backend);
    // Whether the command line or ORRIN_JAVA chose; otherwise the settings file does.
    static bool BackendChosen();

    // A store on that back end; without settings the store is off. A JVM
    // that cannot start is logged and gives the simulator with the store
    // off, so the game runs on.
    static std::shared_ptr<StoreControl> Create(JavaBackend backend,
                                                std::optional<StoreSimulatorSettings> settings);
    // The settings from assets/settings/StoreSimulator.json, on the back end
    // chosen there unless one was chosen already (BackendChosen).
    static std::shared_ptr<StoreControl> CreateFromFile();
    static std::shared_ptr<StoreControl> CreateFromFile(JavaBackend backend);

    virtual JavaBackend Backend() const = 0;
    // The Java side to install behind the bridge.
    virtual std::shared_ptr<JavaRuntime> Runtime() = 0;

    virtual bool Enabled() const = 0;
    virtual const StoreSimulatorSettings& Settings() const = 0;
    virtual bool UserAgreed() const = 0;
    virtual StoreRecord& Record() = 0;
    virtual bool WaitIdle(double timeoutSeconds = 5.0) = 0;
    virtual void Stop() = 0;
    virtual void ReadOverlay(StoreOverlay& out) const = 0;
    virtual std::vector<StoreDialog> Dialogs() const = 0;
    virtual bool Press(std::string_view buttonId) = 0;
    virtual bool Press(uint64_t dialogId, std::string_view buttonId) = 0;
    virtual JavaObject Activity() const = 0;
};

}  // namespace orrin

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
// running the store's stand-in classes through JNI. Auto is a request, not
// a back end: in a window, the JVM where one can be started (libjvm found
// and the game's jar present), otherwise the simulator; headless runs
// (tests, the bot's runs) always get the simulator, since nobody sees the
// store there and a JVM costs start time and memory.
enum class JavaBackend { Simulator, Jvm, Auto };

// "sim", "jvm" or "auto"; nothing for any other text.
std::optional<JavaBackend> ParseJavaBackend(std::string_view text);
const char* JavaBackendName(JavaBackend backend);

// Whether a JVM can be started in this process, without starting one;
// otherwise false with the reason ("no libjvm.so at ...").
bool JvmCanStart(std::string& why);

// The store as the game and its tests see it, whichever back end runs it:
// its outcomes come from the settings, it records every call and callback,
// and it shows its dialogs as plain data that the overlay draws and that
// tests press.
class StoreControl {
public:
    virtual ~StoreControl() = default;

    // The back end new bridges use when nothing else chose: the command
    // line's (SetDefaultBackend) or, for test programs, ORRIN_JAVA's;
    // otherwise the simulator.
    static JavaBackend DefaultBackend();
    static void SetDefaultBackend(JavaBackend backend);
    // Whether the command line or ORRIN_JAVA chose; otherwise the settings file does.
    static bool BackendChosen();

    // A store on that back end; without settings the store is off. Auto
    // logs which back end it chose and why. A JVM asked for that cannot
    // start is an error line, and the simulator plays the store instead,
    // so the game runs on.
    static std::shared_ptr<StoreControl> Create(JavaBackend backend,
                                                std::optional<StoreSimulatorSettings> settings);
    // The settings from assets/settings/StoreSimulator.json, on the back end
    // chosen there unless one was chosen already (BackendChosen).
    static std::shared_ptr<StoreControl> CreateFromFile();
    // When the store CreateFromFile would make now runs on the JVM, begins
    // starting the JVM on a thread of its own and returns at once, so that
    // the store's first use later finds it up instead of stopping a frame
    // for it. Nothing else changes: the store is made as before, and a JVM
    // that does not start gives its error line and the simulator then.
    static void StartBackendAhead();
    static std::shared_ptr<StoreControl> CreateFromFile(JavaBackend backend);

    // Simulator or Jvm, never Auto.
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
    // Changes whenever ReadOverlay would give something drawn differently
    // (StoreOverlayStamp): cheap, no text crosses, so a frame can read it
    // and fetch the overlay only when it moved.
    virtual uint64_t OverlayStamp() const = 0;
    virtual std::vector<StoreDialog> Dialogs() const = 0;
    virtual bool Press(std::string_view buttonId) = 0;
    virtual bool Press(uint64_t dialogId, std::string_view buttonId) = 0;
    virtual JavaObject Activity() const = 0;
};

}  // namespace orrin

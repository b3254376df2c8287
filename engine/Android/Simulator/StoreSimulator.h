#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Android/JavaObject.h"
#include "Android/JavaRuntime.h"
#include "Android/StoreControl.h"
#include "Android/Simulator/SimClass.h"
#include "Android/Simulator/SimThread.h"
#include "Android/Simulator/StoreOverlay.h"
#include "Android/Simulator/StoreRecord.h"
#include "Android/Simulator/StoreSimulatorSettings.h"

namespace orrin {

class AdMediationSim;
class AndroidServicesSim;
class GameCenterSim;
class PushSim;

// The desktop's Java side: stand-ins for the store's SDKs (game centre,
// ad mediation with rewarded video, push) and for the Android services the
// game uses (the host activity and its UI thread, toasts, the utility
// plugin). Like the real SDKs they answer on their own threads, after
// delays, with outcomes chosen by the settings; they turn down every SDK
// call before the player agreed to the privacy policy; they show their
// dialogs and videos as plain data (ReadOverlay) that a renderer draws and
// that tests press (Press); and they record everything (Record).
class StoreSimulator : public JavaRuntime, public StoreControl, public std::enable_shared_from_this<StoreSimulator> {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Thread names, as the record shows them.
    static constexpr const char* GameCenterThreadName = "MiGameCenter";
    static constexpr const char* AdThreadName = "MiMoAds";
    static constexpr const char* UiThreadName = "AndroidUI";

    // Without settings the store is off: its SDK calls are ignored with a
    // log line and never answer; the Android services still work.
    static std::shared_ptr<StoreSimulator> Create(std::optional<StoreSimulatorSettings> settings);
    // Reads assets/settings/StoreSimulator.json; a missing or broken file is
    // logged as an error and the store runs off.
    static std::shared_ptr<StoreSimulator> CreateFromFile();
    ~StoreSimulator() override;

    std::shared_ptr<JavaClassDef> FindClass(const std::string& name) override;

    JavaBackend Backend() const override { return JavaBackend::Simulator; }
    std::shared_ptr<JavaRuntime> Runtime() override { return shared_from_this(); }

    bool Enabled() const override { return enabled_; }
    const StoreSimulatorSettings& Settings() const override { return settings_; }
    bool UserAgreed() const override { return agreed_.load(); }
    StoreRecord& Record() override { return record_; }
    const StoreRecord& Record() const { return record_; }
    // Waits until no answer is pending on any simulator thread; a dialog
    // waiting for a press is not pending. False on timeout.
    bool WaitIdle(double timeoutSeconds = 5.0) override;
    // Joins the threads; pending answers are dropped. Main thread.
    void Stop() override;

    // What the store shows now. Reuses `out`'s storage, so a renderer can
    // call it every frame without allocating.
    void ReadOverlay(StoreOverlay& out) const override;
    uint64_t OverlayStamp() const override;
    // Every open dialog, bottom first.
    std::vector<StoreDialog> Dialogs() const override;
    // Presses a button of the top dialog, or of the dialog `dialogId`; false
    // when there is no such dialog or the button cannot be pressed now.
    // Any thread; the store answers on its own thread.
    bool Press(std::string_view buttonId) override;
    bool Press(uint64_t dialogId, std::string_view buttonId) override;

    // The host activity (OrrinPlayer.currentActivity).
    JavaObject Activity() const override;

    // For the stand-ins.
    SimThread& GameCenterThread() { return *gameCenter_; }
    SimThread& AdThread() { return *ads_; }
    SimThread& UiThread() { return *ui_; }
    double Delay(double seconds) const { return seconds * settings_.delayScale; }
    std::shared_ptr<SimClass> DefineClass(std::string name, std::vector<std::string> supertypes, bool sdk);
    std::shared_ptr<SimClass> ClassNamed(const std::string& name) const;
    void RecordEvent(StoreEventKind kind, std::string name, std::string args, bool sdk);
    // Turns down a gated call with a log line and a record entry.
    bool Allows(SimGate gate, const std::string& call);
    void SetUserAgreed();
    // Calls a listener's method as the SDK does, on the caller's (simulator)
    // thread; twice when the settings duplicate that callback. A listener
    // that throws is logged.
    void Deliver(const JavaValue& listener, std::string_view interfaceName, const std::string& method,
                 const JavaArgs& args);

    // Dialogs. Each button may become pressable only at a given time; a
    // press removes the dialog and hands the button id to `onPress` on the
    // pressing thread.
    struct DialogSpec {
        StoreDialog view;
        std::vector<TimePoint> availableAt;  // per button; missing entries: now
        std::optional<TimePoint> countdownEnd;
        std::function<void(const std::string& buttonId)> onPress;
    };
    uint64_t OpenDialog(DialogSpec spec);
    // Changes an open dialog in place; false when it was closed meanwhile.
    bool UpdateDialog(uint64_t id, const std::function<void(DialogSpec&)>& change);
    void ShowToast(std::string text, double seconds);

private:
    explicit StoreSimulator(std::optional<StoreSimulatorSettings> settings);
    void Start();
    void AdvanceToasts(TimePoint now) const;
    static void FillView(const DialogSpec& spec, TimePoint now, StoreDialog& out);

    StoreSimulatorSettings settings_;
    bool enabled_;
    std::atomic<bool> agreed_{false};
    StoreRecord record_;
    SimActivity activity_;
    std::unique_ptr<SimThread> gameCenter_;
    std::unique_ptr<SimThread> ads_;
    std::unique_ptr<SimThread> ui_;

    // Written by Start, read-only afterwards.
    std::map<std::string, std::shared_ptr<SimClass>, std::less<>> classes_;
    std::unique_ptr<AndroidServicesSim> services_;
    std::unique_ptr<GameCenterSim> gameCenterSim_;
    std::unique_ptr<AdMediationSim> adSim_;
    std::unique_ptr<PushSim> pushSim_;

    mutable std::mutex overlayMutex_;
    std::vector<DialogSpec> dialogs_;
    uint64_t nextDialogId_ = 1;
    struct PendingToast {
        std::string text;
        double seconds;
    };
    mutable std::deque<PendingToast> toasts_;
    // Taken from one counter for every simulator, so two stores never share a stamp.
    mutable uint64_t overlayChanges_ = 0;
    void NoteOverlayChange() const;
    mutable TimePoint toastStart_{};
};

}  // namespace orrin

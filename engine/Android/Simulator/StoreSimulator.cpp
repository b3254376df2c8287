#include "Android/Simulator/StoreSimulator.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Android/JavaException.h"
#include "Android/Simulator/AdMediationSim.h"
#include "Android/Simulator/AndroidServicesSim.h"
#include "Android/Simulator/GameCenterSim.h"
#include "Android/Simulator/PushSim.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Scene/Resources.h"

namespace orrin {

namespace {
std::string SimpleName(std::string_view name) {
    const size_t dot = name.find_last_of('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

std::string CurrentThreadName() {
    if (const SimThread* t = SimThread::CurrentThread()) return t->Name();
    return Application::IsMainThread() ? "main" : "other";
}

float SecondsBetween(StoreSimulator::TimePoint from, StoreSimulator::TimePoint to) {
    return std::max(0.0f, std::chrono::duration<float>(to - from).count());
}
}  // namespace

std::shared_ptr<StoreSimulator> StoreSimulator::Create(std::optional<StoreSimulatorSettings> settings) {
    std::shared_ptr<StoreSimulator> sim(new StoreSimulator(std::move(settings)));
    // Start runs only once a shared_ptr owns the object, because DefineClass hands out
    // weak_from_this(), which would be empty inside the constructor.
    sim->Start();
    return sim;
}

std::shared_ptr<StoreSimulator> StoreSimulator::CreateFromFile() {
    const std::string file = std::string(StoreSimulatorSettings::ResourcePath) + ".json";
    std::optional<StoreSimulatorSettings> settings;
    if (auto path = Resources::Find(StoreSimulatorSettings::ResourcePath, {".json"})) {
        std::string error = "cannot be read";
        if (auto text = Resources::ReadText(*path)) settings = StoreSimulatorSettings::Parse(*text, error);
        if (!settings) Log::Error("StoreSimulator: " + file + ": " + error + "; the store runs off");
    } else {
        Log::Error("StoreSimulator: " + file + " not found; the store runs off");
    }
    return Create(std::move(settings));
}

// Moving the contents out of settings leaves the optional engaged, so has_value() still tells
// whether settings were given.
StoreSimulator::StoreSimulator(std::optional<StoreSimulatorSettings> settings)
    : settings_(settings ? std::move(*settings) : StoreSimulatorSettings{}), enabled_(settings.has_value()) {
    gameCenter_ = std::make_unique<SimThread>(GameCenterThreadName, activity_);
    ads_ = std::make_unique<SimThread>(AdThreadName, activity_);
    ui_ = std::make_unique<SimThread>(UiThreadName, activity_);
}

void StoreSimulator::Start() {
    services_ = std::make_unique<AndroidServicesSim>(*this);
    gameCenterSim_ = std::make_unique<GameCenterSim>(*this);
    adSim_ = std::make_unique<AdMediationSim>(*this);
    pushSim_ = std::make_unique<PushSim>(*this);
}

StoreSimulator::~StoreSimulator() { Stop(); }

void StoreSimulator::Stop() {
    gameCenter_->Stop();
    ads_->Stop();
    ui_->Stop();
}

bool StoreSimulator::WaitIdle(double timeoutSeconds) { return activity_.WaitIdle(timeoutSeconds); }

std::shared_ptr<SimClass> StoreSimulator::DefineClass(std::string name, std::vector<std::string> supertypes, bool sdk) {
    auto cls = std::make_shared<SimClass>(weak_from_this(), name, std::move(supertypes), sdk);
    classes_[std::move(name)] = cls;
    return cls;
}

std::shared_ptr<SimClass> StoreSimulator::ClassNamed(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
}

std::shared_ptr<JavaClassDef> StoreSimulator::FindClass(const std::string& name) {
    if (auto cls = ClassNamed(name)) return cls;
    throw JavaException("java.lang.ClassNotFoundException: " + name);
}

JavaObject StoreSimulator::Activity() const { return services_->Activity(); }

void StoreSimulator::RecordEvent(StoreEventKind kind, std::string name, std::string args, bool sdk) {
    record_.Add(StoreEvent{kind, std::move(name), std::move(args), CurrentThreadName(), sdk});
}

bool StoreSimulator::Allows(SimGate gate, const std::string& call) {
    if (gate == SimGate::None) return true;
    // A store that is off refuses gated calls even after consent. When it is on, only
    // SimGate::Consent depends on agreed_; another gate passes.
    if (!enabled_) {
        Log::Warning("StoreSimulator: ignored " + call + ": the store is off (see the settings error above)");
    } else if (gate == SimGate::Consent && !agreed_.load()) {
        Log::Warning("StoreSimulator: refused " + call +
                     ": the player has not agreed to the privacy policy yet (onUserAgreed)");
    } else {
        return true;
    }
    RecordEvent(StoreEventKind::Refused, call, {}, true);
    return false;
}

void StoreSimulator::SetUserAgreed() { agreed_.store(true); }

void StoreSimulator::Deliver(const JavaValue& listener, std::string_view interfaceName, const std::string& method,
                             const JavaArgs& args) {
    if (listener.Kind() != JavaKind::Object) return;
    const std::string name = SimpleName(interfaceName) + "." + method;
    const auto& dup = settings_.duplicateCallbacks;
    const int times = std::find(dup.begin(), dup.end(), method) != dup.end() ? 2 : 1;
    for (int i = 0; i < times; ++i) {
        RecordEvent(StoreEventKind::Callback, name, DescribeArgValues(args), true);
        // Caught inside the loop, so a listener that throws a std::exception on the first of two
        // duplicate calls still gets the second.
        try {
            listener.Instance()->Invoke(method, args);
        } catch (const std::exception& e) {
            Log::Error("StoreSimulator: listener " + name + " threw: " + e.what());
        }
    }
}

uint64_t StoreSimulator::OpenDialog(DialogSpec spec) {
    std::lock_guard lock(overlayMutex_);
    spec.view.id = nextDialogId_++;
    // Fills in only the missing times: with three buttons and one given time, the last two become
    // pressable now. Press and FillView index availableAt by button and rely on an entry for each.
    spec.availableAt.resize(spec.view.buttons.size(), std::chrono::steady_clock::now());
    dialogs_.push_back(std::move(spec));
    NoteOverlayChange();
    return dialogs_.back().view.id;
}

bool StoreSimulator::UpdateDialog(uint64_t id, const std::function<void(DialogSpec&)>& change) {
    std::lock_guard lock(overlayMutex_);
    for (DialogSpec& d : dialogs_) {
        if (d.view.id != id) continue;
        // Runs with overlayMutex_ held, so change must not call a method that locks it, such as
        // OpenDialog or ShowToast. The id is put back afterwards because change may replace the
        // whole spec.
        change(d);
        d.view.id = id;
        d.availableAt.resize(d.view.buttons.size(), std::chrono::steady_clock::now());
        NoteOverlayChange();
        return true;
    }
    return false;
}

bool StoreSimulator::Press(std::string_view buttonId) {
    uint64_t top = 0;
    {
        std::lock_guard lock(overlayMutex_);
        if (dialogs_.empty()) return false;
        // The lock is released before the other Press takes it again. If this dialog closes in
        // between, its id is no longer found and the press returns false instead of hitting the
        // dialog below.
        top = dialogs_.back().view.id;
    }
    return Press(top, buttonId);
}

bool StoreSimulator::Press(uint64_t dialogId, std::string_view buttonId) {
    std::function<void(const std::string&)> onPress;
    {
        std::lock_guard lock(overlayMutex_);
        auto it = std::find_if(dialogs_.begin(), dialogs_.end(), [&](const DialogSpec& d) { return d.view.id == dialogId; });
        if (it == dialogs_.end()) return false;
        const auto now = std::chrono::steady_clock::now();
        bool pressable = false;
        for (size_t i = 0; i < it->view.buttons.size(); ++i)
            if (it->view.buttons[i].id == buttonId && it->availableAt[i] <= now) pressable = true;
        if (!pressable) return false;
        // Taking the handler and erasing the dialog under one lock lets just one of two
        // simultaneous presses succeed. The handler runs after unlocking, so it can open the next
        // dialog itself.
        onPress = std::move(it->onPress);
        dialogs_.erase(it);
        NoteOverlayChange();
    }
    if (onPress) onPress(std::string(buttonId));
    return true;
}

void StoreSimulator::FillView(const DialogSpec& spec, TimePoint now, StoreDialog& out) {
    const StoreDialog& v = spec.view;
    out.id = v.id;
    out.kind = v.kind;
    out.title = v.title;
    out.message = v.message;
    out.titleKey = v.titleKey;
    out.messageKey = v.messageKey;
    out.messageArg = v.messageArg;
    size_t shown = 0;
    for (size_t i = 0; i < v.buttons.size(); ++i)
        if (spec.availableAt[i] <= now) ++shown;
    out.buttons.resize(shown);
    size_t k = 0;
    for (size_t i = 0; i < v.buttons.size(); ++i) {
        if (spec.availableAt[i] > now) continue;
        out.buttons[k].id = v.buttons[i].id;
        out.buttons[k].label = v.buttons[i].label;
        ++k;
    }
    out.hasCountdown = spec.countdownEnd.has_value();
    out.secondsLeft = spec.countdownEnd ? SecondsBetween(now, *spec.countdownEnd) : 0.0f;
    out.duration = v.duration;
}

void StoreSimulator::ReadOverlay(StoreOverlay& out) const {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(overlayMutex_);
    // When hasDialog or hasToast is false, that part of out keeps its old contents, so callers
    // must check the flag first.
    out.hasDialog = !dialogs_.empty();
    if (out.hasDialog) FillView(dialogs_.back(), now, out.dialog);
    AdvanceToasts(now);
    out.hasToast = !toasts_.empty();
    if (out.hasToast) {
        out.toast.text = toasts_.front().text;
        const auto end = toastStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(toasts_.front().seconds));
        out.toast.secondsLeft = SecondsBetween(now, end);
    }
}

std::vector<StoreDialog> StoreSimulator::Dialogs() const {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(overlayMutex_);
    std::vector<StoreDialog> out(dialogs_.size());
    for (size_t i = 0; i < dialogs_.size(); ++i) FillView(dialogs_[i], now, out[i]);
    return out;
}

void StoreSimulator::AdvanceToasts(TimePoint now) const {
    // One toast at a time; the next starts when the shown one has run out.
    while (!toasts_.empty()) {
        const auto end = toastStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(toasts_.front().seconds));
        if (now < end) return;
        toasts_.pop_front();
        // The next toast starts at the end of the last one, not at now, so a late call catches up.
        // With toasts of 2 and 3 seconds started at 0, a call at 2.5 leaves the second with 2.5
        // seconds to go, and one at 6 finds both gone.
        toastStart_ = end;
        NoteOverlayChange();
    }
}

void StoreSimulator::ShowToast(std::string text, double seconds) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(overlayMutex_);
    // Removes toasts that have run out first, so that an empty queue makes the new one start now
    // rather than at an old toastStart_.
    AdvanceToasts(now);
    if (toasts_.empty()) toastStart_ = now;
    toasts_.push_back(PendingToast{std::move(text), seconds});
    NoteOverlayChange();
}

void StoreSimulator::NoteOverlayChange() const {
    // Callers hold overlayMutex_, which guards overlayChanges_; the counter itself is atomic
    // because simulators with different mutexes share it.
    static std::atomic<uint64_t> changes{0};
    overlayChanges_ = ++changes;
}

uint64_t StoreSimulator::OverlayStamp() const {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(overlayMutex_);
    // A toast can run out without a call that changes the overlay; advancing here lets the stamp
    // show it.
    AdvanceToasts(now);
    uint64_t pressable = 0;
    int64_t seconds = -1;
    if (!dialogs_.empty()) {
        const DialogSpec& d = dialogs_.back();
        for (const TimePoint& at : d.availableAt)
            if (at <= now) ++pressable;
        // Rounded up, so the countdown changes the stamp once per whole second: 4.2 seconds left
        // gives 5, which StoreOverlayStamp stores as 6, since 0 there stands for no countdown.
        if (d.countdownEnd) seconds = static_cast<int64_t>(std::ceil(SecondsBetween(now, *d.countdownEnd)));
    }
    return StoreOverlayStamp(overlayChanges_, pressable, seconds);
}

}  // namespace orrin

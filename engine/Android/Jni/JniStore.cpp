/*
 * Drives the simulated store that lives in the JVM and turns its state into the engine's own
 * types. Requests go out as static calls on the Java Store class, and most state comes back as
 * text: one line per item, tab-separated columns, which Split and the parsers here take apart.
 * Create checks the Java class, opens the bridge through the constructor and only then resets the
 * Java store with the new settings. While the store runs, field accesses seen by the runtime are
 * sent back to Java as record entries. Teardown goes the other way: stop the store, drop the
 * observer, close the bridge.
 */
#include "Android/Jni/JniStore.h"

#include <fmt/format.h>

#include <sstream>

#include "Android/JavaClass.h"
#include "Android/JavaException.h"
#include "Android/Jni/JniClass.h"
#include "Android/Jni/JniRuntime.h"
#include "Android/OrrinPlayer.h"
#include "Core/Log.h"

namespace orrin {

namespace {
constexpr const char* kStoreClass = "com.orrin.store.Store";

// Keeps empty pieces, so "a,,b" gives three items and an empty column does not shift the columns
// after it. Empty text gives no items at all, not one empty item, which is what lets callers loop
// over an empty list of lines or buttons.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    while (true) {
        size_t end = text.find(sep, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The names must match the first column of the Java store's record lines. An unknown name gives
// nullopt, and Record then leaves that line out.
std::optional<StoreEventKind> KindNamed(const std::string& n) {
    static const std::pair<const char*, StoreEventKind> kinds[] = {
        {"Construct", StoreEventKind::Construct}, {"StaticCall", StoreEventKind::StaticCall},
        {"Call", StoreEventKind::Call},           {"GetField", StoreEventKind::GetField},
        {"SetField", StoreEventKind::SetField},   {"Callback", StoreEventKind::Callback},
        {"Refused", StoreEventKind::Refused}};
    for (const auto& [name, kind] : kinds)
        if (n == name) return kind;
    return std::nullopt;
}

// Any name other than "exit" and "video" becomes a login dialog, so a new kind on the Java side
// needs a case here.
StoreDialogKind DialogKindNamed(const std::string& n) {
    if (n == "exit") return StoreDialogKind::Exit;
    if (n == "video") return StoreDialogKind::RewardedVideo;
    return StoreDialogKind::Login;
}

// One line of Store.dialogLines into a dialog.
bool ParseDialog(const std::string& line, StoreDialog& d) {
    // Columns in order: id, kind, title, message, title key, message key, message argument,
    // buttons, seconds left, duration. A line with fewer than ten is refused before d is touched;
    // extra columns are ignored.
    const auto f = Split(line, '\t');
    if (f.size() < 10) return false;
    d.id = std::stoull(f[0]);
    d.kind = DialogKindNamed(f[1]);
    d.title = f[2];
    d.message = f[3];
    d.titleKey = f[4];
    d.messageKey = f[5];
    d.messageArg = f[6];
    d.buttons.clear();
    // Buttons come as "id:label" pairs, so "skip:Skip,close:Close" gives two. The cut is at the
    // first colon, so a label may hold colons but not commas. Without a colon the whole piece is
    // the id and the label stays empty.
    for (const std::string& b : Split(f[7], ',')) {
        const size_t colon = b.find(':');
        d.buttons.push_back(
            StoreButton{b.substr(0, colon), colon == std::string::npos ? "" : b.substr(colon + 1)});
    }
    // A negative value means the dialog has no countdown: -1 gives hasCountdown false and
    // secondsLeft 0, while 0 is a countdown that has run out.
    const double left = std::stod(f[8]);
    d.hasCountdown = left >= 0;
    d.secondsLeft = d.hasCountdown ? static_cast<float>(left) : 0.0f;
    d.duration = std::stof(f[9]);
    return true;
}

const char* LoginPress(StoreSimulatorSettings::Login::Press p) {
    using P = StoreSimulatorSettings::Login::Press;
    return p == P::None ? "none" : p == P::Login ? "login" : "cancel";
}
const char* ExitPress(StoreSimulatorSettings::Exit::Press p) {
    using P = StoreSimulatorSettings::Exit::Press;
    return p == P::None ? "none" : p == P::Exit ? "exit" : "stay";
}
}  // namespace

// The keys and the words for enum values are a contract with the Java parser, so renaming one here
// means renaming it there too. Values are written unescaped, one per line, so a line break inside
// a string setting would start a new line.
std::string JniStore::SettingsLines(const StoreSimulatorSettings& s) {
    using R = StoreSimulatorSettings::MediationInit::Result;
    using L = StoreSimulatorSettings::RewardVideo::Load;
    using U = StoreSimulatorSettings::RewardVideo::User;
    std::string dup;
    for (const std::string& d : s.duplicateCallbacks) dup += (dup.empty() ? "" : ",") + d;
    const auto& v = s.rewardVideo;
    const char* result = s.mediationInit.result == R::Success   ? "success"
                         : s.mediationInit.result == R::Failure ? "failure"
                                                                : "silent";
    const char* load = v.load == L::Fill    ? "fill"
                       : v.load == L::Empty ? "empty"
                       : v.load == L::Error ? "error"
                                            : "never";
    const char* user = v.user == U::Watch   ? "watch"
                       : v.user == U::Skip  ? "skip"
                       : v.user == U::Close ? "close"
                                            : "wait";
    std::ostringstream o;
    // 17 significant digits let a double survive the trip through text unchanged; the stream's
    // default of 6 would round 0.1234567 to 0.123457.
    o.precision(17);
    o << "delayScale=" << s.delayScale << "\nduplicateCallbacks=" << dup  //
      << "\nlogin.delay=" << s.login.delay << "\nlogin.dialog=" << (s.login.dialog ? "true" : "false")
      << "\nlogin.autoPress=" << LoginPress(s.login.autoPress)
      << "\nlogin.autoPressDelay=" << s.login.autoPressDelay << "\nlogin.code=" << s.login.code
      << "\nlogin.cancelCode=" << s.login.cancelCode
      << "\nlogin.accountOnFailure=" << (s.login.accountOnFailure ? "true" : "false")
      << "\nlogin.uid=" << s.login.uid << "\nlogin.sessionId=" << s.login.sessionId
      << "\nlogin.nikename=" << s.login.nikename << "\nexit.delay=" << s.exit.delay
      << "\nexit.autoPress=" << ExitPress(s.exit.autoPress)
      << "\nexit.autoPressDelay=" << s.exit.autoPressDelay << "\nexit.exitCode=" << s.exit.exitCode
      << "\nexit.stayCode=" << s.exit.stayCode << "\nmediationInit.delay=" << s.mediationInit.delay
      << "\nmediationInit.result=" << result << "\nmediationInit.failCode=" << s.mediationInit.failCode
      << "\nrewardVideo.loadDelay=" << v.loadDelay << "\nrewardVideo.load=" << load
      << "\nrewardVideo.loadErrorCode=" << v.loadErrorCode
      << "\nrewardVideo.loadErrorMessage=" << v.loadErrorMessage
      << "\nrewardVideo.videoSeconds=" << v.videoSeconds
      << "\nrewardVideo.skippableAfter=" << v.skippableAfter << "\nrewardVideo.user=" << user
      << "\nrewardVideo.userDelay=" << v.userDelay << "\nrewardVideo.click=" << (v.click ? "true" : "false")
      << "\nrewardVideo.showThrows=" << (v.showThrows ? "true" : "false")
      << "\nrewardVideo.showError=" << (v.showError ? "true" : "false")
      << "\nrewardVideo.showErrorCode=" << v.showErrorCode
      << "\nrewardVideo.showErrorMessage=" << v.showErrorMessage
      << "\nrewardVideo.closeAfterError=" << (v.closeAfterError ? "true" : "false")
      << "\ntoast.shortSeconds=" << s.toast.shortSeconds << "\ntoast.longSeconds=" << s.toast.longSeconds
      << "\n";
    return o.str();
}

// Gives null both when no JVM starts and when a Java call or lookup throws. Whatever was built by
// then is released by the destructor, which stops the store and closes the runtime again.
std::shared_ptr<JniStore> JniStore::Create(std::optional<StoreSimulatorSettings> settings) {
    auto runtime = JniRuntime::Start();
    if (!runtime) return nullptr;
    try {
        auto storeClass = runtime->FindClass(kStoreClass);
        // Rendered before the settings are moved into the store below; afterwards the strings in
        // them could be gone.
        const std::string lines = settings ? SettingsLines(*settings) : std::string();
        JNIEnv* env = JniRuntime::Env();
        const jclass ref = std::static_pointer_cast<JniClass>(storeClass)->Ref();
        const jmethodID stamp = env->GetStaticMethodID(ref, "overlayStamp", "()J");
        if (!stamp) {
            // A failed lookup leaves a Java exception pending, and JNI must not be used further
            // until it is cleared. Throwing the C++ kind instead sends this case through the same
            // catch as the other failures.
            env->ExceptionClear();
            throw JavaException("java.lang.NoSuchMethodError: com.orrin.store.Store.overlayStamp()J");
        }
        std::shared_ptr<JniStore> store(
            new JniStore(std::move(runtime), std::move(storeClass), std::move(settings)));
        store->storeRef_ = ref;
        store->overlayStamp_ = stamp;
        // Must follow the constructor, which opens the runtime: Java may call into the game only
        // while an owner holds it open.
        store->store_->InvokeStatic("reset", {JavaValue(lines)});
        return store;
    } catch (const JavaException& e) {
        Log::Error(fmt::format("Java bridge: the store's classes are missing from the jar ({})", e.what()));
        return nullptr;
    }
}

// Moving the value out of the optional leaves it engaged, so enabled_ still sees whether settings
// were given although settings_ is initialised first.
JniStore::JniStore(std::shared_ptr<JniRuntime> runtime, std::shared_ptr<JavaClassDef> store,
                   std::optional<StoreSimulatorSettings> settings)
    : runtime_(std::move(runtime)),
      store_(std::move(store)),
      settings_(settings ? std::move(*settings) : StoreSimulatorSettings{}),
      enabled_(settings.has_value()) {
    runtime_->Open();
    runtime_->ObserveFields(&JniStore::OnField, this);
}

// The order matters. Stop still needs the bridge for its calls, the observer holds a raw pointer
// to this object and must go before the object does, and Close gives up this store's hold on the
// runtime last.
JniStore::~JniStore() {
    Stop();
    runtime_->ForgetFieldObserver(this);
    runtime_->Close();
}

// A static function with the store as context, since the runtime takes a plain function pointer.
// It turns one field access into a "record" call on the Java store.
void JniStore::OnField(void* self, bool write, const std::string& className, const std::string& field,
                       const JavaValue& value) {
    auto* store = static_cast<JniStore*>(self);
    if (store->stopped_) return;
    // For "com.orrin.player.OrrinPlayer" and "currentActivity" the entry reads
    // "OrrinPlayer.currentActivity". With no dot, find_last_of gives npos, and npos + 1 wraps to
    // 0, which keeps the whole name.
    const std::string simple = className.substr(className.find_last_of('.') + 1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    const bool sdk = className.rfind("com.xiaomi.", 0) == 0;
    try {
        store->store_->InvokeStatic(
            "record", {JavaValue(write ? "SetField" : "GetField"), JavaValue(simple + "." + field),
                       JavaValue(value.Describe()), JavaValue(sdk)});
    } catch (const JavaException&) {
        // The record is a trace; a failure to trace must not fail the access.
    }
}

std::shared_ptr<JavaRuntime> JniStore::Runtime() {
    return runtime_;
}

bool JniStore::UserAgreed() const {
    return store_->InvokeStatic("userAgreed", {}).AsBool();
}

StoreRecord& JniStore::Record() {
    std::lock_guard lock(recordMutex_);
    const std::string lines = store_->InvokeStatic("recordLines", {}).AsString();
    // An empty snapshot after a read that had lines means the caller cleared it, so those lines
    // are hidden from now on. If 5 lines were read and then cleared, skip_ becomes 5, and a later
    // text of 7 lines yields only the last 2.
    if (lastSize_ > 0 && record_.Events().empty()) skip_ += lastSize_;
    record_.Clear();
    const auto all = Split(lines, '\n');
    for (size_t i = skip_; i < all.size(); ++i) {
        const std::string& line = all[i];
        const auto f = Split(line, '\t');
        if (f.size() < 5) continue;
        auto kind = KindNamed(f[0]);
        if (!kind) continue;
        record_.Add(StoreEvent{*kind, f[1], f[2], f[3], f[4] == "true"});
    }
    // Counts lines rather than parsed events, so skip_ stays a position in the Java text even when
    // some lines were left out. The comparison keeps the unsigned subtraction from wrapping when
    // the text is shorter than skip_.
    lastSize_ = all.size() > skip_ ? all.size() - skip_ : 0;
    return record_;
}

bool JniStore::WaitIdle(double timeoutSeconds) {
    return store_->InvokeStatic("waitIdle", {JavaValue(timeoutSeconds)}).AsBool();
}

void JniStore::Stop() {
    if (stopped_) return;
    // Set before the calls, so field accesses from here on are no longer recorded and a second
    // Stop, such as the destructor's, returns at once. A JavaException is logged rather than
    // passed on, since the destructor runs this too.
    stopped_ = true;
    try {
        // Pending answers are dropped; one already running finishes first.
        store_->InvokeStatic("stop", {});
        store_->InvokeStatic("waitIdle", {JavaValue(2.0)});
    } catch (const JavaException& e) {
        Log::Error(std::string("Java bridge: stopping the store: ") + e.what());
    }
}

// Both flags are cleared first, so a caller may reuse one StoreOverlay; when a flag is false, the
// fields behind it can still hold older values.
void JniStore::ReadOverlay(StoreOverlay& out) const {
    out.hasDialog = false;
    out.hasToast = false;
    const std::string dialogs = store_->InvokeStatic("dialogLines", {}).AsString();
    // Only the last of the open dialogs goes into the overlay; Dialogs gives the whole list.
    const size_t lastLine = dialogs.rfind('\n');
    if (!dialogs.empty())
        out.hasDialog =
            ParseDialog(lastLine == std::string::npos ? dialogs : dialogs.substr(lastLine + 1), out.dialog);
    const std::string toast = store_->InvokeStatic("toastLine", {}).AsString();
    // "1.5" and "Saved" with a tab between them give 1.5 seconds left and the text "Saved". No tab
    // means no toast. The cut is at the first tab, so the text may contain more.
    const size_t tab = toast.find('\t');
    if (tab != std::string::npos) {
        out.hasToast = true;
        out.toast.secondsLeft = std::stof(toast.substr(0, tab));
        out.toast.text = toast.substr(tab + 1);
    }
}

uint64_t JniStore::OverlayStamp() const {
    JNIEnv* env = JniRuntime::CallerEnv();
    // This call bypasses InvokeStatic, so the crossing marks and the exception check are made by
    // hand. The result means nothing if an exception is pending, hence the check before it is
    // returned.
    JniCrossingOut();
    const jlong stamp = env->CallStaticLongMethod(storeRef_, overlayStamp_);
    JniCrossingIn();
    JniRuntime::ThrowIfPending(env);
    return static_cast<uint64_t>(stamp);
}

std::vector<StoreDialog> JniStore::Dialogs() const {
    std::vector<StoreDialog> out;
    for (const std::string& line : Split(store_->InvokeStatic("dialogLines", {}).AsString(), '\n')) {
        StoreDialog d;
        if (ParseDialog(line, d)) out.push_back(std::move(d));
    }
    return out;
}

// Names no dialog: id 0 is passed on and the Java store decides which one is meant.
bool JniStore::Press(std::string_view buttonId) {
    return Press(0, buttonId);
}

bool JniStore::Press(uint64_t dialogId, std::string_view buttonId) {
    // Java has no unsigned long, so the id crosses as a signed 64-bit value with the same bits.
    return store_->InvokeStatic("press", {JavaValue(static_cast<int64_t>(dialogId)), JavaValue(buttonId)})
        .AsBool();
}

JavaObject JniStore::Activity() const {
    return runtime_->FindClass(OrrinPlayer::ClassName)->GetStaticField(OrrinPlayer::ActivityField).AsObject();
}

}  // namespace orrin

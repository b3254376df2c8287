/*
 * Plays the part of a reward video SDK inside the store simulator. The constructor registers the
 * Java-visible classes, whose methods lead into Init, Load and Show. Null arguments and a
 * configured throw fail at once on the caller's thread, while other outcomes are posted to the ad
 * thread and reach the game's listeners from there. A shown ad lives in showing_ until its dialog
 * is pressed; Show, EndVideo and Pressed run as tasks on the ad thread, which is why they share it
 * without a lock. Settings choose the outcome and the simulated player's behaviour.
 */
#include "Android/Simulator/AdMediationSim.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "Android/JavaException.h"
#include "Android/Simulator/SimObject.h"
#include "Android/Simulator/StoreSimulator.h"
#include "Android/StoreSettings.h"
#include "Core/Log.h"

namespace orrin {

namespace {
// Load errors the stand-in reports for misuse; a real SDK has its own codes.
constexpr int32_t kErrorNotInitialised = -1001;
constexpr int32_t kErrorUnknownTagId = -1002;
constexpr int32_t kErrorNotCreated = -1003;
constexpr int32_t kErrorNoActivity = -1004;
// Unlike the codes above, this one comes from Show and goes to the interaction listener's
// onAdError.
constexpr int32_t kErrorAlreadyShowing = -1005;

// The cast is needed because a duration in fractional seconds does not convert implicitly to the
// clock's whole ticks; After(0.5) is 500 ms from now.
StoreSimulator::TimePoint After(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}
}  // namespace

// Several of the methods registered here capture this, so the object must stay alive as long as
// the game can call them. Values such as "created", "activity" and "listener" are kept on the Java
// objects themselves with Poke and read back later with Peek.
AdMediationSim::AdMediationSim(StoreSimulator& sim) : sim_(sim) {
    using P = SimParam;

    auto config = sim.DefineClass(ConfigClassName, {}, true);
    config->Field("debug", JavaKind::Bool);
    // Weak, so the builder's method does not own the config class; build relies on the class still
    // being alive when it is called.
    std::weak_ptr<SimClass> configClass = config;

    sim.DefineClass(BuilderClassName, {}, true)
        ->Constructor({})
        .Method("setDebug", {P::Bool()}, JavaKind::Object,
                [](SimObject* self, const JavaArgs& args) {
                    self->Poke("debug", args[0]);
                    return JavaValue(self->shared_from_this());
                })
        .Method("build", {}, JavaKind::Object, [configClass](SimObject* self, const JavaArgs&) {
            auto built = configClass.lock()->Make();
            // Null when setDebug was never called; the built config then gets false.
            JavaValue debug = self->Peek("debug");
            built->Poke("debug", debug.IsNull() ? JavaValue(false) : debug);
            return JavaValue(built);
        });

    sim.DefineClass(SdkClassName, {}, true)
        ->StaticMethod("init",
                       {P::Object("android.content.Context"), P::String(), P::String(), P::Object(ConfigClassName),
                        P::Object(InitListener)},
                       JavaKind::Null,
                       [this](SimObject*, const JavaArgs& args) {
                           Init(args);
                           return JavaValue();
                       },
                       SimGate::Consent);

    sim.DefineClass(AdConfigClassName, {}, true)
        ->Constructor({})
        .Field("viewWidth", JavaKind::Int)
        .Field("viewHeight", JavaKind::Int)
        .Field("rewardCount", JavaKind::Int)
        .Field("rewardName", JavaKind::String)
        .Method("setRewardVideoActivity", {P::Object("android.app.Activity")}, JavaKind::Null,
                [](SimObject* self, const JavaArgs& args) {
                    self->Poke("activity", args[0]);
                    return JavaValue();
                });

    // Kept as a member because MakeError creates errors of this class for the callbacks, besides
    // those the game constructs itself.
    errorClass_ = sim.DefineClass(ErrorClassName, {}, true);
    errorClass_->Field("errorCode", JavaKind::Int)
        .Field("errorMessage", JavaKind::String)
        .Constructor({P::Int(), P::String()},
                     [](SimObject* self, const JavaArgs& args) {
                         self->Poke("errorCode", args[0]);
                         self->Poke("errorMessage", JavaValue(args[1].AsString()));
                         return JavaValue();
                     })
        .Constructor({P::Int()},
                     [](SimObject* self, const JavaArgs& args) {
                         self->Poke("errorCode", args[0]);
                         return JavaValue();
                     })
        .ToStringWith([](const SimObject& self) {
            return fmt::format("MMAdError{{errorCode={}, errorMessage='{}'}}", self.Peek("errorCode").AsInt(),
                               self.Peek("errorMessage").AsString());
        });

    rewardClass_ = sim.DefineClass(RewardClassName, {}, true);
    rewardClass_->Field("isValid", JavaKind::Bool).ToStringWith([](const SimObject& self) {
        return fmt::format("MMAdReward{{isValid={}}}", self.Peek("isValid").AsBool());
    });

    sim.DefineClass(RewardVideoClassName, {}, true)
        ->Constructor({P::Object("android.content.Context"), P::String()},
                      [](SimObject* self, const JavaArgs& args) {
                          self->Poke("tagId", JavaValue(args[1].AsString()));
                          return JavaValue();
                      })
        .Method("onCreate", {}, JavaKind::Null,
                [](SimObject* self, const JavaArgs&) {
                    // Load recognises a skipped onCreate by this value still being null.
                    self->Poke("created", JavaValue(true));
                    return JavaValue();
                },
                SimGate::Consent)
        .Method("load", {P::Object(AdConfigClassName), P::Object(LoadListener)}, JavaKind::Null,
                [this](SimObject* self, const JavaArgs& args) {
                    Load(*self, args);
                    return JavaValue();
                },
                SimGate::Consent);

    // No constructor is declared: ads come from Load, which makes a new one for each fill.
    adClass_ = sim.DefineClass(AdClassName, {}, true);
    adClass_
        ->Method("setInteractionListener", {P::Object(InteractionListener)}, JavaKind::Null,
                 [](SimObject* self, const JavaArgs& args) {
                     self->Poke("listener", args[0]);
                     return JavaValue();
                 },
                 SimGate::Consent)
        .Method("showAd", {P::Object("android.app.Activity")}, JavaKind::Null,
                [this](SimObject* self, const JavaArgs& args) {
                    // These two checks throw to the caller of showAd, before anything is posted,
                    // so no listener callback follows them.
                    if (args[0].IsNull()) throw JavaException("java.lang.NullPointerException: showAd(null)");
                    if (sim_.Settings().rewardVideo.showThrows)
                        throw JavaException("java.lang.IllegalStateException: the reward video cannot be shown now");
                    JavaValue ad(self->shared_from_this());
                    // Read now rather than in the task, so a listener set after showAd does not
                    // receive this showing's callbacks.
                    JavaValue listener = self->Peek("listener");
                    sim_.AdThread().Post(0, [this, ad, listener] { Show(ad, listener); });
                    return JavaValue();
                },
                SimGate::Consent);
}

// Fills the fields directly instead of going through the constructors the game uses.
JavaObject AdMediationSim::MakeError(int32_t code, const std::string& message) const {
    auto err = errorClass_->Make();
    err->Poke("errorCode", JavaValue(code));
    err->Poke("errorMessage", JavaValue(message));
    return JavaObject(err);
}

void AdMediationSim::Init(const JavaArgs& args) {
    // Checked before initCalled_ is set, so an init that throws here does not count as called.
    for (const JavaValue& a : args)
        if (a.IsNull()) throw JavaException("java.lang.NullPointerException: MiMoNewSdk.init with a null argument");
    // Set whatever the outcome will be. Load asks only whether init was called, so a load after a
    // failed or silent init is not refused for that reason.
    initCalled_.store(true);
    const auto& s = sim_.Settings().mediationInit;
    using Result = StoreSimulatorSettings::MediationInit::Result;
    // The configured result is only the starting point: a malformed app id or package id turns
    // even a silent or successful setting into a failure.
    Result result = s.result;
    // The store only knows the game by its issued ids; a swapped or mistyped
    // id fails like an unknown app would.
    if (!StoreSettings::IsDecimal(args[1].AsString(), 19)) {
        Log::Warning("StoreSimulator: MiMoNewSdk.init: the app id " + args[1].Describe() +
                     " is not 19 decimal digits");
        result = Result::Failure;
    } else if (!StoreSettings::IsPackageName(args[2].AsString())) {
        Log::Warning("StoreSimulator: MiMoNewSdk.init: " + args[2].Describe() + " is not a package id");
        result = Result::Failure;
    }
    JavaValue listener = args[4];
    sim_.AdThread().Post(sim_.Delay(s.delay), [this, listener, result] {
        // The third result, silent, matches neither branch, so the listener hears nothing.
        if (result == Result::Success)
            sim_.Deliver(listener, InitListener, "onSuccess", {});
        else if (result == Result::Failure)
            sim_.Deliver(listener, InitListener, "onFailed", {JavaValue(sim_.Settings().mediationInit.failCode)});
    });
}

// Misuse is judged now, from the state at the time of the call, but reported after the same delay
// as a normal answer. Calling init or onCreate while the answer is pending does not change it.
void AdMediationSim::Load(SimObject& video, const JavaArgs& args) {
    if (args[1].IsNull()) throw JavaException("java.lang.NullPointerException: load without a listener");
    const auto& s = sim_.Settings().rewardVideo;
    using LoadResult = StoreSimulatorSettings::RewardVideo::Load;

    // Misuse first, as the SDK checks it before it asks for an ad.
    std::optional<std::pair<int32_t, std::string>> misuse;
    // The first fault wins: a load with neither init nor onCreate reports -1001, not -1003. The
    // order inside the last test matters too, since the cast to SimObject is reached only for an
    // argument that is not null and is an ad config.
    if (!initCalled_.load())
        misuse.emplace(kErrorNotInitialised, "MiMoNewSdk.init was not called");
    else if (video.Peek("created").IsNull())
        misuse.emplace(kErrorNotCreated, "onCreate() was not called before load()");
    else if (!StoreSettings::IsHex(video.Peek("tagId").AsString(), 32))
        misuse.emplace(kErrorUnknownTagId, "unknown ad unit tag id " + video.Peek("tagId").Describe());
    else if (args[0].IsNull() || args[0].Instance()->IsInstanceOf(AdConfigClassName) == false ||
             static_cast<SimObject&>(*args[0].Instance()).Peek("activity").IsNull())
        misuse.emplace(kErrorNoActivity, "setRewardVideoActivity was not called on the config");

    JavaValue listener = args[1];
    sim_.AdThread().Post(sim_.Delay(s.loadDelay), [this, listener, misuse] {
        // Read again when the answer is due, so the outcome follows the settings at that moment,
        // while misuse was fixed at the call.
        const auto& s = sim_.Settings().rewardVideo;
        if (misuse) {
            sim_.Deliver(listener, LoadListener, "onRewardVideoAdLoadError",
                         {JavaValue(MakeError(misuse->first, misuse->second))});
            return;
        }
        switch (s.load) {
            case LoadResult::Fill:
                sim_.Deliver(listener, LoadListener, "onRewardVideoAdLoaded", {JavaValue(adClass_->Make())});
                break;
            case LoadResult::Empty:
                // No ad available is not an error here: the loaded callback arrives with null in
                // place of the ad.
                sim_.Deliver(listener, LoadListener, "onRewardVideoAdLoaded", {JavaValue()});
                break;
            case LoadResult::Error:
                sim_.Deliver(listener, LoadListener, "onRewardVideoAdLoadError",
                             {JavaValue(MakeError(s.loadErrorCode, s.loadErrorMessage))});
                break;
            // Neither callback comes, which lets the game's handling of an unanswered load be
            // tried out.
            case LoadResult::Never: break;
        }
    });
}

// Runs on the ad thread. Opens the dialog, tells the listener, and leaves tasks behind for the
// simulated press and the end of the video.
void AdMediationSim::Show(const JavaValue& ad, const JavaValue& listener) {
    const auto& s = sim_.Settings().rewardVideo;
    // One ad at a time. The refusal goes to the new call's listener and leaves the running showing
    // untouched.
    if (showing_) {
        sim_.Deliver(listener, InteractionListener, "onAdError",
                     {ad, JavaValue(MakeError(kErrorAlreadyShowing, "another ad is showing"))});
        return;
    }
    // The configured failure opens no dialog and leaves showing_ empty, so a later showAd is not
    // refused as already showing.
    if (s.showError) {
        sim_.Deliver(listener, InteractionListener, "onAdError",
                     {ad, JavaValue(MakeError(s.showErrorCode, s.showErrorMessage))});
        if (s.closeAfterError) sim_.Deliver(listener, InteractionListener, "onAdClosed", {ad});
        return;
    }

    // Tells this showing apart from later ones: a task left over from serial 3 finds serial 4 in
    // showing_ and does nothing.
    const uint64_t serial = nextSerial_++;
    const double duration = sim_.Delay(s.videoSeconds);
    // Skipping never becomes possible later than the end of the video: with delays of 30 s for the
    // skip and 15 s for the video, skipAt is 15.
    const double skipAt = std::min(sim_.Delay(s.skippableAfter), duration);

    StoreSimulator::DialogSpec d;
    d.view.kind = StoreDialogKind::RewardedVideo;
    d.view.title = "激励视频";
    d.view.message = "看完视频即可获得奖励";
    d.view.titleKey = "store.video.title";
    d.view.messageKey = "store.video.message";
    d.view.buttons = {{"skip", "跳过"}, {"close", "关闭"}};
    d.view.duration = static_cast<float>(duration);
    // One time per button, in the same order: skip becomes available at skipAt, close at once.
    d.availableAt = {After(skipAt), After(0)};
    d.countdownEnd = After(duration);
    // The press is passed to the ad thread instead of being handled in place, because Pressed
    // changes showing_.
    d.onPress = [this, serial](const std::string& button) {
        sim_.AdThread().Post(0, [this, serial, button] { Pressed(serial, button); });
    };
    const uint64_t dialogId = sim_.OpenDialog(std::move(d));
    // Set before the first callback. The end task's id is still 0 here and is filled in at the
    // bottom; Pressed cannot run in between, as it waits its turn on this same thread.
    showing_ = Showing{serial, ad, listener, dialogId, 0, false};

    sim_.Deliver(listener, InteractionListener, "onAdShown", {ad});
    if (s.click) sim_.Deliver(listener, InteractionListener, "onAdClicked", {ad});

    using User = StoreSimulatorSettings::RewardVideo::User;
    // Skip and close are pressed from here, the skip no earlier than its button allows. Watch
    // presses close only after the reward, in EndVideo, and wait leaves the dialog to a real
    // press.
    if (s.user == User::Skip)
        sim_.AdThread().Post(std::max(skipAt, sim_.Delay(s.userDelay)),
                             [this, dialogId] { sim_.Press(dialogId, "skip"); });
    else if (s.user == User::Close)
        sim_.AdThread().Post(sim_.Delay(s.userDelay), [this, dialogId] { sim_.Press(dialogId, "close"); });
    showing_->endTask = sim_.AdThread().Post(duration, [this, serial] { EndVideo(serial); });
}

void AdMediationSim::EndVideo(uint64_t serial) {
    // The task may be late: the ad may be closed, another one may be showing, or this one may
    // already have ended.
    if (!showing_ || showing_->serial != serial || showing_->ended) return;
    // A press that closed the dialog before the video ran out wins: the
    // player skipped or closed, and no reward follows.
    const bool stillPlaying = sim_.UpdateDialog(showing_->dialogId, [](StoreSimulator::DialogSpec& d) {
        d.view.message = "奖励已发放";
        d.view.messageKey = "store.video.rewarded";
        d.view.buttons = {{"close", "关闭"}};
        d.availableAt.clear();
        d.countdownEnd.reset();
    });
    // The dialog is gone but its Pressed task has not run yet. showing_ is left in place, since
    // that task still needs it to report the close.
    if (!stillPlaying) return;
    // From now on the close is an ordinary one after the reward, and Pressed has no end task left
    // to cancel.
    showing_->ended = true;
    const Showing show = *showing_;
    sim_.Deliver(show.listener, InteractionListener, "onAdVideoComplete", {show.ad});
    auto reward = rewardClass_->Make();
    reward->Poke("isValid", JavaValue(true));
    sim_.Deliver(show.listener, InteractionListener, "onAdReward", {show.ad, JavaValue(reward)});

    const auto& s = sim_.Settings().rewardVideo;
    // The simulated viewer closes the dialog some time after the reward, which leads to Pressed
    // and onAdClosed.
    if (s.user == StoreSimulatorSettings::RewardVideo::User::Watch) {
        const uint64_t dialogId = show.dialogId;
        sim_.AdThread().Post(sim_.Delay(s.userDelay), [this, dialogId] { sim_.Press(dialogId, "close"); });
    }
}

// Ends a showing. A video watched to the end has reported complete and reward before this and adds
// only onAdClosed; a skip reports onAdVideoSkipped and then onAdClosed; an early close reports
// onAdClosed alone.
void AdMediationSim::Pressed(uint64_t serial, const std::string& button) {
    if (!showing_ || showing_->serial != serial) return;
    // Copied because the reset below destroys the original, while the callbacks still need the ad
    // and its listener.
    const Showing show = *showing_;
    showing_.reset();
    // Without this the end task would stay queued for the rest of the video's length, only to find
    // its serial gone.
    if (!show.ended) sim_.AdThread().Cancel(show.endTask);
    if (button == "skip") sim_.Deliver(show.listener, InteractionListener, "onAdVideoSkipped", {show.ad});
    sim_.Deliver(show.listener, InteractionListener, "onAdClosed", {show.ad});
}

}  // namespace orrin

/*
 * Builds the Android-side classes that game code reaches by name: activity, player, toast and
 * utility plugin. The constructor does all the wiring; afterwards the registered bodies run
 * whenever the game calls in. They capture this object, so it must outlive those calls. A toast
 * passes through two calls: makeText stores text and duration on a new object, and show reads them
 * back and hands them to the simulator.
 */
#include "Android/Simulator/AndroidServicesSim.h"

#include "Android/JavaException.h"
#include "Android/OrrinPlayer.h"
#include "Android/Simulator/SimObject.h"
#include "Android/Simulator/StoreSimulator.h"

namespace orrin {

namespace {
constexpr int32_t kLengthShort = 0;
constexpr int32_t kLengthLong = 1;
}  // namespace

AndroidServicesSim::AndroidServicesSim(StoreSimulator& sim) : sim_(sim) {
    using P = SimParam;

    auto activityClass =
        sim.DefineClass(ActivityClassName, {"android.app.Activity", "android.content.ContextWrapper", "android.content.Context"}, false);
    activityClass->Method("runOnUiThread", {P::Object("java.lang.Runnable")}, JavaKind::Null,
                          [this](SimObject*, const JavaArgs& args) {
                              if (args[0].IsNull())
                                  throw JavaException("java.lang.NullPointerException: runOnUiThread(null)");
                              // The argument list is only borrowed for this call, so the runnable
                              // is copied into the task, which runs after the call has returned.
                              JavaValue runnable = args[0];
                              sim_.UiThread().Post(0, [this, runnable] {
                                  sim_.Deliver(runnable, "java.lang.Runnable", "run", {});
                              });
                              return JavaValue();
                          });
    // Make skips constructor lookup. No constructor is declared for this class, so New on it would
    // throw NoSuchMethodError.
    activity_ = JavaObject(activityClass->Make());

    auto player = sim.DefineClass(OrrinPlayer::ClassName, {}, false);
    player->StaticField(OrrinPlayer::ActivityField, JavaKind::Object, [this] { return JavaValue(activity_); });

    auto toast = sim.DefineClass(ToastClassName, {}, false);
    toast->StaticField("LENGTH_SHORT", JavaKind::Int, [] { return JavaValue(kLengthShort); })
        .StaticField("LENGTH_LONG", JavaKind::Int, [] { return JavaValue(kLengthLong); });
    // The body is stored inside the toast class itself; a shared pointer here would make the class
    // own itself and never be freed.
    std::weak_ptr<SimClass> toastClass = toast;
    toast->StaticMethod(
        "makeText", {P::Object("android.content.Context"), P::String(), P::Int()}, JavaKind::Object,
        [this, toastClass](SimObject*, const JavaArgs& args) {
            // As on a phone: a toast needs a thread with a message loop, which
            // the engine's main thread is not.
            if (!sim_.UiThread().IsCurrent())
                throw JavaException(
                    "java.lang.RuntimeException: Can't toast on a thread that has not called Looper.prepare()");
            if (args[0].IsNull()) throw JavaException("java.lang.NullPointerException: Toast.makeText without a context");
            auto obj = toastClass.lock()->Make();
            // Neither name is declared with Field, so the bodies here can Peek them while a
            // ReadField on them throws NoSuchFieldError.
            obj->Poke("text", JavaValue(args[1].AsString()));
            obj->Poke("duration", args[2]);
            return JavaValue(obj);
        });
    toast->Method("show", {}, JavaKind::Null, [this](SimObject* self, const JavaArgs&) {
        // Any duration other than 1 counts as short: 1 gives longSeconds, while 0 or 7 gives
        // shortSeconds.
        const bool isLong = self->Peek("duration").AsInt() == kLengthLong;
        const auto& t = sim_.Settings().toast;
        sim_.ShowToast(self->Peek("text").AsString(), isLong ? t.longSeconds : t.shortSeconds);
        return JavaValue();
    });

    auto utils = sim.DefineClass(UtilsClassName, {}, false);
    utils->Constructor({})
        .Method("SetActivity", {P::Object("android.app.Activity")}, JavaKind::Null,
                [](SimObject* self, const JavaArgs& args) {
                    self->Poke("activity", args[0]);
                    return JavaValue();
                });
}

}  // namespace orrin

/*
 * Declares the push client class with its one static call, registerPush, which checks the form of
 * its arguments and keeps no state.
 */
#include "Android/Simulator/PushSim.h"

#include "Android/Simulator/SimObject.h"
#include "Android/Simulator/StoreSimulator.h"
#include "Android/StoreSettings.h"
#include "Core/Log.h"

namespace orrin {

PushSim::PushSim(StoreSimulator& sim) {
    using P = SimParam;
    sim.DefineClass(ClassName, {}, true)
        ->StaticMethod(
            "registerPush", {P::Object("android.content.Context"), P::String(), P::String()}, JavaKind::Null,
            [](SimObject*, const JavaArgs& args) {
                // A malformed value is only logged and the caller sees a normal return. The two
                // checks are independent, so one call can log both warnings.
                if (!StoreSettings::IsDecimal(args[1].AsString(), 19))
                    Log::Warning("StoreSimulator: MiPushClient.registerPush: the app id is not 19 decimal digits");
                if (!StoreSettings::IsDecimal(args[2].AsString(), 13))
                    Log::Warning("StoreSimulator: MiPushClient.registerPush: the app key is not 13 decimal digits");
                return JavaValue();
            },
            SimGate::Consent);
}

}  // namespace orrin
